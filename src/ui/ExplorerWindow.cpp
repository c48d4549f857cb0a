// The Explorer window.
#include "ui/ExplorerWindow.h"

#include "commands/FileChooser.h"
#include "explorer/AxisEdges.h"
#include "explorer/ExplorerRegion.h"
#include "explorer/ExplorerStill.h"
#include "form/FormModel.h"
#include "overview/StepOptions.h"
#include "render/ExplorerRenderer.h"
#include "render/PictureDrawing.h"
#include "text/NumberText.h"
#include "ui/ElidedLabel.h"
#include "ui/ExplorerColourMenu.h"
#include "ui/ExplorerFrameBar.h"
#include "ui/ExplorerProfileView.h"
#include "ui/FigureImageCommands.h"
#include "ui/FormAdapter.h"
#include "ui/ImageActions.h"
#include "ui/SaveAnimation.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kvx::ui {
namespace {

// The mouse rests this long before the full picture is drawn while dragging.
constexpr int kSettleMilliseconds = 150;
// The wheel or a pan rests this long before the zoomed figures are rendered exactly.
constexpr int kZoomSettleMilliseconds = 120;
// The size it opens at where the screen has room.
constexpr QSize kOpeningSize(960, 520);

// Reports into the window's own status line.
class LineReporter : public StatusReporter {
public:
    explicit LineReporter(std::function<void(const std::string&)> show)
        : m_show(std::move(show))
    {
    }
    void showStatus(const std::string& message) override { m_show(message); }

private:
    std::function<void(const std::string&)> m_show;
};

} // namespace

