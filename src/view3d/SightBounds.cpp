// The scaled surface and the bounds of what a sight line can still meet.
#include "view3d/SightBounds.h"

#include "grid/ValueGrid.h"
#include "view3d/GridProjection.h"
#include "view3d/ProjectionOptions.h"
#include "view3d/TestVisibility.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace kvx {
namespace {

constexpr std::int64_t kMostPoints = std::int64_t{1} << 24;

bool usableStep(double step)
{
    return step >= 1e-3 && step <= 1e6;
}

// Either exactly along an axis or far from underflowing in a product.
bool usableDirection(double d)
{
    return d == 0 || (std::fabs(d) >= 1e-200 && std::fabs(d) <= 2);
}

// Coordinates rising strictly, within 1e-7 of a step of (k − 1) × step, the
// last one being the grid's far edge.
bool onLattice(const std::vector<double>& c, std::int64_t count, double step, double last)
{
    if (c.size() <= static_cast<std::size_t>(count)) {
        return false;
    }
    for (std::size_t k = 1; k <= static_cast<std::size_t>(count); ++k) {
        if (!(std::fabs(c[k] - static_cast<double>(k - 1) * step) <= 1e-7 * step)) {
            return false;
        }
        if (k > 1 && !(c[k] > c[k - 1])) {
            return false;
        }
    }
    return c[static_cast<std::size_t>(count)] == last;
}

// Replaces v(1) … v(count) by the pick over the indices a sight line moving
// in direction dir can still reach from there: k … count going up, 1 … k + 1
// going down (a crossing at lower line k also reads k + 1).
template <typename Pick> void spreadAlong(double* v, std::int64_t count, int dir, Pick pick)
{
    const auto at = [v](std::int64_t k) -> double& { return v[static_cast<std::size_t>(k)]; };
    if (dir > 0) {
        for (std::int64_t k = count - 1; k >= 1; --k) {
            at(k) = pick(at(k), at(k + 1));
        }
        return;
    }
    for (std::int64_t k = 2; k <= count; ++k) {
        at(k) = pick(at(k), at(k - 1));
    }
    for (std::int64_t k = 1; k < count; ++k) {
        at(k) = at(k + 1);
    }
}

// The same across the columns 1 … countX, whole columns at a time: entry j
// of column i becomes the pick of entry j over the columns reachable from i.
template <typename Pick>
void spreadAcross(
    double* table, std::int64_t countX, std::int64_t countY, std::size_t stride, int dir, Pick pick)
{
    const auto column = [&](std::int64_t i) { return table + static_cast<std::size_t>(i) * stride; };
    const auto rows = static_cast<std::size_t>(countY);
    const auto merge = [&](std::int64_t into, std::int64_t from) {
        double* target = column(into);
        const double* source = column(from);
        for (std::size_t j = 1; j <= rows; ++j) {
            target[j] = pick(target[j], source[j]);
        }
    };
    if (dir > 0) {
        for (std::int64_t i = countX - 1; i >= 1; --i) {
            merge(i, i + 1);
        }
        return;
    }
    for (std::int64_t i = 2; i <= countX; ++i) {
        merge(i, i - 1);
    }
    for (std::int64_t i = 1; i < countX; ++i) {
        std::copy_n(column(i + 1) + 1, rows, column(i) + 1);
    }
}

// The heights moved by the margin and spread over what is reachable; margin
// first and pick then, or the other way round, give the same doubles, as
// adding a number keeps the order of what it is added to.
template <typename Table, typename Pick>
Table boundTable(const double* heights, std::int64_t countX, std::int64_t countY, std::size_t stride,
    int dirX, int dirY, double margin, Pick pick)
{
    Table table((static_cast<std::size_t>(countX) + 1) * stride);
    std::fill_n(table.data(), stride, 0.0); // column 0, never read
    for (std::int64_t i = 1; i <= countX; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * stride;
        table[at] = 0.0; // row 0, never read
        for (std::size_t j = 1; j <= static_cast<std::size_t>(countY); ++j) {
            table[at + j] = heights[at + j] + margin;
        }
        spreadAlong(table.data() + at, countY, dirY, pick);
    }
    spreadAcross(table.data(), countX, countY, stride, dirX, pick);
    return table;
}

struct HeightRange {
    double lowest = 0.0;
    double highest = 0.0;
};

// HeightScale(Z(i, j)) of every sampled point into `heights`, `stride` per
// column, and the lowest and highest of them; nothing when one is not finite.
std::optional<HeightRange> scaleHeights(const ValueGrid& grid, const GridProjection& view,
    double heightFactor, std::size_t stride, double* heights)
{
    std::fill_n(heights, stride, 0.0); // column 0, never read
    HeightRange range;
    range.lowest = HeightScale(view, heightFactor, grid.Z(1, 1));
    range.highest = range.lowest;
    bool finite = true;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(grid.CountX); ++i) {
        const double* z = grid.Z.column(i);
        double* column = heights + i * stride;
        column[0] = 0.0; // row 0, never read
        for (std::size_t j = 1; j <= static_cast<std::size_t>(grid.CountY); ++j) {
            const double h = HeightScale(view, heightFactor, z[j]);
            column[j] = h;
            range.lowest = std::min(range.lowest, h);
            range.highest = std::max(range.highest, h);
            finite = finite && std::isfinite(h);
        }
    }
    if (!finite) {
        return std::nullopt;
    }
    return range;
}

} // namespace

