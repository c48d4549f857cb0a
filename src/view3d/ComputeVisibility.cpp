// The Visibility record: every sampled point's sight line, followed only as
// far as it can still change the answer.
#include "view3d/ComputeVisibility.h"

#include "app/ParameterSet.h"
#include "data/ValueGrid.h"
#include "view3d/SightBounds.h"
#include "view3d/TestVisibility.h"
#include "view3d/ViewProjection.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace kvx {
namespace {

// Runs visit(i) for i = 1 … count on the machine's cores, in blocks of
// columns taken in turn; every point's answer depends on nothing else.
template <typename Visit> void forEachColumn(std::int64_t count, const Visit& visit)
{
    constexpr std::int64_t kBlock = 4;
    std::atomic<std::int64_t> next{1};
    const auto work = [&] {
        for (;;) {
            const std::int64_t first = next.fetch_add(kBlock);
            if (first > count) {
                return;
            }
            for (std::int64_t i = first; i <= std::min(count, first + kBlock - 1); ++i) {
                visit(i);
            }
        }
    };
    const std::int64_t wanted = std::min<std::int64_t>(std::thread::hardware_concurrency(), count / kBlock);
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(std::max<std::int64_t>(wanted, 0)));
    try {
        for (std::int64_t n = 1; n < wanted; ++n) {
            helpers.emplace_back(work);
        }
    } catch (const std::system_error&) {
        // Fewer threads only take longer.
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

Visibility emptyVisibility(const ValueGrid& grid)
{
    return Visibility(grid.Z.maxI(), grid.Z.maxJ());
}

std::int8_t mark(int answer)
{
    return answer > 0 ? std::int8_t{1} : std::int8_t{-1};
}

// One family of grid lines, the columns or the rows, as sight lines cross
// them: the lines lie across the direction `toward`, and the surface between
// two neighbouring points of a line is interpolated along `along`.
struct LineFamily {
    const double* lines = nullptr; // coordinate of each line, from index 1
    std::int64_t lineCount = 0;
    std::size_t lineStride = 0; // height index step from one line to the next
    const double* across = nullptr; // coordinates of the points along a line
    std::int64_t acrossCount = 0;
    double acrossLast = 0.0;
    double acrossStep = 0.0;
    std::size_t acrossStride = 0;
    double toward = 0.0; // DX for the columns, DY for the rows
    double along = 0.0;
};

class SightWalk {
public:
    SightWalk(const SightBounds& bounds, const SightTolerance& tolerance, double dz)
        : m_bounds(bounds)
        , m_tolerance(tolerance)
        , m_dz(dz)
    {
    }

    // Gathers the crossings of the sight line from (pos, across, hp) with
    // the family's lines; true when they already hide the point.
    bool walk(const LineFamily& family, std::int64_t own, double pos, double across, double hp,
        SightCrossings& crossings) const;

private:
    bool crosses(const LineFamily& family, std::int64_t line, double pos, double across) const;
    std::int64_t crossingsBeyond(
        const LineFamily& family, std::int64_t line, std::int64_t dir, double pos, double across) const;

    const SightBounds& m_bounds;
    SightTolerance m_tolerance;
    double m_dz;
};

// Why this is exact: the answer depends only on the number of crossings and
// on whether one lies at least the tolerance below the surface and one at
// least the tolerance above it. Along the walk the sight line's computed
// height never falls (looking level or up) and the surface heights it can
// still meet never exceed the walk's bound (SightBounds). Once the line is
// beyond the bound by more than both tolerances, every later crossing only
// counts as "above", so only their number still matters; since the crossed
// lines lie on one side of the point and the crossing coordinate moves one
// way, that number is the length of the run of lines still inside the grid.
// Looking down mirrors this with the lower bound.
bool SightWalk::walk(const LineFamily& family, std::int64_t own, double pos, double across, double hp,
    SightCrossings& crossings) const
{
    const std::int64_t dir = family.toward < 0 ? -1 : 1;
    const std::vector<double>& heights = m_bounds.heights();
    bool entered = false;
    for (std::int64_t line = own; line >= 1 && line <= family.lineCount; line += dir) {
        const double t = (family.lines[line] - pos) / family.toward;
        if (t < 0) {
            continue;
        }
        const double c = family.along * t + across;
        if (!((c - family.acrossLast) * (c - 0) < 0)) {
            // Only the point's own line, on the grid's edge, can lie outside
            // before the sight line enters; after it, the line has left.
            if (entered || line != own) {
                break;
            }
            continue;
        }
        entered = true;
        const std::int64_t m = crossingLowerLine(c, family.acrossStep, family.acrossCount);
        const std::size_t at = static_cast<std::size_t>(line) * family.lineStride
            + static_cast<std::size_t>(m) * family.acrossStride;
        const double h1 = heights[at];
        const double h2 = heights[at + family.acrossStride];
        const double hs = ((c - family.across[m]) * (h2 - h1)) / family.acrossStep + h1;
        const double rise = m_dz * t + hp;
        crossings.add(rise - hs);
        if (crossings.hide(m_tolerance)) {
            return true;
        }
        if (m_bounds.cleared(rise, at)) {
            crossings.count += crossingsBeyond(family, line, dir, pos, across);
            break;
        }
    }
    return false;
}

bool SightWalk::crosses(const LineFamily& family, std::int64_t line, double pos, double across) const
{
    const double t = (family.lines[line] - pos) / family.toward;
    if (t < 0) {
        return false;
    }
    const double c = family.along * t + across;
    return (c - family.acrossLast) * (c - 0) < 0;
}

// The number of lines after `line` (which is crossed) that are crossed too:
// they form an unbroken run, so a halving search finds its end.
std::int64_t SightWalk::crossingsBeyond(
    const LineFamily& family, std::int64_t line, std::int64_t dir, double pos, double across) const
{
    std::int64_t low = 0;
    std::int64_t high = dir > 0 ? family.lineCount - line : line - 1;
    while (low < high) {
        const std::int64_t middle = low + (high - low + 1) / 2;
        if (crosses(family, line + middle * dir, pos, across)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

Visibility walkEveryPoint(const ValueGrid& grid, const ViewProjection& view, const ParameterSet& parameters,
    const SightBounds& bounds)
{
    const SightTolerance tolerance = sightTolerance(grid, parameters.HeightFactor);
    const SightWalk walk(bounds, tolerance, view.DZ);
    const std::size_t stride = bounds.stride();
    const LineFamily columns{grid.X.data(), grid.CountX, stride, grid.Y.data(), grid.CountY, grid.YLast,
        parameters.StepY, 1, view.DX, view.DY};
    const LineFamily rows{grid.Y.data(), grid.CountY, 1, grid.X.data(), grid.CountX, grid.XLast,
        static_cast<double>(parameters.StepX), stride, view.DY, view.DX};
    const bool acrossColumns = std::fabs(view.DX) >= 1e-9;
    const bool acrossRows = std::fabs(view.DY) >= 1e-9;

    Visibility visibility = emptyVisibility(grid);
    forEachColumn(grid.CountX, [&](std::int64_t i) {
        const auto column = static_cast<std::size_t>(i);
        for (std::int64_t j = 1; j <= grid.CountY; ++j) {
            const auto row = static_cast<std::size_t>(j);
            const double xp = grid.X[column];
            const double yp = grid.Y[row];
            const double hp = bounds.heights()[column * stride + row];
            SightCrossings crossings;
            bool hidden = acrossColumns && walk.walk(columns, i, xp, yp, hp, crossings);
            hidden = hidden || (acrossRows && walk.walk(rows, j, yp, xp, hp, crossings));
            hidden = hidden || crossings.hide(tolerance);
            visibility(column, row) = mark(hidden ? kHidden : kVisible);
        }
    });
    return visibility;
}

} // namespace

Visibility computeVisibilityPointByPoint(
    const ValueGrid& grid, const ViewProjection& view, const ParameterSet& parameters)
{
    Visibility visibility = emptyVisibility(grid);
    forEachColumn(grid.CountX, [&](std::int64_t i) {
        const auto column = static_cast<std::size_t>(i);
        for (std::size_t row = 1; row <= static_cast<std::size_t>(grid.CountY); ++row) {
            const double h = HeightScale(view, parameters.HeightFactor, grid.Z(column, row));
            visibility(column, row)
                = mark(TestVisibility(grid, view, parameters, grid.X[column], grid.Y[row], h));
        }
    });
    return visibility;
}

Visibility ComputeVisibility(
    const ValueGrid& grid, const ViewProjection& view, const ParameterSet& parameters)
{
    const std::optional<SightBounds> bounds = SightBounds::build(grid, view, parameters);
    if (!bounds) {
        return computeVisibilityPointByPoint(grid, view, parameters);
    }
    return walkEveryPoint(grid, view, parameters, *bounds);
}

} // namespace kvx
