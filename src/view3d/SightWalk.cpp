// The hidden-line test of any point, its sight line followed only as far as
// it can still change the answer.
#include "view3d/SightWalk.h"

#include "grid/ValueGrid.h"
#include "view3d/GridProjection.h"
#include "view3d/ProjectionOptions.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kvx {
namespace {

// 1 / step when step is a power of two, else 0.
double exactReciprocal(double step)
{
    int exponent = 0;
    return std::frexp(step, &exponent) == 0.5 ? 1.0 / step : 0.0;
}

// x / step, by the exact reciprocal where there is one.
double perStep(const LineFamily& family, double x)
{
    return family.acrossReciprocal != 0.0 ? x * family.acrossReciprocal : x / family.acrossStep;
}

// crossingLowerLine with the family's step, for a crossing inside the grid:
// c > 0 makes the sum above 1, where truncating is flooring, and spares a
// call to floor at every crossing.
std::int64_t lowerLine(const LineFamily& family, double c)
{
    const auto line = static_cast<std::int64_t>(1.00001 + perStep(family, c));
    return line == family.acrossCount ? family.acrossCount - 1 : line;
}

bool inside(const LineFamily& family, double c)
{
    return (c - family.acrossLast) * (c - 0) < 0;
}

// The first line, in the walk's direction, that the sight line from pos
// meets at t >= 0: t = (line − pos) / toward has the sign of line − pos
// times that of toward, exactly. Out of the range 1 … lineCount when none.
std::int64_t firstLine(const LineFamily& family, double pos)
{
    const double guess = std::floor(pos * family.perLine) + 1.0;
    const auto count = family.lineCount;
    auto line = static_cast<std::int64_t>(std::clamp(guess, 0.0, static_cast<double>(count + 1)));
    if (family.toward > 0) {
        line = std::max<std::int64_t>(line, 1);
        while (line > 1 && family.lines[line - 1] >= pos) {
            --line;
        }
        while (line <= count && family.lines[line] < pos) {
            ++line;
        }
        return line;
    }
    line = std::min(line, count);
    while (line < count && family.lines[line + 1] <= pos) {
        ++line;
    }
    while (line >= 1 && family.lines[line] > pos) {
        --line;
    }
    return line;
}

} // namespace

std::optional<SightWalk> SightWalk::build(
    const ValueGrid& grid, const GridProjection& view, const ProjectionOptions& viewing)
{
    std::optional<SightBounds> bounds = SightBounds::build(grid, view, viewing);
    if (!bounds) {
        return std::nullopt;
    }
    return SightWalk(std::move(*bounds), grid, view, viewing);
}

SightWalk::SightWalk(
    SightBounds bounds, const ValueGrid& grid, const GridProjection& view, const ProjectionOptions& viewing)
    : m_bounds(std::move(bounds))
    , m_tolerance(sightTolerance(grid, viewing.heightFactor))
    , m_dz(view.DZ)
    , m_acrossColumns(std::fabs(view.DX) >= 1e-9)
    , m_acrossRows(std::fabs(view.DY) >= 1e-9)
{
    const std::size_t stride = m_bounds.stride();
    const auto stepX = static_cast<double>(grid.StepX);
    const double stepY = grid.StepY;
    m_columns = {grid.X.data(), grid.CountX, 1 / stepX, stride, grid.Y.data(), grid.CountY, grid.YLast, stepY,
        exactReciprocal(stepY), 1, view.DX, view.DY};
    m_rows = {grid.Y.data(), grid.CountY, 1 / stepY, 1, grid.X.data(), grid.CountX, grid.XLast, stepX,
        exactReciprocal(stepX), stride, view.DY, view.DX};
}

// Why this is exact: the answer depends only on whether, among at least two
// crossings, one lies at least the tolerance below the surface and one at
// least the tolerance above it. Each crossing the walk meets is computed as
// TestVisibility computes it. Along the walk the sight line's height never
// falls (looking level or up) and the surface heights it can still meet
// never exceed the walk's bound (SightBounds). Once the line is beyond the
// bound by more than both tolerances, that crossing counts as "above" and
// every later one of this family only as "above" again: they can add
// nothing the answer needs. A crossing "below", from before or from the
// other family, is another crossing, so there are two when it comes; the
// walk stops. Looking down mirrors this with the lower bound.
bool SightWalk::walk(const LineFamily family, std::int64_t first, double pos, double across, double hp,
    SightCrossings& crossings) const
{
    if (!(family.acrossLast > 0)) {
        return false; // a single point along the lines: nothing lies strictly inside
    }
    // The family comes as a copy and the crossings are gathered in one: a
    // store to the caller's crossings could otherwise alias the family's
    // fields and the tolerance, to be read again at every crossing.
    const SightTolerance tolerance = m_tolerance;
    SightCrossings found = crossings;
    const std::int64_t dir = family.toward < 0 ? -1 : 1;
    const double* heights = m_bounds.heights();
    const double middle = family.acrossLast / 2;
    bool hidden = false;
    bool entered = false;
    for (std::int64_t line = first; line >= 1 && line <= family.lineCount; line += dir) {
        const double t = (family.lines[line] - pos) / family.toward;
        if (t < 0) {
            continue;
        }
        const double c = family.along * t + across;
        if (!inside(family, c)) {
            // The crossing coordinate moves one way: having left, or lying
            // on the side it moves away from, it never comes back.
            const bool approaching = (family.along > 0 && c < middle) || (family.along < 0 && c > middle);
            if (entered || !approaching) {
                break;
            }
            continue;
        }
        entered = true;
        const std::int64_t m = lowerLine(family, c);
        const std::size_t at = static_cast<std::size_t>(line) * family.lineStride
            + static_cast<std::size_t>(m) * family.acrossStride;
        const double h1 = heights[at];
        const double h2 = heights[at + family.acrossStride];
        const double hs = perStep(family, (c - family.across[m]) * (h2 - h1)) + h1;
        const double rise = m_dz * t + hp;
        found.add(rise - hs);
        if (found.hide(tolerance)) {
            hidden = true;
            break;
        }
        if (m_bounds.cleared(rise, at)) {
            break;
        }
    }
    crossings = found;
    return hidden;
}

int SightWalk::answer(std::int64_t firstColumn, std::int64_t firstRow, double xp, double yp, double hp) const
{
    SightCrossings crossings;
    if (m_acrossColumns && walk(m_columns, firstColumn, xp, yp, hp, crossings)) {
        return kHidden;
    }
    if (m_acrossRows && walk(m_rows, firstRow, yp, xp, hp, crossings)) {
        return kHidden;
    }
    return crossings.hide(m_tolerance) ? kHidden : kVisible;
}

int SightWalk::gridPoint(std::int64_t i, std::int64_t j) const
{
    const auto column = static_cast<std::size_t>(i);
    const auto row = static_cast<std::size_t>(j);
    // A grid point meets its own column and row first, at t = 0.
    return answer(i, j, m_columns.lines[column], m_rows.lines[row],
        m_bounds.heights()[column * m_bounds.stride() + row]);
}

int SightWalk::point(double xp, double yp, double hp) const
{
    return answer(firstLine(m_columns, xp), firstLine(m_rows, yp), xp, yp, hp);
}

} // namespace kvx
