// The contour map of one figure: a green frame around the sampled grid and
// the contour lines, on the ground plane of the view, drawn and written.
#pragma once

#include "model/FigureWindows.h"

namespace kvx {

struct OverviewRun;
struct ParameterSet;
struct ValueGrid;
struct ViewProjection;

// The Dimension option in force, tested "3D View", "2D Contour".
enum class Dimension { None, View3D, Contour2D };

struct ContourMapOptions {
    Layout layout = Layout::None;
    Dimension dimension = Dimension::None;
};

// Draws the map on the layout's surface: SingleFig picture 1 at half size
// in the upper half, DoubleFigs picture 2, or SixFigs picture FigureNumber
// (4 to 6). Reads ContourSpacing, RemainderX and RemainderY of the run.
// While run.WritesPlotData, appends the frame (one figure, or two figures
// with "3D View") and every contour segment (once with one figure, twice
// with two, never with six) to the open plot data file. Layout::None draws
// nothing. The run has checked the grid's values, the step sizes and the
// number of levels.
void DrawContourMap(const ContourMapOptions& options, const ValueGrid& grid, const ParameterSet& parameters,
    const ViewProjection& view, OverviewRun& run, FigureWindows& windows);

} // namespace kvx
