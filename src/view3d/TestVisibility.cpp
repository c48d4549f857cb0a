// The hidden-line test of one point, crossing by crossing.
#include "view3d/TestVisibility.h"

#include "grid/ValueGrid.h"
#include "view3d/GridProjection.h"
#include "view3d/ProjectionOptions.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace kvx {

std::int64_t crossingLowerLine(double c, double step, std::int64_t count)
{
    // Adding 1 makes line indices start at 1. For example, c = 2.5 with step 1 gives
    // floor(3.50001) = 3.
    const auto line = static_cast<std::int64_t>(std::floor(1.00001 + c / step));
    // A coordinate just below the last line rounds onto it, giving count. It is taken back to
    // count − 1 so that the caller's line + 1 still names a line.
    return line == count ? count - 1 : line;
}

SightTolerance sightTolerance(const ValueGrid& grid, double heightFactor)
{
    // Formed from the factor's size: a negative factor turns the surface
    // upside down, and a negative tolerance would hide every point that
    // meets its own column and row lines.
    const double factor = std::fabs(heightFactor);
    SightTolerance tolerance;
    // For example, a range of 50 with factor −2 gives upper 0.01 and lower −0.01.
    tolerance.upper = (grid.MaxValue - grid.MinValue) * factor / 10000;
    tolerance.lower = (grid.MaxValue - grid.MinValue) * (-factor) / 10000;
    return tolerance;
}

namespace {

double scaledHeight(
    const ValueGrid& grid, const GridProjection& view, double heightFactor, std::int64_t i, std::int64_t j)
{
    return HeightScale(view, heightFactor, grid.Z(static_cast<std::size_t>(i), static_cast<std::size_t>(j)));
}

void crossColumnLines(const ValueGrid& grid, const GridProjection& view, const ProjectionOptions& viewing,
    double xp, double yp, double hp, SightCrossings& crossings)
{
    const double heightFactor = viewing.heightFactor;
    for (std::int64_t k = 1; k <= grid.CountX; ++k) {
        // t is how far the sight line runs along (DX, DY, DZ) to reach column k. Negative t lies
        // on the side away from the viewer and cannot hide the point.
        const double t = (grid.X[static_cast<std::size_t>(k)] - xp) / view.DX;
        if (t < 0) {
            continue;
        }
        const double yt = view.DY * t + yp;
        // The product is negative only strictly between 0 and YLast. A crossing on either end
        // line, or outside the grid, is skipped.
        if (!((yt - grid.YLast) * (yt - 0) < 0)) {
            continue;
        }
        const std::int64_t l = crossingLowerLine(yt, grid.StepY, grid.CountY);
        const double h1 = scaledHeight(grid, view, heightFactor, k, l);
        const double h2 = scaledHeight(grid, view, heightFactor, k, l + 1);
        // Linear interpolation of the surface height between rows l and l + 1 at yt.
        const double hs = ((yt - grid.Y[static_cast<std::size_t>(l)]) * (h2 - h1)) / grid.StepY + h1;
        // The sight line's height at t, minus the surface height there.
        crossings.add((view.DZ * t + hp) - hs);
    }
}

void crossRowLines(const ValueGrid& grid, const GridProjection& view, const ProjectionOptions& viewing,
    double xp, double yp, double hp, SightCrossings& crossings)
{
    const double heightFactor = viewing.heightFactor;
    const double stepX = grid.StepX;
    for (std::int64_t l = 1; l <= grid.CountY; ++l) {
        const double t = (grid.Y[static_cast<std::size_t>(l)] - yp) / view.DY;
        if (t < 0) {
            continue;
        }
        const double xt = view.DX * t + xp;
        if (!((xt - grid.XLast) * (xt - 0) < 0)) {
            continue;
        }
        const std::int64_t k = crossingLowerLine(xt, stepX, grid.CountX);
        const double h1 = scaledHeight(grid, view, heightFactor, k, l);
        const double h2 = scaledHeight(grid, view, heightFactor, k + 1, l);
        const double hs = ((xt - grid.X[static_cast<std::size_t>(k)]) * (h2 - h1)) / stepX + h1;
        crossings.add((view.DZ * t + hp) - hs);
    }
}

} // namespace

int TestVisibility(const ValueGrid& grid, const GridProjection& view, const ProjectionOptions& viewing,
    double xp, double yp, double hp)
{
    const SightTolerance tolerance = sightTolerance(grid, viewing.heightFactor);
    SightCrossings crossings;
    // Near zero DX, column lines run parallel to the sight line, and dividing by DX would blow up.
    if (std::fabs(view.DX) >= 1e-9) {
        crossColumnLines(grid, view, viewing, xp, yp, hp, crossings);
        // Returns early once the column crossings alone hide the point. Otherwise the same
        // crossings carry on into the row test, so both families count together.
        if (crossings.hide(tolerance)) {
            return kHidden;
        }
    }
    if (std::fabs(view.DY) >= 1e-9) {
        crossRowLines(grid, view, viewing, xp, yp, hp, crossings);
    }
    return crossings.hide(tolerance) ? kHidden : kVisible;
}

} // namespace kvx
