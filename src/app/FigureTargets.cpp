// Where each figure of a layout is drawn and what its plot data file gets.
#include "app/FigureTargets.h"

#include "data/ValueGrid.h"
#include "model/FormModel.h"

namespace kvx {
namespace {

// The one-figure layout's two half-size figures lie this far above and
// below the middle of their surface.
double halfShift(const ValueGrid& grid)
{
    // Half of the grid's low extent: an ExtentLow of 40 gives a shift of 20.
    return static_cast<double>(grid.ExtentLow) / 2;
}

} // namespace

// The buttons are tested in the order one, two, six figures, so the first one selected decides;
// with none selected the layout is None and nothing is drawn.
Layout selectedLayout(const FormModel& form)
{
    if (form.isSelected(OptionButton::OneFigure)) {
        return Layout::OneFigure;
    }
    if (form.isSelected(OptionButton::TwoFigures)) {
        return Layout::TwoFigures;
    }
    if (form.isSelected(OptionButton::SixFigures)) {
        return Layout::SixFigures;
    }
    return Layout::None;
}

// The plot data sink is passed on only for the one- and two-figure layouts, so six-figure
// wireframes write no lines. None leaves a default target with no surface set.
FigureTarget wireframeTarget(
    const LayoutFigure& at, FigureWindows& windows, const ValueGrid& grid, SegmentSink* sink)
{
    FigureTarget target;
    switch (at.layout) {
    case Layout::OneFigure:
        target.surface = &windows.surface(FigureWindow::SingleFig, 1);
        target.halfSize = true;
        target.halfShift = halfShift(grid);
        target.sink = sink;
        break;
    case Layout::TwoFigures:
        target.surface = &windows.surface(FigureWindow::DoubleFigs, 1);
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

// The contour map mirrors the wireframe's target. In the one-figure layout it takes the negative
// shift, opposite the wireframe's positive one. The sink always takes the frame in the one-figure
// layout but only for a 3D view in the two-figure layout, which also asks for two copies of the
// lines. Six figures get no sink.
ContourMapOptions contourMapOptions(
    const LayoutFigure& at, FigureWindows& windows, const ValueGrid& grid, SegmentSink* sink)
{
    ContourMapOptions options;
    FigureTarget& target = options.target;
    switch (at.layout) {
    case Layout::OneFigure:
        target.surface = &windows.surface(FigureWindow::SingleFig, 1);
        target.halfSize = true;
        target.halfShift = -halfShift(grid);
        target.sink = sink;
        options.sinkTakesFrame = true;
        break;
    case Layout::TwoFigures:
        target.surface = &windows.surface(FigureWindow::DoubleFigs, 2);
        target.sink = sink;
        options.sinkTakesFrame = at.dimension == Dimension::View3D;
        options.copiesOfLines = 2;
        break;
    case Layout::SixFigures:
        target.surface = &windows.surface(FigureWindow::SixFigs, at.figure);
        break;
    case Layout::None:
        break;
    }
    return options;
}

} // namespace kvx
