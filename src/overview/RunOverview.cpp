// The Overview command.
#include "overview/RunOverview.h"

#include "export/AtomicFile.h"
#include "export/PlotDataFile.h"
#include "export/PlotterParameterFile.h"
#include "grid/ValueGrid.h"
#include "model/FigureTarget.h"
#include "model/FigureWindows.h"
#include "overview/FigureTargets.h"
#include "overview/GridLoading.h"
#include "overview/WireframeAndMap.h"
#include "text/NumberText.h"
#include "view3d/ComputeVisibility.h"
#include "view3d/GridProjection.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace kvx {
namespace {

// Sets the busy pointer for the life of a run, whatever way it ends.
class BusyScope {
public:
    explicit BusyScope(BusyIndicator* busy)
        : m_busy(busy)
    {
        if (m_busy != nullptr) {
            m_busy->setBusy(true);
        }
    }
    ~BusyScope() { release(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    void release()
    {
        if (m_busy != nullptr) {
            m_busy->setBusy(false);
            m_busy = nullptr;
        }
    }

private:
    BusyIndicator* m_busy;
};

// One run's drawing and writing of the prepared grid.
class OverviewRunner {
public:
    OverviewRunner(const OverviewRequest& request, const ValueGrid& grid, FigureWindows& windows)
        : m_request(request)
        , m_settings(request.view)
        , m_grid(grid)
        , m_view(startProjection(grid, request.view))
        , m_windows(windows)
        , m_contour2D(request.view.dimension == Dimension::Contour2D)
    {
    }
    OverviewRunner(const OverviewRunner&) = delete;
    OverviewRunner& operator=(const OverviewRunner&) = delete;

    void oneFigure();
    void twoFigures();
    void sixFigures();
    [[nodiscard]] OverviewOutcome outcome() const;

private:
    void prepareSurfaces(FigureWindow window, int count);
    void wireframeFigure(int figure, double factor, Layout layout);
    void contourFigure(int figure, double multiplier, Layout layout);
    // The open plot data file, or none while the run does not write.
    [[nodiscard]] SegmentSink* sink() { return m_plotData.get(); }
    // Refuses every file of the run that could not be written, before any
    // of them replaces its old file.
    void checkTargets(std::initializer_list<const char*> extensions);
    void startGroup(const char* extension, const std::string& secondLine, const std::string& thirdLine);
    void endGroup(const char* extension);
    void fail(const std::string& message);
    void warn(const std::string& warning);

    [[nodiscard]] bool writes() const { return m_request.writes; }

    const OverviewRequest& m_request;
    const FigureSettings& m_settings;
    const ValueGrid& m_grid;
    GridProjection m_view;
    Visibility m_visibility;
    FigureWindows& m_windows;
    bool m_contour2D;
    // Open while the run writes a group; closed and removed, if unfinished,
    // however the run ends.
    std::unique_ptr<PlotDataFile> m_plotData;
    bool m_writingStopped = false;
    std::string m_failure;
    std::string m_warnings;
    std::vector<std::string> m_written;
    std::vector<std::int64_t> m_lineCounts;
};

void OverviewRunner::fail(const std::string& message)
{
    // The first failure stops all further writing; the figures still show.
    if (m_failure.empty()) {
        m_failure = message;
    }
    m_writingStopped = true;
}

void OverviewRunner::warn(const std::string& warning)
{
    if (!warning.empty() && m_warnings.empty()) {
        m_warnings = warning;
    }
}

// A grid wider than 128 columns gets a system as much larger than the
// (−100, −100)–(100, 100) of the grids of 65 to 128 columns as its extent is
// than theirs at 128 (67), so that every grid is drawn whole; for this
// drawing only, so that a smaller grid afterwards is drawn as it always was.
void OverviewRunner::prepareSurfaces(FigureWindow window, int count)
{
    const double dataX = m_request.data.source.dataX;
    const bool rescale = dataX > 64 && dataX < 129;
    const bool fit = dataX >= 129;
    constexpr double kExtentOf128 = 67;
    const double e = 100 * (static_cast<double>(m_grid.ExtentHigh) / kExtentOf128);
    for (int picture = 1; picture <= count; ++picture) {
        FigureSurface& surface = m_windows.surface(window, picture);
        if (rescale) {
            surface.ScaleSurface(-100, -100, 100, 100);
        }
        surface.ClearSurface();
        if (fit) {
            surface.FitSurface(-e, -e, e, e);
        }
    }
}

// The height factor of this figure is a value of its own: the form keeps
// the one the user typed.
void OverviewRunner::wireframeFigure(int figure, double factor, Layout layout)
{
    const FigureTarget target
        = wireframeTarget({layout, figure, m_settings.dimension}, m_windows, m_grid, sink());
    drawWireframeFigure(m_grid, m_settings, factor, target, m_view, m_visibility);
}

void OverviewRunner::contourFigure(int figure, double multiplier, Layout layout)
{
    const ContourMapOptions options
        = contourMapOptions({layout, figure, m_settings.dimension}, m_windows, m_grid, sink());
    drawContourFigure(m_grid, m_settings, multiplier, options, m_view);
}

void OverviewRunner::checkTargets(std::initializer_list<const char*> extensions)
{
    if (!writes()) {
        return;
    }
    for (const char* extension : extensions) {
        if (const Result<void> writable = AtomicFile::checkTarget(m_request.outputStem + extension);
            !writable) {
            fail(writable.error());
            return;
        }
    }
}

void OverviewRunner::startGroup(
    const char* extension, const std::string& secondLine, const std::string& thirdLine)
{
    if (!writes() || m_writingStopped) {
        return;
    }
    const std::string path = m_request.outputStem + extension;
    Result<OpenedPlotDataFile> opened = PlotDataFile::open(
        path, plotDataHeaderLine(m_grid.ExtentLowText, m_grid.ExtentHighText), secondLine, thirdLine);
    if (!opened) {
        fail(opened.error());
        return;
    }
    warn(opened->warning);
    m_plotData = std::move(opened->file);
}

// The plot data file and its parameter file replace the old pair only when
// both are complete, so a failure leaves the pair as it was.
void OverviewRunner::endGroup(const char* extension)
{
    if (!m_plotData) {
        return;
    }
    const std::unique_ptr<PlotDataFile> file = std::move(m_plotData);
    if (const Result<void> finished = file->finish(); !finished) {
        fail(finished.error());
        return;
    }
    const std::string path = m_request.outputStem + extension;
    Result<PreparedPlotterParameterFile> parameters = preparePlotterParameterFile(
        path, {file->path(), file->lineCount(), m_request.legendX, m_request.legendY}, m_grid);
    if (!parameters) {
        fail(parameters.error());
        return;
    }
    if (const Result<void> placed = file->replace(); !placed) {
        fail(placed.error());
        return;
    }
    m_written.push_back(file->path());
    m_lineCounts.push_back(file->lineCount());
    if (!parameters->file.replace()) {
        fail(parameters->file.error());
        return;
    }
    warn(parameters->warning);
    m_written.push_back(path);
}

void OverviewRunner::oneFigure()
{
    checkTargets({".xyb", ".qvb"});
    prepareSurfaces(FigureWindow::SingleFig, 1);
    startGroup(".xyb", {}, {});
    contourFigure(1, 1, Layout::OneFigure);
    wireframeFigure(1, 1, Layout::OneFigure);
    endGroup(".qvb");
    m_windows.show(FigureWindow::SingleFig);
}

void OverviewRunner::twoFigures()
{
    if (m_contour2D) {
        checkTargets({".xy", ".qvc"}); // the plain contour view writes no wireframe
    } else {
        checkTargets({".xyc", ".qvc", ".xya", ".qva"});
    }
    prepareSurfaces(FigureWindow::DoubleFigs, 2);
    if (m_contour2D) {
        startGroup(".xy", m_request.plotLegendX, m_request.plotLegendY);
    } else {
        startGroup(".xyc", {}, {});
    }
    contourFigure(1, 1, Layout::TwoFigures);
    endGroup(".qvc");
    // The button leaves the left surface empty for the plain contour view.
    const bool wireframe = m_request.mode == OverviewMode::OverviewDrawOnly || !m_contour2D;
    if (wireframe) {
        startGroup(".xya", {}, {});
        wireframeFigure(1, 1, Layout::TwoFigures);
    }
    m_windows.show(FigureWindow::DoubleFigs);
    if (wireframe) {
        endGroup(".qva");
    }
}

void OverviewRunner::sixFigures()
{
    prepareSurfaces(FigureWindow::SixFigs, 6);
    wireframeFigure(1, 1, Layout::SixFigures);
    wireframeFigure(2, 5, Layout::SixFigures);
    wireframeFigure(3, 10, Layout::SixFigures);
    contourFigure(4, 1, Layout::SixFigures);
    contourFigure(5, 2, Layout::SixFigures);
    contourFigure(6, 4, Layout::SixFigures);
    m_windows.show(FigureWindow::SixFigs);
}

OverviewOutcome OverviewRunner::outcome() const
{
    OverviewOutcome result;
    result.ok = true;
    result.writtenFiles = m_written;
    result.lineCounts = m_lineCounts;
    if (!m_failure.empty()) {
        result.message = m_failure;
        result.writeFailed = true;
    } else if (!m_warnings.empty()) {
        result.message = m_warnings;
    } else if (!m_written.empty()) {
        result.message = "Wrote " + std::to_string(m_written.size()) + " files: " + m_written.front();
        for (std::size_t k = 1; k < m_written.size(); ++k) {
            result.message += ", " + m_written[k];
        }
    }
    return result;
}

// The labels of the window a run draws; a window it does not draw keeps
// the labels of its own figures, unless the run has just created it.
void setLabels(const std::string& fileName, const ValueGrid& grid, Layout layout, FigureWindows& windows)
{
    const bool single = layout == Layout::OneFigure || !windows.exists(FigureWindow::SingleFig);
    const bool twin = layout == Layout::TwoFigures || !windows.exists(FigureWindow::DoubleFigs);
    const std::string maxI = numberText(static_cast<double>(grid.MaxI));
    const std::string maxJ = numberText(static_cast<double>(grid.MaxJ));
    const std::string maxValue = numberText(grid.MaxValue);
    if (single) {
        windows.setLabel(FigureWindow::SingleFig, "Label1", fileName);
        windows.setLabel(FigureWindow::SingleFig, "Label3", maxI);
        windows.setLabel(FigureWindow::SingleFig, "Label5", maxJ);
        windows.setLabel(FigureWindow::SingleFig, "Label7", maxValue);
    }
    if (twin) {
        windows.setLabel(FigureWindow::DoubleFigs, "Label1", fileName);
        windows.setLabel(FigureWindow::DoubleFigs, "Label2", maxI);
        windows.setLabel(FigureWindow::DoubleFigs, "Label3", maxJ);
        windows.setLabel(FigureWindow::DoubleFigs, "Label6", maxValue);
    }
}

} // namespace

OverviewOutcome RunOverview(const OverviewRequest& request, FigureWindows& windows, BusyIndicator* busy)
{
    BusyScope busyScope(busy);
    Result<ValueGrid> loaded = loadGrid(request.data);
    if (!loaded) {
        OverviewOutcome refused;
        refused.message = std::move(loaded.error());
        return refused;
    }
    const ValueGrid& grid = *loaded;
    OverviewOutcome result;
    {
        OverviewRunner runner(request, grid, windows);
        switch (request.layout) {
        case Layout::OneFigure:
            runner.oneFigure();
            break;
        case Layout::TwoFigures:
            runner.twoFigures();
            break;
        case Layout::SixFigures:
            runner.sixFigures();
            break;
        case Layout::None:
            break;
        }
        result = runner.outcome();
    }
    busyScope.release();
    setLabels(request.inputText, grid, request.layout, windows);
    result.maxI = grid.MaxI;
    result.maxJ = grid.MaxJ;
    result.maxValue = grid.MaxValue;
    return result;
}

} // namespace kvx
