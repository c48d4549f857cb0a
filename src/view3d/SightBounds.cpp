// The scaled surface and the bounds of what a sight line can still meet.
#include "view3d/SightBounds.h"

#include "app/ParameterSet.h"
#include "data/ValueGrid.h"
#include "view3d/TestVisibility.h"
#include "view3d/ViewProjection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

// Replaces v(1) … v(count), `stride` apart, by the pick over the indices a
// sight line moving in direction dir can still reach from there: k … count
// going up, 1 … k + 1 going down (a crossing at lower line k also reads k + 1).
template <typename Pick> void spread(double* v, std::int64_t count, std::size_t stride, int dir, Pick pick)
{
    const auto at = [&](std::int64_t k) -> double& { return v[static_cast<std::size_t>(k) * stride]; };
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

template <typename Pick>
std::vector<double> boundTable(const std::vector<double>& heights, std::int64_t countX, std::int64_t countY,
    std::size_t stride, int dirX, int dirY, double margin, Pick pick)
{
    std::vector<double> table = heights;
    for (std::int64_t i = 1; i <= countX; ++i) {
        spread(table.data() + static_cast<std::size_t>(i) * stride, countY, 1, dirY, pick);
    }
    for (std::int64_t j = 1; j <= countY; ++j) {
        spread(table.data() + static_cast<std::size_t>(j), countX, stride, dirX, pick);
    }
    for (double& bound : table) {
        bound += margin;
    }
    return table;
}

} // namespace

std::optional<SightBounds> SightBounds::build(
    const ValueGrid& grid, const ViewProjection& view, const ParameterSet& parameters)
{
    const double stepX = parameters.StepX;
    const double stepY = parameters.StepY;
    const SightTolerance tolerance = sightTolerance(grid, parameters.HeightFactor);
    if (grid.CountX < 1 || grid.CountY < 1 || grid.CountX > kMostPoints || grid.CountY > kMostPoints
        || !usableStep(stepX) || !usableStep(stepY) || !usableDirection(view.DX) || !usableDirection(view.DY)
        || !(std::fabs(view.DZ) <= 2) || !std::isfinite(tolerance.upper) || !std::isfinite(tolerance.lower)
        || !onLattice(grid.X, grid.CountX, stepX, grid.XLast)
        || !onLattice(grid.Y, grid.CountY, stepY, grid.YLast)) {
        return std::nullopt;
    }

    SightBounds bounds;
    bounds.m_stride = static_cast<std::size_t>(grid.CountY) + 1;
    bounds.m_heights.assign((static_cast<std::size_t>(grid.CountX) + 1) * bounds.m_stride, 0.0);
    double lowest = HeightScale(view, parameters.HeightFactor, grid.Z(1, 1));
    double highest = lowest;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(grid.CountX); ++i) {
        for (std::size_t j = 1; j <= static_cast<std::size_t>(grid.CountY); ++j) {
            const double h = HeightScale(view, parameters.HeightFactor, grid.Z(i, j));
            bounds.m_heights[i * bounds.m_stride + j] = h;
            lowest = std::min(lowest, h);
            highest = std::max(highest, h);
            if (!std::isfinite(h)) {
                return std::nullopt;
            }
        }
    }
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
        bounds.m_ceiling = boundTable(
            bounds.m_heights, grid.CountX, grid.CountY, bounds.m_stride, dirX, dirY, margin, higher);
    }
    if (view.DZ <= 0) {
        bounds.m_floor = boundTable(
            bounds.m_heights, grid.CountX, grid.CountY, bounds.m_stride, dirX, dirY, -margin, lower);
    }
    bounds.m_above = std::max(tolerance.upper, tolerance.lower);
    bounds.m_below = std::min(tolerance.upper, tolerance.lower);
    return bounds;
}

} // namespace kvx
