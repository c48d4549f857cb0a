// Where each figure of a layout is drawn and what its plot data file gets:
// the layout's rules in one place, decided once per figure.
#pragma once

#include "contour/DrawContourMap.h"
#include "model/FigureTarget.h"
#include "model/FigureWindows.h"

namespace kvx {

struct ValueGrid;

// The Dimension option in force, tested "3D View", "2D Contour".
enum class Dimension { None, View3D, Contour2D };

struct LayoutFigure {
    Layout layout = Layout::None;
    int figure = 1; // the six-figure layout's picture
    Dimension dimension = Dimension::None;
};

// The wireframe: SingleFig Picture1 at half size in the lower half,
// DoubleFigs Picture1, or SixFigs Picture `figure`, which writes nothing.
[[nodiscard]] FigureTarget wireframeTarget(
    const LayoutFigure& at, FigureWindows& windows, const ValueGrid& grid, SegmentSink* sink);

// The contour map, its spacing left to the caller: SingleFig
// Picture1 at half size in the upper half with its frame written; DoubleFigs
// Picture2 with every line written twice and the frame only with "3D View"
// (the "2D Contour" map stands alone in its file); or SixFigs Picture
// `figure`, which writes nothing.
[[nodiscard]] ContourMapOptions contourMapOptions(
    const LayoutFigure& at, FigureWindows& windows, const ValueGrid& grid, SegmentSink* sink);

} // namespace kvx