ExplorerWindow::ExplorerWindow(FormAdapter& form, std::function<FileChooser&()> chooser, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_form(form)
    , m_chooser(std::move(chooser))
{
    setObjectName("Explorer");
    setWindowTitle(" Kovane Win Explorer");
    m_canvas = new ExplorerCanvas(this);
    // A click on the figures takes the keys back from the bar's fields.
    m_canvas->setFocusPolicy(Qt::ClickFocus);
    m_frameBar = new ExplorerFrameBar(this);
    m_frameBar->hide();
    m_status = new ElidedLabel(this);
    m_status->setObjectName("explorerStatus");
    m_pinPanel = new ElidedLabel(this);
    m_pinPanel->setObjectName("explorerPin");
    m_pinPanel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pinPanel->hide();
    m_profileView = new ExplorerProfileView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->setSpacing(2);
    m_colourMenu = new ExplorerColourMenu(*this);
    layout->addWidget(m_colourMenu->toolBar());
    layout->addWidget(m_canvas, 1);
    layout->addWidget(m_profileView);
    layout->addWidget(m_frameBar);
    layout->addWidget(m_pinPanel);
    layout->addWidget(m_status);
    resize(kOpeningSize);

    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(0);
    connect(m_refreshTimer, &QTimer::timeout, this, &ExplorerWindow::refresh);
    m_settleTimer = new QTimer(this);
    m_settleTimer->setSingleShot(true);
    m_settleTimer->setInterval(kSettleMilliseconds);
    // The mouse rests: the full picture of where it rests.
    connect(m_settleTimer, &QTimer::timeout, this, [this] {
        if (m_dragging && m_worker) {
            redraw(1);
        }
    });

    // Whatever changes in the main window, typed or set by a command.
    connect(&m_form, &FormAdapter::fieldTextChanged, this, [this](TextField field) {
        if (field != m_showing) {
            scheduleRefresh();
        }
    });
    connect(&m_form, &FormAdapter::checkStateChanged, this, &ExplorerWindow::scheduleRefresh);
    connect(&m_form, &FormAdapter::optionSelectionChanged, this, &ExplorerWindow::scheduleRefresh);

    connect(m_canvas, &ExplorerCanvas::dragStarted, this, [this] {
        takeFieldChanges();
        m_dragging = true;
        showStatus(m_message);
        m_dragStart = {m_view.azimuthal, m_view.elevation};
    });
    connect(m_canvas, &ExplorerCanvas::dragged, this, &ExplorerWindow::turn);
    connect(m_canvas, &ExplorerCanvas::dragEnded, this, &ExplorerWindow::endDrag);
    connect(m_canvas, &ExplorerCanvas::wheelTurned, this, &ExplorerWindow::scaleHeights);
    m_zoomTimer = new QTimer(this);
    m_zoomTimer->setSingleShot(true);
    m_zoomTimer->setInterval(kZoomSettleMilliseconds);
    connect(m_zoomTimer, &QTimer::timeout, this, &ExplorerWindow::requestRender);
    connect(m_canvas, &ExplorerCanvas::zoomChanged, this, &ExplorerWindow::zoomMoved);
    connect(m_canvas, &ExplorerCanvas::regionDragged, this, &ExplorerWindow::dragRegion);
    connect(m_canvas, &ExplorerCanvas::regionChosen, this, &ExplorerWindow::chooseMapRegion);
    connect(m_canvas, &ExplorerCanvas::lineDragged, this, &ExplorerWindow::dragLine);
    connect(m_canvas, &ExplorerCanvas::lineChosen, this, &ExplorerWindow::chooseLine);
    connect(m_canvas, &ExplorerCanvas::contextMenuAsked, this, &ExplorerWindow::showContextMenu);
    connect(m_canvas, &ExplorerCanvas::hovered, this, &ExplorerWindow::probe);
    connect(m_canvas, &ExplorerCanvas::clicked, this, &ExplorerWindow::pinAt);
    connect(m_canvas, &ExplorerCanvas::resized, this, &ExplorerWindow::requestRender);

    m_playTimer = new QTimer(this);
    m_playTimer->setTimerType(Qt::PreciseTimer);
    m_playTimer->setInterval(1000 / m_playSampling.rate());
    connect(m_playTimer, &QTimer::timeout, this, &ExplorerWindow::playNext);
    connect(m_frameBar, &ExplorerFrameBar::frameChosen, this, [this](std::uint64_t k) {
        pause();
        showFrame(k);
    });
    connect(m_frameBar, &ExplorerFrameBar::stepped, this, &ExplorerWindow::stepFrame);
    connect(m_frameBar, &ExplorerFrameBar::playClicked, this, [this] { m_playing ? pause() : play(); });
    connect(m_frameBar, &ExplorerFrameBar::sourceChosen, this, &ExplorerWindow::chooseSource);
    connect(m_frameBar, &ExplorerFrameBar::oneScaleChanged, this, &ExplorerWindow::setOneScale);
    connect(m_frameBar, &ExplorerFrameBar::rateChanged, this, &ExplorerWindow::setRate);
    addImageActions(
        *this, [this] { saveImage(); }, [this] { copyImage(); });
    auto* animationAction = new QAction("Save Animation…", this);
    animationAction->setObjectName("saveAnimation");
    connect(animationAction, &QAction::triggered, this, &ExplorerWindow::saveAnimation);
    addAction(animationAction);
    // After the file commands in the context menu.
    m_colourMenu->addToMenu();
    connect(m_colourMenu, &ExplorerColourMenu::changed, this, &ExplorerWindow::setColourChoice);
    auto* regionAction = new QAction("Use Region in Main Window", this);
    regionAction->setObjectName("useRegion");
    connect(regionAction, &QAction::triggered, this, &ExplorerWindow::useRegionInMainWindow);
    addAction(regionAction);
    auto* saveProfileAction = new QAction("Save Profile…", this);
    saveProfileAction->setObjectName("saveProfile");
    connect(saveProfileAction, &QAction::triggered, this, &ExplorerWindow::saveProfile);
    auto* clearProfileAction = new QAction("Clear Profile", this);
    clearProfileAction->setObjectName("clearProfile");
    connect(clearProfileAction, &QAction::triggered, this, &ExplorerWindow::clearProfile);
    auto* copyValuesAction = new QAction("Copy Values", this);
    copyValuesAction->setObjectName("copyValues");
    copyValuesAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    copyValuesAction->setShortcutContext(Qt::WindowShortcut);
    connect(copyValuesAction, &QAction::triggered, this, &ExplorerWindow::copyValues);
    addActions({saveProfileAction, clearProfileAction, copyValuesAction});
}

ExplorerWindow::~ExplorerWindow() = default;

void ExplorerWindow::open()
{
    if (!m_worker) {
        m_worker = std::make_unique<ExplorerWorker>(
            this, [this](const ExplorerResult& r) { receive(r); }, loadExplorerData,
            [this](const std::string& line) { showProgress(line); });
    }
    if (!m_placed) {
        placeOnScreen();
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
    refresh();
}

void ExplorerWindow::placeOnScreen()
{
    const QWidget* main = parentWidget();
    const QScreen* shownOn = main != nullptr ? main->screen() : screen();
    const QRect available = shownOn->availableGeometry();
    // Its frame, before it has one, is taken to be as large as the main window's.
    QSize frame(0, 0);
    QRect beside(available.topLeft(), QSize(0, 0));
    if (main != nullptr && main->isVisible()) {
        frame = (main->frameGeometry().size() - main->size()).expandedTo(QSize(0, 0));
        beside = main->frameGeometry();
    }
    const QSize inner = kOpeningSize.boundedTo(available.size() - frame).expandedTo(minimumSizeHint());
    resize(inner);
    const QSize outer = inner + frame;
    // Right of the main window, its top level with the main window's; moved
    // in as far as the screen needs.
    const int x = std::clamp(beside.right() + 1, available.left(),
        std::max(available.left(), available.right() + 1 - outer.width()));
    const int y = std::clamp(
        beside.top(), available.top(), std::max(available.top(), available.bottom() + 1 - outer.height()));
    move(x, y);
}

QString ExplorerWindow::statusText() const
{
    return m_status->fullText();
}

bool ExplorerWindow::idle() const
{
    return !m_refreshTimer->isActive() && !m_zoomTimer->isActive()
        && (!m_worker || (m_worker->idle() && m_shown == m_requested));
}

void ExplorerWindow::closeEvent(QCloseEvent* event)
{
    // Closing frees the grid and the pictures; opening again loads anew.
    m_refreshTimer->stop();
    m_settleTimer->stop();
    m_zoomTimer->stop();
    pause();
    m_worker.reset();
    m_regions.clear();
    m_canvas->setRegionBox(std::nullopt);
    m_canvas->showWhole();
    m_frames.reset();
    m_frameAsk.reset();
    m_frameBar->hide();
    m_picture.reset();
    m_data.reset();
    m_pin.reset();
    m_profileLine.reset();
    showProfile();
    showPin();
    m_dragging = false;
    m_shown = m_requested;
    m_canvas->showFigures({}, {}, {-1, -1, 1, 1});
    m_canvas->setMarks({}, {});
    m_canvas->clearLabels();
    m_canvas->setColourBar(std::nullopt);
    showStatus({});
    QWidget::closeEvent(event);
}

void ExplorerWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && (m_pin || m_profileLine)) {
        m_pin.reset();
        showMarks();
        clearProfile();
        return;
    }
    if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier && !m_regions.empty()) {
        previousRegion();
        return;
    }
    if (m_frames && m_frames->sources[m_frames->selection.source].count > 1
        && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Left:
            stepFrame(-1);
            return;
        case Qt::Key_Right:
            stepFrame(1);
            return;
        case Qt::Key_Home:
            pause();
            showFrame(0);
            return;
        case Qt::Key_End:
            pause();
            showFrame(m_frames->sources[m_frames->selection.source].count - 1);
            return;
        case Qt::Key_Space:
            m_playing ? pause() : play();
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void ExplorerWindow::scheduleRefresh()
{
    if (m_worker) {
        m_refreshTimer->start();
    }
}

void ExplorerWindow::refresh()
{
    m_refreshTimer->stop();
    if (!m_worker) {
        return;
    }
    // The mouse moves the view from where the fields put it.
    m_view = projectionOptions(m_form.model().parameters());
    ExplorerJob job;
    job.fields = std::make_shared<ExplorerFields>(m_form.model());
    job.coarseness = m_dragging ? m_dragSampling.every() : 1;
    submit(std::move(job));
}

void ExplorerWindow::takeFieldChanges()
{
    if (m_refreshTimer->isActive()) {
        refresh();
    }
}

void ExplorerWindow::redraw(int coarseness)
{
    ExplorerJob job;
    job.view = m_view;
    job.coarseness = coarseness;
    submit(std::move(job));
}

void ExplorerWindow::zoomMoved()
{
    // The kept picture moves with the mouse; the exact one waits until it rests.
    m_zoomTimer->start();
    showMarks();
}

void ExplorerWindow::dragRegion(PlotPoint from, PlotPoint to)
{
    if (!m_data || !m_picture || m_refused) {
        return;
    }
    const std::optional<GridRegion> region = mapRegion(*m_data, *m_picture, from, to);
    m_canvas->setRegionBox(
        region ? std::optional(regionOutline(*m_data, *m_picture, *region)) : std::nullopt);
}

void ExplorerWindow::chooseMapRegion(PlotPoint from, PlotPoint to)
{
    m_canvas->setRegionBox(std::nullopt);
    if (!m_data || !m_picture || m_refused) {
        return;
    }
    if (const std::optional<GridRegion> region = mapRegion(*m_data, *m_picture, from, to)) {
        chooseRegion(*region);
    }
}

void ExplorerWindow::chooseRegion(const GridRegion& region)
{
    if (!m_regions.empty() && m_regions.back() == region) {
        return;
    }
    m_regions.push_back(region);
    showRegion();
}

void ExplorerWindow::previousRegion()
{
    if (m_regions.empty()) {
        return;
    }
    m_regions.pop_back();
    showRegion();
}

void ExplorerWindow::showRegion()
{
    if (!m_worker) {
        return;
    }
    takeFieldChanges();
    // A region fills the figures.
    m_zoomTimer->stop();
    m_canvas->showWhole();
    ExplorerJob job;
    job.view = m_view;
    job.region
        = ExplorerRegionAsk{m_regions.empty() ? std::nullopt : std::optional(m_regions.back()), m_generation};
    submit(std::move(job));
}

void ExplorerWindow::useRegionInMainWindow()
{
    if (!m_data || m_regions.empty() || !m_data->whole) {
        showStatus(m_message = "Draw a box on the map with the right button to choose a region first");
        return;
    }
    // The input as the main window gave it, frames and all.
    const std::string& input = m_frames ? m_frames->inputText : m_data->whole->inputText;
    const Result<RegionInput> region = regionInputText(input, m_data->whole->grid, m_regions.back());
    if (!region) {
        showStatus(m_message = region.error());
        return;
    }
    FormModel& form = m_form.model();
    form.setText(TextField::InputFileName, region->inputText);
    form.setText(TextField::DataX, signSlotText(static_cast<double>(region->dataX)));
    form.setText(TextField::DataY, signSlotText(static_cast<double>(region->dataY)));
    showStatus(m_message = "Input File Name is now the region: " + region->inputText);
}

void ExplorerWindow::showContextMenu(QPoint globalPosition)
{
    QMenu::exec(actions(), globalPosition, nullptr, this);
}

void ExplorerWindow::requestRender()
{
    if (m_worker && m_picture) {
        submit({});
    }
}

void ExplorerWindow::submit(ExplorerJob job)
{
    // The map's place as the picture asked for will have it.
    const render::ExplorerLayout layout = render::explorerLayout(
        m_canvas->size(), m_colour.any() ? render::ColourBarPlace::BesideMap : render::ColourBarPlace::None);
    ExplorerRequest request;
    request.number = ++m_requested;
    if (job.draws() && !job.frame && m_frameAsk) {
        job.frame = m_frameAsk;
    }
    if (job.draws()) {
        job.colour = m_colour;
    }
    request.job = std::move(job);
    request.wireframeSize = layout.wireframe.size();
    request.contourMapSize = layout.contourMap.size();
    request.devicePixelRatio = m_canvas->devicePixelRatioF();
    request.wireframeZoom = m_canvas->zoom(ExplorerFigure::Wireframe);
    request.contourMapZoom = m_canvas->zoom(ExplorerFigure::ContourMap);
    m_worker->submit(std::move(request));
}

void ExplorerWindow::receive(const ExplorerResult& result)
{
    // A picture older than the one on screen would turn the view back.
    if (!m_worker || result.number <= m_shown) {
        return;
    }
    m_shown = result.number;
    if (!result.ok) {
        if (result.message.empty()) {
            return;
        }
        // A frame that cannot be read stops the playing on the last one read.
        pause();
        ++m_picturesShown;
        m_refused = true;
        m_message = result.message;
        showStatus(m_message);
        return;
    }
    ++m_picturesShown;
    const bool newData = result.data != m_data;
    // A pin stays on its point from frame to frame of the same frames.
    const bool anotherFrame = newData && m_data && result.frames && m_frames
        && result.frames->inputText == m_frames->inputText && result.data->grid.CountX == m_data->grid.CountX
        && result.data->grid.CountY == m_data->grid.CountY;
    // Data of another shape: the whole grid, whole figures.
    if (result.generation != m_generation) {
        m_generation = result.generation;
        m_regions.clear();
        m_canvas->setRegionBox(std::nullopt);
        m_canvas->showWhole();
    }
    // A region of the same grid keeps the pin (numbered as the whole grid).
    const auto wholeOf = [](const std::shared_ptr<const ExplorerData>& data) {
        return data && data->whole ? data->whole : data;
    };
    if (newData && !anotherFrame && wholeOf(result.data) != wholeOf(m_data)) {
        m_pin.reset();
        m_profileLine.reset();
    }
    if (m_refused) {
        m_refused = false;
        m_message.clear();
        showStatus({});
    } else if (m_progressShown) {
        // A progress line goes with the picture it was for.
        showStatus(m_message);
    }
    m_progressShown = false;
    m_data = result.data;
    m_picture = result.picture;
    m_dragSampling.learn(m_picture->coarseness, result.drawMilliseconds, result.renderMilliseconds, newData);
    if (m_playing && result.frames && result.frames->selection.playing) {
        m_playSampling.learn(m_picture->coarseness, result.loadMilliseconds, result.drawMilliseconds,
            result.renderMilliseconds);
    }
    takeFrames(result);
    m_canvas->setColourBar(
        m_picture->colour ? std::optional(render::colourBarOf(*m_picture->colour)) : std::nullopt);
    m_canvas->showFigures(result.wireframeImage, result.contourMapImage,
        m_picture->wireframe->list().coordinates(), result.wireframeZoom, result.contourMapZoom);
    // Zoomed since it was asked for, or shown whole again for new data: exact soon.
    if ((result.wireframeZoom != m_canvas->zoom(ExplorerFigure::Wireframe)
            || result.contourMapZoom != m_canvas->zoom(ExplorerFigure::ContourMap))
        && !m_zoomTimer->isActive()) {
        m_zoomTimer->start();
    }
    m_canvas->setLabels(explorerLabels(*m_data, *m_picture, result.frames));
    showAxisProblem(m_picture->settings.axes.problem);
    showMarks();
    // The profile follows frames, regions and the view.
    showProfile();
    if (anotherFrame && m_pin) {
        if (const std::optional<GridPoint> shown = shownGridPoint(*m_data, *m_pin)) {
            showStatus(probeText(*m_data, *shown, m_picture->settings.axes));
        }
    }
    emit pictureShown(m_picture->coarseness);
    // Never leave a coarse picture once the mouse has let go and playing stopped.
    if (m_picture->coarseness > 1 && !m_dragging && !m_playing && m_shown == m_requested) {
        redraw(1);
    }
}

void ExplorerWindow::takeFrames(const ExplorerResult& result)
{
    if (!result.frames) {
        // Plain data: the Explorer as it always was.
        pause();
        m_frames.reset();
        m_frameAsk.reset();
        m_frameBar->hide();
        return;
    }
    m_frameBar->showLabel(result.frames->info);
    if (result.number != m_requested) {
        // Frames asked for since are on their way.
        return;
    }
    m_frames = result.frames;
    const FrameSelection& selection = m_frames->selection;
    m_frameAsk = FrameAsk{m_frames->inputText, m_frames->sources[selection.source].kind, selection.index,
        selection.ownScale, m_playing};
    m_frameBar->showFrames(m_frames->sources, selection.source, selection.index);
    m_frameBar->show();
}

void ExplorerWindow::askFrame(std::uint64_t k, bool playing, int coarseness)
{
    if (!m_frames || !m_frameAsk || !m_worker) {
        return;
    }
    takeFieldChanges();
    m_frameAsk->index = steppedFrame(k, m_frames->sources[m_frames->selection.source].count, 0);
    m_frameAsk->playing = playing;
    m_frameBar->showFrames(m_frames->sources, m_frames->selection.source, m_frameAsk->index);
    ExplorerJob job;
    // The view moves with the mouse from frame to frame.
    job.view = m_view;
    job.coarseness = coarseness;
    job.frame = m_frameAsk;
    submit(std::move(job));
}

void ExplorerWindow::showFrame(std::uint64_t k)
{
    askFrame(k, m_playing, m_dragging ? m_dragSampling.every() : 1);
}

void ExplorerWindow::stepFrame(std::int64_t delta)
{
    if (!m_frameAsk || !m_frames) {
        return;
    }
    pause();
    showFrame(steppedFrame(m_frameAsk->index, m_frames->sources[m_frames->selection.source].count, delta));
}

void ExplorerWindow::play()
{
    if (!m_frames || m_playing || m_frames->sources[m_frames->selection.source].count < 2) {
        return;
    }
    m_playing = true;
    m_frameBar->showPlaying(true);
    m_playTimer->start();
}

void ExplorerWindow::pause()
{
    if (!m_playing) {
        return;
    }
    m_playing = false;
    m_playTimer->stop();
    m_frameBar->showPlaying(false);
    // A paused frame is exact.
    if (m_frameAsk && m_worker) {
        askFrame(m_frameAsk->index, false, m_dragging ? m_dragSampling.every() : 1);
    }
}

void ExplorerWindow::playNext()
{
    // A frame still on its way is not overtaken: the rate drops instead,
    // and the pictures get coarser until they keep it.
    if (!m_frameAsk || !m_frames || m_shown != m_requested) {
        return;
    }
    const std::uint64_t count = m_frames->sources[m_frames->selection.source].count;
    const int coarseness = std::max(m_playSampling.every(), m_dragging ? m_dragSampling.every() : 1);
    askFrame(playedFrame(m_frameAsk->index, count), true, coarseness);
}

void ExplorerWindow::chooseSource(int index)
{
    if (!m_frames || !m_frameAsk || index < 0
        || static_cast<std::size_t>(index) >= m_frames->sources.size()) {
        return;
    }
    pause();
    const ExplorerFrameSource& source = m_frames->sources[static_cast<std::size_t>(index)];
    m_frameAsk->source = source.kind;
    m_frames->selection.source = static_cast<std::size_t>(index);
    m_playSampling.reset();
    showFrame(source.start);
}

void ExplorerWindow::setOneScale(bool oneScale)
{
    if (!m_frameAsk) {
        return;
    }
    m_frameAsk->ownScale = !oneScale;
    showFrame(m_frameAsk->index);
}

void ExplorerWindow::setRate(int framesPerSecond)
{
    m_playSampling.setRate(framesPerSecond);
    m_playSampling.reset();
    m_playTimer->setInterval(static_cast<int>(std::lround(m_playSampling.frameMilliseconds())));
}

void ExplorerWindow::showProgress(const std::string& line)
{
    // Until the picture it is for arrives.
    m_progressShown = true;
    showStatus(line);
}

std::optional<ExplorerPlayback> ExplorerWindow::playback() const
{
    if (!m_frames || !m_frameAsk) {
        return std::nullopt;
    }
    const ExplorerFrameSource& source = m_frames->sources[m_frames->selection.source];
    if (source.kind == FrameSourceKind::Still) {
        return std::nullopt;
    }
    ExplorerPlayback playback;
    playback.inputText = m_frames->inputText;
    playback.choice = explorerFrameChoice(source, m_frameAsk->ownScale);
    playback.first = 0;
    playback.last = source.count - 1;
    playback.frame = m_frameAsk->index;
    playback.framesPerSecond = m_playSampling.rate();
    playback.view = m_view;
    return playback;
}

void ExplorerWindow::turn(QPoint offset)
{
    const ViewAngles view = draggedView(m_dragStart, offset.x(), offset.y());
    m_view.azimuthal = view.azimuthal;
    m_view.elevation = view.elevation;
    // Both fields show the view before the picture of it is asked for.
    const bool azimuthalShown = showInField(TextField::Azimuthal, view.azimuthal);
    const bool elevationShown = showInField(TextField::Elevation, view.elevation);
    if (azimuthalShown || elevationShown) {
        redraw(m_dragSampling.every());
    }
    m_settleTimer->start();
}

void ExplorerWindow::endDrag()
{
    m_dragging = false;
    m_settleTimer->stop();
    redraw(1);
}

void ExplorerWindow::scaleHeights(int notches)
{
    takeFieldChanges();
    const double factor = wheeledHeightFactor(m_view.heightFactor, notches);
    // Beyond a double's range the field shows "INF", which it reads as 0.
    m_view.heightFactor = std::isfinite(factor) ? factor : 0.0;
    if (showInField(TextField::HeightFactor, factor)) {
        redraw(m_dragging ? m_dragSampling.every() : 1);
    }
}

bool ExplorerWindow::showInField(TextField field, double value)
{
    FormModel& form = m_form.model();
    const std::string text = numberText(value);
    if (form.text(field) == text) {
        return false;
    }
    // The picture is asked for from the view itself, not from the field.
    m_showing = field;
    form.setText(field, text);
    m_showing.reset();
    return true;
}

std::optional<GridPoint> ExplorerWindow::pointAt(ExplorerFigure figure, PlotPoint at) const
{
    // Only the full picture answers: a coarse one is about to go.
    if (!m_data || !m_picture || m_picture->coarseness > 1 || m_refused) {
        return std::nullopt;
    }
    switch (figure) {
    case ExplorerFigure::Wireframe:
        return probeWireframe(*m_data, *m_picture, at);
    case ExplorerFigure::ContourMap:
        return probeContourMap(*m_data, *m_picture, at);
    case ExplorerFigure::None:
        break;
    }
    return std::nullopt;
}

void ExplorerWindow::probe(ExplorerFigure figure, PlotPoint at)
{
    const std::optional<GridPoint> point = pointAt(figure, at);
    showStatus(point ? probeText(*m_data, *point, m_picture->settings.axes) : m_message);
}

void ExplorerWindow::pinAt(ExplorerFigure figure, PlotPoint at)
{
    if (const std::optional<GridPoint> point = pointAt(figure, at)) {
        m_pin = wholeGridPoint(*m_data, *point);
        showMarks();
        showStatus(probeText(*m_data, *point, m_picture->settings.axes));
    }
}

void ExplorerWindow::showMarks()
{
    showPin();
    const std::optional<GridPoint> shown = m_pin && m_data ? shownGridPoint(*m_data, *m_pin) : std::nullopt;
    if (!shown || !m_picture) {
        m_canvas->setMarks({}, {});
        return;
    }
    m_canvas->setMarks(
        wireframePlace(*m_data, *m_picture, *shown), contourMapPlace(*m_data, *m_picture, *shown));
}

void ExplorerWindow::showAxisProblem(const std::string& problem)
{
    // Said once, and taken back when the fields are put right.
    if (problem == m_axisProblem) {
        return;
    }
    if (!problem.empty() || m_message == m_axisProblem) {
        m_message = problem;
        showStatus(m_message);
    }
    m_axisProblem = problem;
}

void ExplorerWindow::showStatus(const std::string& message)
{
    m_status->setFullText(QString::fromStdString(message));
}

PictureRequest ExplorerWindow::pictureRequest() const
{
    PictureRequest request;
    request.fields = std::make_shared<ExplorerFields>(m_form.model());
    request.view = m_view;
    if (m_frames) {
        const FrameSelection& selection = m_frames->selection;
        request.frame = FrameAsk{m_frames->inputText, m_frames->sources[selection.source].kind,
            selection.index, selection.ownScale};
    }
    request.colour = m_colour;
    request.regions = m_regions;
    request.pin = m_pin;
    request.wireframeZoom = m_canvas->zoom(ExplorerFigure::Wireframe);
    request.contourMapZoom = m_canvas->zoom(ExplorerFigure::ContourMap);
    request.size = {m_canvas->width(), m_canvas->height()};
    return request;
}

void ExplorerWindow::exportPicture(const std::function<void(const render::Drawing&, StatusReporter&)>& use)
{
    if (!m_picture) {
        return;
    }
    // What the command says stays when the mouse moves off the figures.
    LineReporter status([this](const std::string& message) {
        m_message = message;
        showStatus(message);
    });
    ExplorerStill shown;
    shown.drawn.data = m_data;
    shown.drawn.picture = m_picture;
    shown.drawn.frames = m_frames;
    shown.labels = m_canvas->labels();
    const PictureRequest request = pictureRequest();
    use(render::ExplorerDrawing(render::pictureScene(shown, request), render::pictureSize(request)), status);
}

void ExplorerWindow::saveImage()
{
    exportPicture([this](const render::Drawing& drawing, StatusReporter& status) {
        saveDrawingImage(drawing, "Explorer", m_chooser(), status);
    });
}

void ExplorerWindow::saveAnimation()
{
    pause();
    LineReporter status([this](const std::string& message) {
        m_message = message;
        showStatus(message);
    });
    const std::optional<ExplorerPlayback> frames = playback();
    if (!frames) {
        status.showStatus("Save Animation needs frames: a slice that fixes an axis by index, a file series "
                          "(* or ? in the file name) or complex data");
        return;
    }
    ExplorerFields fields(m_form.model());
    const RequestOutcome asked = overviewRequest(fields.form, OverviewMode::OverviewDrawOnly);
    if (!asked) {
        status.showStatus(asked.error());
        return;
    }
    AnimationAsk ask;
    ask.oneFrame = *asked;
    ask.frames = frames->choice;
    ask.view = frames->view;
    ask.frameCount = frames->last + 1;
    ask.first = frames->first;
    ask.last = frames->last;
    ask.framesPerSecond = frames->framesPerSecond;
    ask.size = m_canvas->size();
    ask.colour = m_colour;
    // What the window shows: its region and zoom.
    if (!m_regions.empty() && m_data && m_data->whole) {
        ask.region = m_regions.back();
    }
    ask.wireframeZoom = m_canvas->zoom(ExplorerFigure::Wireframe);
    ask.contourMapZoom = m_canvas->zoom(ExplorerFigure::ContourMap);
    kvx::ui::saveAnimation(*this, ask, m_chooser(), status);
}

void ExplorerWindow::setColourChoice(const ColourChoice& choice)
{
    m_colourMenu->setChoice(choice);
    if (choice == m_colour) {
        return;
    }
    m_colour = choice;
    if (m_worker && !m_picture) {
        // The first picture is still to come: asked for again, with the colour.
        refresh();
    } else if (m_worker) {
        takeFieldChanges();
        ExplorerJob job;
        job.colour = m_colour;
        job.coarseness = m_dragging ? m_dragSampling.every() : 1;
        submit(std::move(job));
    }
}

void ExplorerWindow::copyImage()
{
    exportPicture([](const render::Drawing& drawing, StatusReporter& status) {
        copyDrawingImage(drawing, "the Explorer", status);
    });
}

void ExplorerWindow::dragLine(PlotPoint from, PlotPoint to)
{
    if (!m_data || !m_picture || m_refused) {
        return;
    }
    m_canvas->setProfileLine(std::array<PlotPoint, 2>{from, to});
}

void ExplorerWindow::chooseLine(PlotPoint from, PlotPoint to)
{
    if (!m_data || !m_picture || m_refused) {
        m_canvas->setProfileLine(std::nullopt);
        return;
    }
    const std::optional<GridPlace> a = gridPlaceOnMap(*m_data, *m_picture, from);
    const std::optional<GridPlace> b = gridPlaceOnMap(*m_data, *m_picture, to);
    if (!a || !b) {
        m_canvas->setProfileLine(std::nullopt);
        return;
    }
    m_profileLine = ProfileLine{*a, *b};
    showProfile();
    if (const std::optional<LineProfile>& profile = m_profileView->profile()) {
        showStatus(m_message = "Profile of " + std::to_string(profile->samples.size())
                + " values; Save Profile… in the context menu, Ctrl+Shift+C copies them, Esc clears");
    }
}

void ExplorerWindow::showProfile()
{
    if (!m_profileLine || !m_data || !m_picture) {
        m_canvas->setProfileLine(std::nullopt);
        m_profileView->setProfile(std::nullopt);
        return;
    }
    m_canvas->setProfileLine(std::array<PlotPoint, 2>{mapPlaceOf(*m_data, *m_picture, m_profileLine->from),
        mapPlaceOf(*m_data, *m_picture, m_profileLine->to)});
    Result<LineProfile> profile = lineProfile(*m_data, *m_profileLine, m_picture->settings.axes);
    if (!profile) {
        // A region the line misses: the line stays for the grid round it.
        m_profileView->setProfile(std::nullopt);
        showStatus(m_message = profile.error());
        return;
    }
    m_profileView->setProfile(std::move(*profile));
}

void ExplorerWindow::clearProfile()
{
    m_profileLine.reset();
    showProfile();
}

QString ExplorerWindow::pinText() const
{
    return m_pinPanel->isHidden() ? QString() : m_pinPanel->fullText();
}

void ExplorerWindow::showPin()
{
    if (!m_pin || !m_data || !m_picture) {
        m_pinPanel->setFullText({});
        m_pinPanel->hide();
        return;
    }
    // Read from the whole grid: a pin outside the region shown keeps its readout.
    const ExplorerData& whole = m_data->whole ? *m_data->whole : *m_data;
    m_pinPanel->setFullText(
        QString::fromStdString("Pinned: " + probeText(whole, *m_pin, m_picture->settings.axes)));
    m_pinPanel->show();
}

void ExplorerWindow::saveProfile()
{
    LineReporter status([this](const std::string& message) {
        m_message = message;
        showStatus(message);
    });
    const std::optional<LineProfile>& profile = m_profileView->profile();
    if (!profile) {
        status.showStatus("Draw a line on the map with Shift + left drag for a profile first");
        return;
    }
    kvx::ui::saveProfile(*profile, m_profileView->size(), m_chooser(), status);
}

void ExplorerWindow::copyValues()
{
    std::string text;
    if (const std::optional<LineProfile>& profile = m_profileView->profile()) {
        text = profileCsv(profile->samples);
        m_message = "Copied the profile's " + std::to_string(profile->samples.size())
            + " values to the clipboard as CSV text";
    } else if (m_pin && m_data && m_picture) {
        text = probeText(m_data->whole ? *m_data->whole : *m_data, *m_pin, m_picture->settings.axes);
        m_message = "Copied the pinned point's readout to the clipboard";
    } else {
        m_message = "Nothing to copy: click the figures to pin a point, or draw a profile with Shift + left "
                    "drag on the map";
    }
    if (!text.empty()) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    }
    showStatus(m_message);
}

} // namespace kvx::ui
