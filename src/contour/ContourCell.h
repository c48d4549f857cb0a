// One grid cell traced at one level: the tie rule, the crossings on its
// edges and the saddle rule.
#pragma once

#include <array>

namespace kvx {

// A place in grid coordinates.
struct GridPosition {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const GridPosition&, const GridPosition&) = default;
};

struct GridSegment {
    GridPosition from;
    GridPosition to;
    friend bool operator==(const GridSegment&, const GridSegment&) = default;
};

// A cell of the sampled grid: corners 1 to 4 counter-clockwise from the
// lower left, (left, bottom), (right, bottom), (right, top), (left, top).
struct ContourCell {
    double left = 0.0; // X(i)
    double right = 0.0; // X(i + 1)
    double bottom = 0.0; // Y(j)
    double top = 0.0; // Y(j + 1)
    double stepX = 1.0;
    double stepY = 1.0;
    std::array<double, 4> z{}; // the values at corners 1 to 4
};

// No, one or two segments, in drawing order.
struct CellSegments {
    int count = 0;
    std::array<GridSegment, 2> segments{};
};

// The segments of the level's contour in the cell. A corner on the level
// counts as lying tieOffset below it.
[[nodiscard]] CellSegments traceCell(const ContourCell& cell, double level, double tieOffset);

} // namespace kvx
