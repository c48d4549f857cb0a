// The contour map of one figure: a green frame around the sampled grid and
// the contour lines, on the ground plane of the view, drawn and written.
#pragma once

#include "contour/TraceContours.h"
#include "model/FigureTarget.h"

namespace kvx {

struct ValueGrid;
struct GridProjection;

struct ContourMapOptions {
    FigureTarget target; // no surface draws nothing
    double spacing = 0.0; // between neighbouring levels
    bool sinkTakesFrame = false; // the frame's four edges go to the sink too
    int copiesOfLines = 1; // records the sink gets of each contour segment
    bool frameOnly = false; // the frame without the contour lines
};

// Draws the map on the target: a green frame around the sampled grid, to
// its last sampled column and row, then the contour lines at every level on
// the ground plane of the view. The run has checked the grid's values, the
// step sizes and the number of levels.
void DrawContourMap(const ContourMapOptions& options, const ValueGrid& grid, const GridProjection& view);

} // namespace kvx
