// Where each figure of a layout is drawn and what its plot data file gets.
#include "overview/FigureTargets.h"

#include "grid/ValueGrid.h"

namespace kvx {
namespace {

// The one-figure layout's two half-size figures lie this far above and
// below the middle of their surface.
double halfShift(const ValueGrid& grid)
{
    return static_cast<double>(grid.ExtentLow) / 2;
}

// The figure's surface, placed and written as its layout has it: the
// one-figure layout's only surface at half size, shifted by `shift` (up
// for the wireframe, down for the map); the two-figure layout's `picture`;
// the six-figure layout's picture `at.figure`, never written.
FigureTarget layoutTarget(
    const LayoutFigure& at, FigureWindows& windows, SegmentSink* sink, int picture, double shift)
{
    FigureTarget target;
    switch (at.layout) {
    case Layout::OneFigure:
        target.surface = &windows.surface(FigureWindow::SingleFig, 1);
        target.halfSize = true;
        target.halfShift = shift;
        target.sink = sink;
        break;
    case Layout::TwoFigures:
        target.surface = &windows.surface(FigureWindow::DoubleFigs, picture);
        target.sink = sink;
        break;
    case Layout::SixFigures:
        target.surface = &windows.surface(FigureWindow::SixFigs, at.figure);
        break;
    case Layout::None:
        break;
    }
    return target;
}

} // namespace

FigureTarget wireframeTarget(
    const LayoutFigure& at, FigureWindows& windows, const ValueGrid& grid, SegmentSink* sink)
{
    return layoutTarget(at, windows, sink, 1, halfShift(grid));
}

ContourMapOptions contourMapOptions(
    const LayoutFigure& at, FigureWindows& windows, const ValueGrid& grid, SegmentSink* sink)
{
    ContourMapOptions options;
    options.target = layoutTarget(at, windows, sink, 2, -halfShift(grid));
    if (at.layout == Layout::OneFigure) {
        options.sinkTakesFrame = true;
    } else if (at.layout == Layout::TwoFigures) {
        options.sinkTakesFrame = at.dimension == Dimension::View3D;
        options.copiesOfLines = 2;
    }
    return options;
}

} // namespace kvx
