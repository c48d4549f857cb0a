// The view projection: rotation coefficients, height scaling and the
// projected grid.
#include "view3d/ViewProjection.h"

#include "app/ParameterSet.h"
#include "data/ValueGrid.h"

#include <cassert>
#include <cmath>
#include <cstddef>

namespace kvx {

double HeightScale(const ViewProjection& view, double heightFactor, double z)
{
    return view.BaseLevel + (z - view.BaseLevel) * heightFactor;
}

ProjectedPoint ProjectPoint(const ViewProjection& view, double x, double y, double h)
{
    const double dx = x - view.XCentre;
    const double dy = y - view.YCentre;
    ProjectedPoint p;
    p.u = dx * view.UX + dy * view.UY;
    // The horizontal terms are summed first, then the height term is added.
    p.v = (h - view.BaseLevel) * view.VZ + (dx * view.VX + dy * view.VY);
    return p;
}

namespace {

void setAngles(ViewProjection& view, double azimuthal, double elevation)
{
    // Looking straight down from azimuth 180 is the plan view; its exact
    // values keep heights out of v altogether.
    if (azimuthal == 180.0 && elevation == 90.0) {
        view.SinA = 0.0;
        view.CosA = -1.0;
        view.SinE = 1.0;
        view.CosE = 0.0;
        return;
    }
    view.SinA = std::sin(azimuthal * kDegreesToRadians);
    view.CosA = std::cos(azimuthal * kDegreesToRadians);
    view.SinE = std::sin(elevation * kDegreesToRadians);
    view.CosE = std::cos(elevation * kDegreesToRadians);
}

void setCoefficients(ViewProjection& view)
{
    view.UX = -view.CosA;
    view.UY = view.SinA;
    view.VX = -view.SinE * view.SinA;
    view.VY = -view.SinE * view.CosA;
    view.VZ = view.CosE;
    view.DX = view.CosE * view.SinA;
    view.DY = view.CosE * view.CosA;
    view.DZ = view.SinE;
}

} // namespace

ViewProjection ComputeProjection(const ValueGrid& grid, const ParameterSet& parameters)
{
    ViewProjection view;
    // The value grid's arrays are allocated for i = 0 … DataX, j = 0 … DataY
    // (rounded half to even); the projected arrays share that shape.
    view.PX = GridArray<double>(grid.Z.maxI(), grid.Z.maxJ());
    view.PY = GridArray<double>(grid.Z.maxI(), grid.Z.maxJ());
    view.XCentre = grid.XLast / 2;
    view.YCentre = grid.YLast / 2;
    view.BaseLevel = 0.0;
    setAngles(view, parameters.Azimuthal, parameters.Elevation);
    setCoefficients(view);

    const auto countX = static_cast<std::size_t>(grid.CountX);
    const auto countY = static_cast<std::size_t>(grid.CountY);
    assert(grid.CountX >= 0 && grid.CountY >= 0);
    assert(countX <= grid.Z.maxI() && countY <= grid.Z.maxJ());
    for (std::size_t i = 1; i <= countX; ++i) {
        for (std::size_t j = 1; j <= countY; ++j) {
            const double h = HeightScale(view, parameters.HeightFactor, grid.Z(i, j));
            const ProjectedPoint p = ProjectPoint(view, grid.X[i], grid.Y[j], h);
            view.PX(i, j) = p.u;
            view.PY(i, j) = p.v;
        }
    }
    return view;
}

} // namespace kvx
