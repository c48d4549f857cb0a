// The Visibility record: the hidden-line test's answer for every sampled point.
#pragma once

#include "grid/GridArray.h"
#include "view3d/SightWalk.h"

#include <cstdint>
#include <optional>

namespace kvx {

struct ProjectionOptions;
struct ValueGrid;
struct GridProjection;

// kVisible (+1) or kHidden (−1) for each sampled point (i, j),
// 1 <= i <= CountX, 1 <= j <= CountY; shaped like the value grid's arrays,
// 0 everywhere else.
using Visibility = GridArray<std::int8_t>;

struct HiddenLineAnswers {
    Visibility visibility;
    // The bounded walk that found them, when the grid and view allow one;
    // the wireframe asks it about the points between grid points too.
    std::optional<SightWalk> walk;
};

// TestVisibility of every sampled point at its grid place and scaled height,
// for the height factor in force. The same answers as asking point by point,
// found without following every sight line to the grid's edge where a walk
// can be built, and point by point where it cannot.
[[nodiscard]] HiddenLineAnswers ComputeVisibility(
    const ValueGrid& grid, const GridProjection& view, const ProjectionOptions& viewing);

// The same record, asking TestVisibility point by point.
[[nodiscard]] Visibility computeVisibilityPointByPoint(
    const ValueGrid& grid, const GridProjection& view, const ProjectionOptions& viewing);

} // namespace kvx
