// The hidden-line test of one point: does the surface lie in front of it?
#pragma once

#include <cstdint>

namespace kvx {

struct ProjectionOptions;
struct ValueGrid;
struct GridProjection;

inline constexpr int kVisible = 1;
inline constexpr int kHidden = -1;

// The height margin by which a sight line must pass below and above the
// surface for a point to count as hidden, (MaxValue − MinValue) × heightFactor
// / 10000; the lower margin is formed the same way with −heightFactor.
struct SightTolerance {
    double upper = 0.0;
    double lower = 0.0;
};
[[nodiscard]] SightTolerance sightTolerance(const ValueGrid& grid, double heightFactor);

// The crossings of a sight line with the grid's lines gathered so far: how
// many, and the lowest and highest height of the line above the surface.
struct SightCrossings {
    std::int64_t count = 0;
    double lowest = 1e9;
    double highest = -1e9;

    void add(double heightAbove)
    {
        ++count;
        if (heightAbove < lowest) {
            lowest = heightAbove;
        }
        if (heightAbove > highest) {
            highest = heightAbove;
        }
    }
    // At least two crossings, one at least the tolerance below the surface
    // and one at least the tolerance above it.
    [[nodiscard]] bool hide(const SightTolerance& tolerance) const
    {
        return count >= 2 && !(lowest > tolerance.lower) && !(highest < tolerance.upper);
    }
};

// The lower of the two grid lines (1 … count − 1) between which a crossing at
// coordinate c lies; the 1.00001 puts a coordinate a hair below a line on it.
[[nodiscard]] std::int64_t crossingLowerLine(double c, double step, std::int64_t count);

// kVisible or kHidden for the point (xp, yp) at scaled height hp. Follows
// the sight line towards the viewer across the grid's column and row lines.
// Reads the grid's steps, the height factor of the viewing and the view's
// direction and base level.
[[nodiscard]] int TestVisibility(const ValueGrid& grid, const GridProjection& view,
    const ProjectionOptions& viewing, double xp, double yp, double hp);

} // namespace kvx
