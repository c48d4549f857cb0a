// Where wireframe segments go: the layout's surface and the plot data file.
#include "view3d/WireframePen.h"

#include "data/ValueGrid.h"
#include "export/OverviewRun.h"
#include "export/PlotDataFile.h"
#include "model/FigureSurface.h"

namespace kvx {

WireframePen::WireframePen(Layout layout, const ValueGrid& grid, OverviewRun& run, FigureWindows& windows)
    : m_layout(layout)
    , m_extentLow(static_cast<double>(grid.ExtentLow))
    , m_run(run)
{
    switch (layout) {
    case Layout::OneFigure:
        m_surface = &windows.surface(FigureWindow::SingleFig, 1);
        break;
    case Layout::TwoFigures:
        m_surface = &windows.surface(FigureWindow::DoubleFigs, 1);
        break;
    case Layout::SixFigures:
        m_surface = &windows.surface(FigureWindow::SixFigs, run.FigureNumber);
        break;
    case Layout::None:
        break;
    }
}

void WireframePen::segment(ProjectedPoint a, ProjectedPoint b)
{
    if (m_surface == nullptr) {
        return;
    }
    // Plot coordinates, q pointing up: the one-figure layout puts a
    // half-size wireframe into the lower half of its surface.
    double p1 = a.u;
    double q1 = a.v;
    double p2 = b.u;
    double q2 = b.v;
    if (m_layout == Layout::OneFigure) {
        p1 = a.u / 2;
        q1 = m_extentLow / 2 + a.v / 2;
        p2 = b.u / 2;
        q2 = m_extentLow / 2 + b.v / 2;
    }
    // The surface's y axis grows downwards.
    m_surface->DrawLine(static_cast<float>(p1), static_cast<float>(-q1), static_cast<float>(p2),
        static_cast<float>(-q2), kBlue);
    if (m_run.WritesPlotData && m_layout != Layout::SixFigures) {
        WriteSegmentRecord(m_run, p1, q1, p2, q2);
    }
}

} // namespace kvx
