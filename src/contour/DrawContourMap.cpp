// The contour map of one figure: frame and contour lines, drawn and written.
#include "contour/DrawContourMap.h"

#include "contour/ContourLevels.h"
#include "contour/TraceContours.h"
#include "data/ValueGrid.h"
#include "export/OverviewRun.h"
#include "export/PlotDataFile.h"
#include "model/FigureSurface.h"
#include "model/ParameterSet.h"
#include "view3d/ViewProjection.h"

#include <cassert>

namespace kvx {
namespace {

// A place in plot coordinates, q pointing up.
struct PlotPoint {
    double p = 0.0;
    double q = 0.0;
};

// Where the map goes and how often its lines are written.
struct MapTarget {
    FigureSurface* surface = nullptr;
    bool halfSize = false; // the single-figure layout's upper half
    double extentLow = 0.0;
    bool writesFrame = false;
    int segmentWrites = 0; // records per contour segment
};

MapTarget mapTarget(
    const ContourMapOptions& options, const ValueGrid& grid, const OverviewRun& run, FigureWindows& windows)
{
    MapTarget target;
    target.extentLow = static_cast<double>(grid.ExtentLow);
    switch (options.layout) {
    case Layout::OneFigure:
        target.surface = &windows.surface(FigureWindow::SingleFig, 1);
        target.halfSize = true;
        target.writesFrame = run.WritesPlotData;
        target.segmentWrites = run.WritesPlotData ? 1 : 0;
        break;
    case Layout::TwoFigures:
        target.surface = &windows.surface(FigureWindow::DoubleFigs, 2);
        // The map of "2D Contour" stands alone in its file, without frame.
        target.writesFrame = run.WritesPlotData && options.dimension == Dimension::View3D;
        target.segmentWrites = run.WritesPlotData ? 2 : 0;
        break;
    case Layout::SixFigures:
        assert(run.FigureNumber >= 4 && run.FigureNumber <= 6);
        target.surface = &windows.surface(FigureWindow::SixFigs, run.FigureNumber);
        break;
    case Layout::None:
        break;
    }
    return target;
}

// The ground-plane place of a grid position, put where the layout has it.
PlotPoint place(const MapTarget& target, const ViewProjection& view, const GridPosition& at)
{
    const ProjectedPoint uv = ProjectPoint(view, at.x, at.y, view.BaseLevel);
    if (target.halfSize) {
        return {uv.u / 2, uv.v / 2 - target.extentLow / 2};
    }
    return {uv.u, uv.v};
}

// Draws at (p, −q), the surface's y axis pointing down, and writes (p, q).
void drawSegment(const MapTarget& target, const ViewProjection& view, OverviewRun& run,
    const GridSegment& segment, Rgb colour, int writes)
{
    const PlotPoint a = place(target, view, segment.from);
    const PlotPoint b = place(target, view, segment.to);
    target.surface->DrawLine(static_cast<float>(a.p), static_cast<float>(-a.q), static_cast<float>(b.p),
        static_cast<float>(-b.q), colour);
    for (int n = 0; n < writes; ++n) {
        WriteSegmentRecord(run, a.p, a.q, b.p, b.q);
    }
}

// Edges A–B, C–D, A–C, B–D around the sampled grid, A at the origin and D
// at the last sampled column and row.
void drawFrame(
    const MapTarget& target, const ParameterSet& parameters, const ViewProjection& view, OverviewRun& run)
{
    const double xTop = (parameters.DataX - 1) - static_cast<double>(run.RemainderX);
    const double yTop = (parameters.DataY - 1) - static_cast<double>(run.RemainderY);
    const GridPosition a{0, 0};
    const GridPosition b{0, yTop};
    const GridPosition c{xTop, 0};
    const GridPosition d{xTop, yTop};
    const int writes = target.writesFrame ? 1 : 0;
    for (const GridSegment& edge :
        {GridSegment{a, b}, GridSegment{c, d}, GridSegment{a, c}, GridSegment{b, d}}) {
        drawSegment(target, view, run, edge, kGreen, writes);
    }
}

// Level 0 is drawn in the surface's white, so it shows only in the file.
Rgb levelColour(double level)
{
    if (level > 0.0) {
        return kMagenta;
    }
    return level < 0.0 ? kGreen : kWhite;
}

} // namespace

void DrawContourMap(const ContourMapOptions& options, const ValueGrid& grid, const ParameterSet& parameters,
    const ViewProjection& view, OverviewRun& run, FigureWindows& windows)
{
    const double tieOffset = TieOffset(grid);
    const MapTarget target = mapTarget(options, grid, run, windows);
    if (target.surface == nullptr) {
        return;
    }
    drawFrame(target, parameters, view, run);
    const ContourLevels levels(grid.PositiveLevelCount, grid.NegativeLevelCount, run.ContourSpacing);
    traceContours(grid, parameters, levels, tieOffset, [&](double level, const GridSegment& segment) {
        drawSegment(target, view, run, segment, levelColour(level), target.segmentWrites);
    });
}

} // namespace kvx
