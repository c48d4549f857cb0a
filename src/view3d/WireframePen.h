// Where wireframe segments go: the layout's surface and, while the run
// writes plot data, its plot data file.
#pragma once

#include "model/FigureWindows.h"
#include "view3d/ViewProjection.h"

namespace kvx {

class FigureSurface;
struct OverviewRun;
struct ValueGrid;

class WireframePen {
public:
    // The surface of the layout (SingleFig Picture1, DoubleFigs Picture1, or
    // SixFigs Picture run.FigureNumber); none when no layout is selected.
    WireframePen(Layout layout, const ValueGrid& grid, OverviewRun& run, FigureWindows& windows);

    [[nodiscard]] bool draws() const { return m_surface != nullptr; }

    // Draws the segment from a to b, given in view coordinates (v pointing
    // up), in blue; writes it where the layout writes and the run is writing.
    void segment(ProjectedPoint a, ProjectedPoint b);

private:
    Layout m_layout;
    double m_extentLow;
    OverviewRun& m_run;
    FigureSurface* m_surface = nullptr;
};

} // namespace kvx