std::optional<SightBounds> SightBounds::build(
    const ValueGrid& grid, const GridProjection& view, const ProjectionOptions& viewing)
{
    const double stepX = grid.StepX;
    const double stepY = grid.StepY;
    const SightTolerance tolerance = sightTolerance(grid, viewing.heightFactor);
    if (grid.CountX < 1 || grid.CountY < 1 || grid.CountX > kMostPoints || grid.CountY > kMostPoints
        || !usableStep(stepX) || !usableStep(stepY) || !usableDirection(view.DX) || !usableDirection(view.DY)
        || !(std::fabs(view.DZ) <= 2) || !std::isfinite(tolerance.upper) || !std::isfinite(tolerance.lower)
        || !onLattice(grid.X, grid.CountX, stepX, grid.XLast)
        || !onLattice(grid.Y, grid.CountY, stepY, grid.YLast)) {
        return std::nullopt;
    }

    SightBounds bounds;
    const std::size_t stride = static_cast<std::size_t>(grid.CountY) + 1;
    bounds.m_stride = stride;
    bounds.m_heights = Table((static_cast<std::size_t>(grid.CountX) + 1) * stride);
    double* heights = bounds.m_heights.data();
    const std::optional<HeightRange> range = scaleHeights(grid, view, viewing.heightFactor, stride, heights);
    if (!range) {
        return std::nullopt;
    }
    const double lowest = range->lowest;
    const double highest = range->highest;
    const double magnitude = std::max(std::fabs(lowest), std::fabs(highest));
    if (magnitude > 1e290) {
        return std::nullopt;
    }

    // An interpolated surface height overshoots its two grid heights by at
    // most about 1e-5 of their difference (the 1.00001 guard reaches that far
    // back) plus a few roundings; this margin covers both many times over.
    const double margin = 1e-4 * (highest - lowest) + 1e-9 * magnitude + 1e-290;
    const int dirX = view.DX < 0 ? -1 : 1;
    const int dirY = view.DY < 0 ? -1 : 1;
    const auto higher = [](double a, double b) { return std::max(a, b); };
    const auto lower = [](double a, double b) { return std::min(a, b); };
    if (view.DZ >= 0) {
        bounds.m_ceiling
            = boundTable<Table>(heights, grid.CountX, grid.CountY, stride, dirX, dirY, margin, higher);
    }
    if (view.DZ <= 0) {
        bounds.m_floor
            = boundTable<Table>(heights, grid.CountX, grid.CountY, stride, dirX, dirY, -margin, lower);
    }
    bounds.m_above = std::max(tolerance.upper, tolerance.lower);
    bounds.m_below = std::min(tolerance.upper, tolerance.lower);
    return bounds;
}

} // namespace kvx
