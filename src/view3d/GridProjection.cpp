// The grid projected for a view: rotation coefficients, height scaling and the
// projected grid.
#include "view3d/GridProjection.h"

#include "grid/ValueGrid.h"
#include "view3d/ParallelColumns.h"
#include "view3d/ProjectionOptions.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace kvx {

namespace {

void setAngles(GridProjection& view, double azimuthal, double elevation)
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

// A y stretched by `aspect` is a y step drawn `aspect` times as long: the
// screen axes take it times as much of y, and the sight line, in grid
// steps, runs 1 / aspect as far along y. An aspect of 1 changes no bit.
void setCoefficients(GridProjection& view, double aspect)
{
    view.UX = -view.CosA;
    view.UY = view.SinA * aspect;
    view.VX = -view.SinE * view.SinA;
    view.VY = (-view.SinE * view.CosA) * aspect;
    view.VZ = view.CosE;
    view.DX = view.CosE * view.SinA;
    view.DY = (view.CosE * view.CosA) / aspect;
    view.DZ = view.SinE;
    view.DepthY = (view.CosE * view.CosA) * aspect;
}

} // namespace

GridProjection ComputeProjection(const ValueGrid& grid, const ProjectionOptions& viewing)
{
    GridProjection view;
    view.XCentre = grid.XLast / 2;
    view.YCentre = grid.YLast / 2;
    view.BaseLevel = 0.0;
    setAngles(view, viewing.azimuthal, viewing.elevation);
    setCoefficients(view, viewing.aspect > 0 && std::isfinite(viewing.aspect) ? viewing.aspect : 1.0);

    // The value grid's arrays are allocated for i = 0 … DataX, j = 0 … DataY
    // (rounded half to even); the projected arrays share that shape, 0 where
    // no sampled point lies. Every cell is written once, column by column on
    // the machine's cores: first touching millions of fresh cells is most of
    // the work.
    const std::size_t maxI = grid.Z.maxI();
    const std::size_t maxJ = grid.Z.maxJ();
    view.PX = GridArray<double>(maxI, maxJ, ForOverwrite{});
    view.PY = GridArray<double>(maxI, maxJ, ForOverwrite{});
    const auto countX = static_cast<std::size_t>(grid.CountX);
    const auto countY = static_cast<std::size_t>(grid.CountY);
    assert(grid.CountX >= 0 && grid.CountY >= 0);
    assert(countX <= maxI && countY <= maxJ);
    const auto clearColumn = [&view, maxJ](std::size_t i) {
        std::fill_n(view.PX.column(i), maxJ + 1, 0.0);
        std::fill_n(view.PY.column(i), maxJ + 1, 0.0);
    };
    clearColumn(0);
    for (std::size_t i = countX + 1; i <= maxI; ++i) {
        clearColumn(i);
    }
    forEachColumn(grid.CountX, [&](std::int64_t column) {
        const auto i = static_cast<std::size_t>(column);
        double* u = view.PX.column(i);
        double* v = view.PY.column(i);
        u[0] = 0.0;
        v[0] = 0.0;
        for (std::size_t j = 1; j <= countY; ++j) {
            const double h = HeightScale(view, viewing.heightFactor, grid.Z(i, j));
            const ProjectedPoint p = ProjectPoint(view, grid.X[i], grid.Y[j], h);
            u[j] = p.u;
            v[j] = p.v;
        }
        std::fill(u + countY + 1, u + maxJ + 1, 0.0);
        std::fill(v + countY + 1, v + maxJ + 1, 0.0);
    });
    return view;
}

} // namespace kvx
