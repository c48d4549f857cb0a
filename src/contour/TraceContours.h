// The contour lines of the value grid, cell by cell and level by level, in
// grid coordinates.
#pragma once

#include "contour/ContourCell.h"

#include <cstdint>
#include <functional>

namespace kvx {

class ContourLevels;
struct ValueGrid;

// The grid's size as the window gives it and its sampling steps: the cells
// and the frame of a contour map reach as far as these.
struct GridSampling {
    double dataX = 0.0;
    double dataY = 0.0;
    std::int16_t stepX = 1;
    double stepY = 1.0;
};

// 10⁻⁶ × (MaxValue − MinValue): how far below a level a corner on it counts.
[[nodiscard]] double TieOffset(const ValueGrid& grid);

// Receives each segment with its level.
using ContourSink = std::function<void(double level, const GridSegment& segment)>;

// Traces the cells i = 1, 2, … while i ≤ DataX / StepX − 1 (outer) and
// j = 1, 2, … while j ≤ DataY / StepY − 1 (inner), each at the levels in
// their order, and hands on the segments in that order. Levels outside a
// cell's corner values are skipped: they cannot cross it.
void traceContours(const ValueGrid& grid, const GridSampling& sampling, const ContourLevels& levels,
    double tieOffset, const ContourSink& sink);

} // namespace kvx
