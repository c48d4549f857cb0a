// The structure drawn over the field: a second input on the field's grid
// (a permittivity, say), loaded as the field is, and its outline, traced
// once in grid coordinates and projected onto the picture's ground plane.
#pragma once

#include "contour/ContourCell.h"
#include "grid/ValueGrid.h"
#include "text/Result.h"
#include "view3d/GridProjection.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kvx {

struct GridRequest;

// A structure of at most this many distinct values is outlined at every
// boundary between them; one of more needs levels.
inline constexpr std::size_t kMostStructureValues = 64;

// The structure's input text and, when it has too many values for every
// boundary, the levels its outline is traced at.
struct StructureChoice {
    std::string inputText;
    std::vector<double> levels; // empty: every boundary between values
    friend bool operator==(const StructureChoice&, const StructureChoice&) = default;
};

// Segments in the grid coordinates of the sampled grid they were traced
// on (X, Y of its ValueGrid): the same for every view of it.
struct StructureOutline {
    std::vector<GridSegment> segments;
};

// The structure's values at the field's points: `inputText` read as real
// values through the field's data step (its Data X, Data Y, steps and
// crop), never normalized nor in decibels. An array plane of another shape
// than the field's is refused naming both.
[[nodiscard]] Result<ValueGrid> loadStructureGrid(const GridRequest& field, const std::string& inputText);

// The outline of a structure grid. Without levels: between every two
// neighbouring sampled points of different values, the edge their cells
// share (each cell reaching halfway to its neighbours, kept within the
// grid), refused when the grid holds more than kMostStructureValues
// values. With levels: the contour lines at them, cell by cell.
[[nodiscard]] Result<StructureOutline> traceStructureOutline(
    const ValueGrid& structure, const std::vector<double>& levels);

// The outline on the ground plane of `view`, two points a segment: the
// map and the wireframe's ground plane are both drawn from it.
[[nodiscard]] std::vector<ProjectedPoint> projectStructureOutline(
    const StructureOutline& outline, const GridProjection& view);

// "1.5,2,4" as levels; the failure says which item is not a number.
[[nodiscard]] Result<std::vector<double>> parseStructureLevels(const std::string& text);

} // namespace kvx
