// The contour map of one figure: frame and contour lines, drawn and written.
#include "contour/DrawContourMap.h"

#include "contour/ContourLevels.h"
#include "contour/TraceContours.h"
#include "grid/ValueGrid.h"
#include "view3d/GridProjection.h"

namespace kvx {
namespace {

// Draws the segment's ground-plane places on the target and hands them to
// its sink `copies` times.
void drawSegment(const FigureTarget& target, const GridProjection& view, const GridSegment& segment,
    Rgb colour, int copies)
{
    const ProjectedPoint from = ProjectPoint(view, segment.from.x, segment.from.y, view.BaseLevel);
    const ProjectedPoint to = ProjectPoint(view, segment.to.x, segment.to.y, view.BaseLevel);
    const PlotPoint a = target.place(from.u, from.v);
    const PlotPoint b = target.place(to.u, to.v);
    target.draw(a, b, colour);
    if (target.sink == nullptr) {
        return;
    }
    for (int n = 0; n < copies; ++n) {
        target.sink->segment(a.p, a.q, b.p, b.q);
    }
}

// Edges A–B, C–D, A–C, B–D around the sampled grid, A at the origin and D
// at the last sampled column and row.
void drawFrame(const ContourMapOptions& options, const ValueGrid& grid, const GridProjection& view)
{
    const double xTop = (grid.DataX - 1) - static_cast<double>(grid.RemainderX);
    const double yTop = (grid.DataY - 1) - static_cast<double>(grid.RemainderY);
    const GridPosition a{0, 0};
    const GridPosition b{0, yTop};
    const GridPosition c{xTop, 0};
    const GridPosition d{xTop, yTop};
    const int copies = options.sinkTakesFrame ? 1 : 0;
    for (const GridSegment& edge :
        {GridSegment{a, b}, GridSegment{c, d}, GridSegment{a, c}, GridSegment{b, d}}) {
        drawSegment(options.target, view, edge, kGreen, copies);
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

void DrawContourMap(const ContourMapOptions& options, const ValueGrid& grid, const GridProjection& view)
{
    const double tieOffset = TieOffset(grid);
    if (options.target.surface == nullptr) {
        return;
    }
    drawFrame(options, grid, view);
    if (options.frameOnly) {
        return;
    }
    const ContourLevels levels(grid.PositiveLevelCount, grid.NegativeLevelCount, options.spacing);
    traceContours(grid, levels, tieOffset, [&](double level, const GridSegment& segment) {
        drawSegment(options.target, view, segment, levelColour(level), options.copiesOfLines);
    });
}

} // namespace kvx
