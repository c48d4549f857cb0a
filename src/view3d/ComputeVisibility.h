// The Visibility record: the hidden-line test's answer for every sampled point.
#pragma once

#include "data/GridArray.h"

#include <cstdint>

namespace kvx {

class SightWalk;
struct ParameterSet;
struct ValueGrid;
struct ViewProjection;

// kVisible (+1) or kHidden (−1) for each sampled point (i, j),
// 1 <= i <= CountX, 1 <= j <= CountY; shaped like the value grid's arrays,
// 0 everywhere else.
using Visibility = GridArray<std::int8_t>;

// TestVisibility of every sampled point at its grid place and scaled height,
// for the height factor in force. The same answers as asking point by point,
// found without following every sight line to the grid's edge.
[[nodiscard]] Visibility ComputeVisibility(
    const ValueGrid& grid, const ViewProjection& view, const ParameterSet& parameters);

// ComputeVisibility with a walk already built for the grid, the view and the
// height factor in force.
[[nodiscard]] Visibility computeVisibilityWith(const ValueGrid& grid, const SightWalk& walk);

// The same record, asking TestVisibility point by point.
[[nodiscard]] Visibility computeVisibilityPointByPoint(
    const ValueGrid& grid, const ViewProjection& view, const ParameterSet& parameters);

} // namespace kvx
