// The contour lines of the value grid, cell by cell and level by level, in
// grid coordinates.
#pragma once

#include "contour/ContourCell.h"

#include <functional>

namespace kvx {

class ContourLevels;
struct ValueGrid;

// 10⁻⁶ × (MaxValue − MinValue): how far below a level a corner on it counts.
[[nodiscard]] double TieOffset(const ValueGrid& grid);

// Receives each segment with its level.
using ContourSink = std::function<void(double level, const GridSegment& segment)>;

// Traces the cells i = 1, 2, … while i ≤ DataX / StepX − 1 (outer) and
// j = 1, 2, … while j ≤ DataY / StepY − 1 (inner), as the grid is sampled,
// each at the levels in their order, and hands on the segments in that
// order. Levels outside a cell's corner values are skipped: they cannot
// cross it.
void traceContours(
    const ValueGrid& grid, const ContourLevels& levels, double tieOffset, const ContourSink& sink);

} // namespace kvx
