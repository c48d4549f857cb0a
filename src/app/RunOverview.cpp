// The Overview command.
#include "app/RunOverview.h"

#include "app/FigureTargets.h"
#include "app/GridLoading.h"
#include "app/ViewFigures.h"
#include "export/AtomicFile.h"
#include "export/PlotDataFile.h"
#include "export/PlotterParameterFile.h"
#include "form/FormModel.h"
#include "model/FigureTarget.h"
#include "model/FigureWindows.h"
#include "text/NumberText.h"

#include <initializer_list>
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

// One run's drawing and writing, over the session's records.
class OverviewRunner {
public:
    OverviewRunner(OverviewMode mode, const FormModel& form, const ViewSettings& settings,
        OverviewSession& session, FigureWindows& windows)
        : m_mode(mode)
        , m_form(form)
        , m_p(form.parameters())
        , m_settings(settings)
        , m_session(session)
        , m_run(session.run)
        , m_windows(windows)
        , m_writes(mode == OverviewMode::OverviewWithOutput && form.isChecked(CheckBox::Write))
        , m_contour2D(form.isSelected(OptionButton::Contour2D))
    {
    }
    ~OverviewRunner()
    {
        // Never leave a plot data file open, however the run ended.
        m_run.PlotData.reset();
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
    [[nodiscard]] SegmentSink* sink() { return m_run.PlotData.get(); }
    // Refuses every file of the run that could not be written, before any
    // of them replaces its old file.
    void checkTargets(std::initializer_list<const char*> extensions);
    void startGroup(const char* extension, const std::string& secondLine, const std::string& thirdLine);
    void endGroup(const char* extension);
    void fail(const std::string& message);
    void warn(const std::string& warning);

    OverviewMode m_mode;
    const FormModel& m_form;
    const ParameterSet& m_p;
    const ViewSettings& m_settings;
    OverviewSession& m_session;
    OverviewRun& m_run;
    FigureWindows& m_windows;
    bool m_writes;
    bool m_contour2D;
    bool m_writingStopped = false;
    std::string m_failure;
    std::string m_warnings;
    std::vector<std::string> m_written;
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
    const bool rescale = m_p.DataX > 64 && m_p.DataX < 129;
    const bool fit = m_p.DataX >= 129;
    constexpr double kExtentOf128 = 67;
    const double e = 100 * (static_cast<double>(m_session.grid.ExtentHigh) / kExtentOf128);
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
        = wireframeTarget({layout, figure, m_settings.dimension}, m_windows, m_session.grid, sink());
    drawWireframeFigure(m_session.grid, m_settings, factor, target, m_session.view, m_session.visibility);
}

void OverviewRunner::contourFigure(int figure, double multiplier, Layout layout)
{
    const ContourMapOptions options
        = contourMapOptions({layout, figure, m_settings.dimension}, m_windows, m_session.grid, sink());
    drawContourFigure(m_session.grid, m_settings, multiplier, options, m_session.view);
}

void OverviewRunner::checkTargets(std::initializer_list<const char*> extensions)
{
    if (!m_writes) {
        return;
    }
    for (const char* extension : extensions) {
        const std::string refused
            = AtomicFile::checkTarget(m_form.text(TextField::OutputFileName) + extension);
        if (!refused.empty()) {
            fail(refused);
            return;
        }
    }
}

void OverviewRunner::startGroup(
    const char* extension, const std::string& secondLine, const std::string& thirdLine)
{
    if (!m_writes || m_writingStopped) {
        return;
    }
    const std::string path = m_form.text(TextField::OutputFileName) + extension;
    OpenedPlotDataFile opened = PlotDataFile::open(path,
        plotDataHeaderLine(m_session.grid.ExtentLowText, m_session.grid.ExtentHighText), secondLine,
        thirdLine);
    if (!opened.outcome.ok) {
        fail(opened.outcome.message);
        return;
    }
    warn(opened.outcome.warning);
    m_run.PlotData = std::move(opened.file);
    m_run.SegmentCount = 0;
}

// The plot data file and its parameter file replace the old pair only when
// both are complete, so a failure leaves the pair as it was.
void OverviewRunner::endGroup(const char* extension)
{
    if (!m_run.PlotData) {
        return;
    }
    const std::unique_ptr<PlotDataFile> file = std::move(m_run.PlotData);
    m_run.SegmentCount = file->lineCount();
    const WriteOutcome finished = file->finish();
    if (!finished.ok) {
        fail(finished.message);
        return;
    }
    const std::string path = m_form.text(TextField::OutputFileName) + extension;
    PreparedPlotterParameterFile parameters = preparePlotterParameterFile(
        path, {file->path(), file->lineCount(), m_p.LegendX, m_p.LegendY}, m_session.grid);
    if (!parameters.outcome.ok) {
        fail(parameters.outcome.message);
        return;
    }
    const WriteOutcome placed = file->replace();
    if (!placed.ok) {
        fail(placed.message);
        return;
    }
    m_written.push_back(file->path());
    if (!parameters.file.replace()) {
        fail(parameters.file.error());
        return;
    }
    warn(parameters.outcome.warning);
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
        startGroup(".xy", m_p.PlotLegendX, m_p.PlotLegendY);
    } else {
        startGroup(".xyc", {}, {});
    }
    contourFigure(1, 1, Layout::TwoFigures);
    endGroup(".qvc");
    // The button leaves the left surface empty for the plain contour view.
    const bool wireframe = m_mode == OverviewMode::OverviewDrawOnly || !m_contour2D;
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
void setLabels(FormModel& form, const ValueGrid& grid, Layout layout, FigureWindows& windows)
{
    const bool single = layout == Layout::OneFigure || !windows.exists(FigureWindow::SingleFig);
    const bool twin = layout == Layout::TwoFigures || !windows.exists(FigureWindow::DoubleFigs);
    const std::string& fileName = form.text(TextField::InputFileName);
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

OverviewOutcome RunOverview(
    OverviewMode mode, FormModel& form, OverviewSession& session, FigureWindows& windows, BusyIndicator* busy)
{
    BusyScope busyScope(busy);
    GridOutcome loaded = loadAndPrepareGrid(form);
    if (!loaded.ok) {
        OverviewOutcome refused;
        refused.message = std::move(loaded.message);
        return refused;
    }
    session.grid = std::move(loaded.grid);
    const ViewSettings settings = viewSettings(form);
    session.view = startProjection(session.grid, settings);

    OverviewOutcome result;
    const Layout layout = selectedLayout(form);
    {
        OverviewRunner runner(mode, form, settings, session, windows);
        switch (layout) {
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
    setLabels(form, session.grid, layout, windows);
    return result;
}

} // namespace kvx
