// The Explorer window.
#include "ui/ExplorerWindow.h"

#include "commands/FileChooser.h"
#include "explorer/AxisEdges.h"
#include "explorer/ExplorerRegion.h"
#include "explorer/ExplorerStill.h"
#include "form/FormModel.h"
#include "frames/FramePlan.h"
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
#include "ui/ProgressRun.h"
#include "ui/SaveAnimation.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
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
    // Sends each status message to the callable it was given; the window's commands pass a
    // callable that calls say.
    explicit LineReporter(std::function<void(const std::string&)> show)
        : m_show(std::move(show))
    {
    }
    void showStatus(const std::string& message) override { m_show(message); }

private:
    std::function<void(const std::string&)> m_show;
};

} // namespace

// Builds the child widgets, then the timers, then the connections and actions. The worker is made
// only on the first open, so before that scheduleRefresh and submit do nothing.
ExplorerWindow::ExplorerWindow(FormAdapter& form, std::function<FileChooser&()> chooser, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_form(form)
    , m_chooser(std::move(chooser))
    , m_session(form.model())
{
    setObjectName("Explorer");
    setWindowTitle(" Kovane Win Explorer");
    m_canvas = new ExplorerCanvas(this);
    // A click on the figures takes the keys back from the bar's fields.
    m_canvas->setFocusPolicy(Qt::ClickFocus);
    m_frameBar = new ExplorerFrameBar(this);
    // The frame bar stays hidden until showFrameBar finds frames to show.
    m_frameBar->hide();
    m_status = new ElidedLabel(this);
    m_status->setObjectName("explorerStatus");
    m_pinPanel = new ElidedLabel(this);
    m_pinPanel->setObjectName("explorerPin");
    m_pinPanel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The pin readout stays hidden until a point is pinned.
    m_pinPanel->hide();
    m_profileView = new ExplorerProfileView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->setSpacing(2);
    // The colour menu's toolbar sits above the figures.
    m_colourMenu = new ExplorerColourMenu(*this);
    layout->addWidget(m_colourMenu->toolBar());
    layout->addWidget(m_canvas, 1);
    layout->addWidget(m_profileView);
    layout->addWidget(m_frameBar);
    layout->addWidget(m_pinPanel);
    layout->addWidget(m_status);
    // The first open resizes the window again to fit the screen.
    resize(kOpeningSize);

    // A zero-interval single shot, so several field changes in one pass of the event loop lead to
    // one takeFieldChanges.
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(0);
    connect(m_refreshTimer, &QTimer::timeout, this, [this] { apply(m_session.takeFieldChanges()); });
    // turn restarts this timer on every move, so it fires only once the mouse has rested 150 ms.
    m_settleTimer = new QTimer(this);
    m_settleTimer->setSingleShot(true);
    m_settleTimer->setInterval(kSettleMilliseconds);
    // The mouse rests: the full picture of where it rests.
    connect(m_settleTimer, &QTimer::timeout, this, [this] { apply(m_session.settled()); });

    // Whatever changes in the main window, typed or set by a command.
    connect(&m_form, &FormAdapter::fieldTextChanged, this, [this](TextField field) {
        // m_showing is the field the window itself is writing in showInField; skipping it keeps
        // the window's own writes from asking for a refresh.
        if (field != m_showing) {
            scheduleRefresh();
        }
    });
    connect(&m_form, &FormAdapter::checkStateChanged, this, &ExplorerWindow::scheduleRefresh);
    connect(&m_form, &FormAdapter::optionSelectionChanged, this, &ExplorerWindow::scheduleRefresh);

    connect(m_canvas, &ExplorerCanvas::dragStarted, this, [this] { apply(m_session.dragStarted()); });
    connect(m_canvas, &ExplorerCanvas::dragged, this, &ExplorerWindow::turn);
    // A settle still pending is dropped, so it cannot fire after dragEnded has been applied.
    connect(m_canvas, &ExplorerCanvas::dragEnded, this, [this] {
        m_settleTimer->stop();
        apply(m_session.dragEnded());
    });
    connect(m_canvas, &ExplorerCanvas::wheelTurned, this, &ExplorerWindow::scaleHeights);
    m_zoomTimer = new QTimer(this);
    m_zoomTimer->setSingleShot(true);
    m_zoomTimer->setInterval(kZoomSettleMilliseconds);
    // Used both when the zoom rests and when the canvas changes size.
    const auto rerender = [this] { apply(m_session.rerender()); };
    connect(m_zoomTimer, &QTimer::timeout, this, rerender);
    connect(m_canvas, &ExplorerCanvas::zoomChanged, this, &ExplorerWindow::zoomMoved);
    connect(m_canvas, &ExplorerCanvas::regionDragged, this, &ExplorerWindow::dragRegion);
    connect(m_canvas, &ExplorerCanvas::regionChosen, this, &ExplorerWindow::chooseMapRegion);
    connect(m_canvas, &ExplorerCanvas::lineDragged, this, &ExplorerWindow::dragLine);
    connect(m_canvas, &ExplorerCanvas::lineChosen, this, &ExplorerWindow::chooseLine);
    connect(m_canvas, &ExplorerCanvas::contextMenuAsked, this, &ExplorerWindow::showContextMenu);
    connect(m_canvas, &ExplorerCanvas::hovered, this, &ExplorerWindow::probe);
    connect(m_canvas, &ExplorerCanvas::clicked, this, &ExplorerWindow::pinAt);
    connect(m_canvas, &ExplorerCanvas::resized, this, rerender);

    m_playTimer = new QTimer(this);
    m_playTimer->setTimerType(Qt::PreciseTimer);
    // For example, a rate of 10 gives one tick every 100 ms; each tick asks the session for the
    // next frame.
    m_playTimer->setInterval(1000 / m_session.playSampling().rate());
    connect(m_playTimer, &QTimer::timeout, this, [this] { apply(m_session.playNext()); });
    connect(m_frameBar, &ExplorerFrameBar::frameChosen, this,
        [this](std::uint64_t k) { apply(m_session.chooseFrame(k)); });
    connect(m_frameBar, &ExplorerFrameBar::stepped, this, &ExplorerWindow::stepFrame);
    // Toggles playing from the bar's play button, the same way Space does.
    connect(m_frameBar, &ExplorerFrameBar::playClicked, this, [this] { playing() ? pause() : play(); });
    connect(m_frameBar, &ExplorerFrameBar::sourceChosen, this,
        [this](int index) { apply(m_session.chooseSource(index)); });
    connect(m_frameBar, &ExplorerFrameBar::oneScaleChanged, this,
        [this](bool oneScale) { apply(m_session.setOneScale(oneScale)); });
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
    auto* aspectAction = new QAction("Equal Aspect", this);
    aspectAction->setObjectName("equalAspect");
    aspectAction->setCheckable(true);
    aspectAction->setChecked(m_session.equalAspect());
    aspectAction->setToolTip("Draws the grid's cells in the proportions of Scale X and Scale Y (/point)");
    // The session takes the new aspect choice and says what to redraw.
    connect(aspectAction, &QAction::toggled, this,
        [this](bool equal) { apply(m_session.chooseEqualAspect(equal)); });
    addAction(aspectAction);
    auto* structureAction = new QAction("Structure…", this);
    structureAction->setObjectName("chooseStructure");
    structureAction->setToolTip("Outlines a structure read on the field's points at every boundary between "
                                "its values");
    connect(structureAction, &QAction::triggered, this, &ExplorerWindow::chooseStructure);
    auto* noStructureAction = new QAction("No Structure", this);
    noStructureAction->setObjectName("clearStructure");
    connect(noStructureAction, &QAction::triggered, this,
        [this] { apply(m_session.chooseStructure(std::nullopt)); });
    // The context menu lists the window's actions in the order they are added, so these follow the
    // colour entries.
    addActions({structureAction, noStructureAction});
    connect(m_colourMenu, &ExplorerColourMenu::limitsChosen, this, &ExplorerWindow::setLimits);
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
    // The shortcut works anywhere in the window, not only while the figures have focus.
    copyValuesAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    copyValuesAction->setShortcutContext(Qt::WindowShortcut);
    connect(copyValuesAction, &QAction::triggered, this, &ExplorerWindow::copyValues);
    auto* traceAction = new QAction("Trace Pinned Point", this);
    traceAction->setObjectName("tracePoint");
    traceAction->setToolTip("The pinned point's value in every frame, plotted under the figures");
    connect(traceAction, &QAction::triggered, this, &ExplorerWindow::tracePinnedPoint);
    // These four come last in the context menu, in this order.
    addActions({saveProfileAction, clearProfileAction, traceAction, copyValuesAction});
}

ExplorerWindow::~ExplorerWindow() = default;

// Makes the worker once, wired so that its results go to receive, its data is loaded by
// loadExplorerData and its progress lines go to the session. The window is placed on the screen
// only the first time it opens. A refresh still waiting is dropped before the session's open is
// applied.
void ExplorerWindow::open()
{
    if (!m_worker) {
        m_worker = std::make_unique<ExplorerWorker>(
            this, [this](const ExplorerResult& r) { receive(r); }, loadExplorerData,
            [this](const std::string& line) { apply(m_session.progress(line)); });
    }
    if (!m_placed) {
        placeOnScreen();
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
    m_refreshTimer->stop();
    apply(m_session.open());
}

// Sizes the window to kOpeningSize where the screen allows it, at least its minimum size hint, and
// puts it right of the main window with the same top. It is then moved left or up as far as needed
// to stay on the available area.
void ExplorerWindow::placeOnScreen()
{
    const QWidget* main = parentWidget();
    // Uses the main window's screen where there is one, else the window's own.
    const QScreen* shownOn = main != nullptr ? main->screen() : screen();
    const QRect available = shownOn->availableGeometry();
    // Its frame, before it has one, is taken to be as large as the main window's.
    QSize frame(0, 0);
    QRect beside(available.topLeft(), QSize(0, 0));
    if (main != nullptr && main->isVisible()) {
        // The frame is the main window's outer size minus its inner size. For example, 1000×700
        // outside and 990×670 inside gives a frame of 10×30.
        frame = (main->frameGeometry().size() - main->size()).expandedTo(QSize(0, 0));
        beside = main->frameGeometry();
    }
    // For example, on a 1280×700 available area with a 10×30 frame, the inner size is 960×520
    // clipped to 1270×670, so it stays 960×520.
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

// The whole text, not the part the label has room for.
QString ExplorerWindow::statusText() const
{
    return m_status->fullText();
}

// Idle when no field change waits, no zoom rest is pending, and, once a worker exists, the worker
// is idle and the session has its answer.
bool ExplorerWindow::idle() const
{
    return !m_session.fieldsPending() && !m_zoomTimer->isActive()
        && (!m_worker || (m_worker->idle() && m_session.answered()));
}

// Stops the three timers so none fires after close, lets the session close, and destroys the
// worker; the next open makes a new one. The canvas is emptied of figures, marks, labels and the
// colour bar.
void ExplorerWindow::closeEvent(QCloseEvent* event)
{
    m_refreshTimer->stop();
    m_settleTimer->stop();
    m_zoomTimer->stop();
    apply(m_session.close());
    m_worker.reset();
    m_canvas->showFigures({}, {}, {-1, -1, 1, 1});
    m_canvas->setMarks({}, {});
    m_canvas->clearLabels();
    m_canvas->setColourBar(std::nullopt);
    QWidget::closeEvent(event);
}

void ExplorerWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape clears the pin and the line only when one of them is there; otherwise the key goes on
    // as usual.
    if (event->key() == Qt::Key_Escape && (m_session.pinned() || m_session.profileLine())) {
        apply(m_session.clearPinAndLine());
        return;
    }
    // Backspace with no modifier goes back one region, and only when a region has been chosen.
    if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier
        && !m_session.regions().empty()) {
        previousRegion();
        return;
    }
    const std::uint64_t count = m_session.frameCount();
    // The frame keys work only with at least two frames and no modifier; otherwise they go to
    // QWidget.
    if (count > 1 && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Left:
            stepFrame(-1);
            return;
        case Qt::Key_Right:
            stepFrame(1);
            return;
        case Qt::Key_Home:
            apply(m_session.chooseFrame(0));
            return;
        case Qt::Key_End:
            apply(m_session.chooseFrame(count - 1));
            return;
        case Qt::Key_Space:
            playing() ? pause() : play();
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

// Does nothing before the first open. Otherwise it marks the fields as changed and restarts the
// zero timer, so one refresh takes all the changes made in the same pass.
void ExplorerWindow::scheduleRefresh()
{
    if (m_worker) {
        m_session.fieldsChanged();
        m_refreshTimer->start();
    }
}

// Carries out one change from the session in a fixed order. The label is set before the bar and
// the picture before the marks, which read it; the status follows, then pictureShown, and the asks
// go to the worker last. The play timer is touched only when the change concerns playing.
void ExplorerWindow::apply(const ExplorerChange& change, const ExplorerResult* result)
{
    if (change.playing) {
        if (m_session.playing()) {
            m_frameBar->showPlaying(true);
            m_playTimer->start();
        } else {
            m_playTimer->stop();
            m_frameBar->showPlaying(false);
        }
    }
    if (change.regionsCleared) {
        m_canvas->setRegionBox(std::nullopt);
        m_canvas->showWhole();
    }
    // A new region is coming, so a pending exact render of the old zoom is dropped.
    if (change.regionAsked) {
        m_zoomTimer->stop();
        m_canvas->showWhole();
    }
    // Only a change that came with a worker's result and says picture counts as a new picture.
    const bool pictureArrived = result != nullptr && change.picture;
    if (pictureArrived && result->frames) {
        m_frameBar->showLabel(result->frames->info);
    }
    if (change.frameBar) {
        showFrameBar();
    }
    if (pictureArrived) {
        showPicture(*result);
    }
    if (change.marks) {
        showMarks();
    }
    if (change.profile) {
        showProfile();
    }
    if (change.lineErased) {
        m_canvas->setProfileLine(std::nullopt);
    }
    if (change.status) {
        showStatus(*change.status);
    }
    if (pictureArrived) {
        // The signal carries the coarseness of the picture just put on the canvas.
        emit pictureShown(m_session.picture()->coarseness);
    }
    for (const ExplorerAsk& ask : change.asks) {
        submit(ask);
    }
}

// Puts the result's images and the session's picture on the canvas with the colour bar and labels.
// If the canvas zoom no longer matches the zoom the images were made at, an exact render is
// scheduled, unless one already waits; a wait already running is not lengthened.
void ExplorerWindow::showPicture(const ExplorerResult& result)
{
    const ExplorerPicture& picture = *m_session.picture();
    m_canvas->setColourBar(
        picture.colour ? std::optional(render::colourBarOf(*picture.colour)) : std::nullopt);
    m_canvas->showFigures(result.wireframeImage, result.contourMapImage,
        picture.wireframe->list().coordinates(), result.wireframeZoom, result.contourMapZoom);
    // Zoomed since it was asked for, or shown whole again for new data: exact soon.
    if ((result.wireframeZoom != m_canvas->zoom(ExplorerFigure::Wireframe)
            || result.contourMapZoom != m_canvas->zoom(ExplorerFigure::ContourMap))
        && !m_zoomTimer->isActive()) {
        m_zoomTimer->start();
    }
    m_canvas->setLabels(explorerLabels(*m_session.data(), picture, result.frames));
}

// Shows the bar only when the session has both frames and a frame asked for; the bar gets the
// sources, the chosen source and the frame index.
void ExplorerWindow::showFrameBar()
{
    const std::optional<ExplorerFramesShown>& frames = m_session.frames();
    const std::optional<FrameAsk>& ask = m_session.frameAsk();
    if (!frames || !ask) {
        m_frameBar->hide();
        return;
    }
    m_frameBar->showFrames(frames->sources, frames->selection.source, ask->index);
    m_frameBar->show();
}

// Each zoom step restarts the 120 ms wait, and the marks move at once.
void ExplorerWindow::zoomMoved()
{
    // The kept picture moves with the mouse; the exact one waits until it rests.
    m_zoomTimer->start();
    showMarks();
}

// Only previews the box while the right button is dragged; nothing reaches the session until
// chooseMapRegion. When mapRegion finds no region, the box is removed.
void ExplorerWindow::dragRegion(PlotPoint from, PlotPoint to)
{
    if (!m_session.canPick()) {
        return;
    }
    const ExplorerData& data = *m_session.data();
    const ExplorerPicture& picture = *m_session.picture();
    const std::optional<GridRegion> region = mapRegion(data, picture, from, to);
    m_canvas->setRegionBox(region ? std::optional(regionOutline(data, picture, *region)) : std::nullopt);
}

void ExplorerWindow::chooseMapRegion(PlotPoint from, PlotPoint to)
{
    // The preview box goes, since the session now takes the region.
    m_canvas->setRegionBox(std::nullopt);
    apply(m_session.chooseRegion(from, to));
}

void ExplorerWindow::chooseRegion(const GridRegion& region)
{
    apply(m_session.chooseRegion(region));
}

void ExplorerWindow::previousRegion()
{
    apply(m_session.previousRegion());
}

// Writes the latest region into the main window's form: the input text, Data X and Data Y. It
// needs data, at least one region and the whole grid; otherwise the status says what to do first.
void ExplorerWindow::useRegionInMainWindow()
{
    const ExplorerData* data = m_session.data().get();
    if (data == nullptr || m_session.regions().empty() || !data->whole) {
        say("Draw a box on the map with the right button to choose a region first");
        return;
    }
    // The input as the main window gave it, frames and all.
    const std::string& input = m_session.frames() ? m_session.frames()->inputText : data->whole->inputText;
    // Only the most recent region, the last one in the list, is written.
    const Result<RegionInput> region = regionInputText(input, data->whole->grid, m_session.regions().back());
    if (!region) {
        say(region.error());
        return;
    }
    FormModel& form = m_form.model();
    form.setText(TextField::InputFileName, region->inputText);
    form.setText(TextField::DataX, signSlotText(static_cast<double>(region->dataX)));
    form.setText(TextField::DataY, signSlotText(static_cast<double>(region->dataY)));
    say("Input File Name is now the region: " + region->inputText);
}

void ExplorerWindow::showContextMenu(QPoint globalPosition)
{
    // The menu lists the window's actions in the order they were added.
    QMenu::exec(actions(), globalPosition, nullptr, this);
}

// Turns a session ask into a worker request that carries the figure sizes and zoom the canvas has
// now. Asks made before the worker exists are dropped.
void ExplorerWindow::submit(const ExplorerAsk& ask)
{
    if (!m_worker) {
        return;
    }
    // The map's place as the picture asked for will have it.
    const render::ExplorerLayout layout = render::explorerLayout(m_canvas->size(),
        m_session.colour().any() ? render::ColourBarPlace::BesideMap : render::ColourBarPlace::None);
    ExplorerRequest request;
    request.number = ask.number;
    request.job = ask.job;
    request.wireframeSize = layout.wireframe.size();
    request.contourMapSize = layout.contourMap.size();
    request.devicePixelRatio = m_canvas->devicePixelRatioF();
    request.wireframeZoom = m_canvas->zoom(ExplorerFigure::Wireframe);
    request.contourMapZoom = m_canvas->zoom(ExplorerFigure::ContourMap);
    m_worker->submit(std::move(request));
}

// Copies the result's fields into what the session reads, and passes the result itself on so apply
// can take the images from it.
void ExplorerWindow::receive(const ExplorerResult& result)
{
    ExplorerArrival arrival;
    arrival.number = result.number;
    arrival.ok = result.ok;
    arrival.message = result.message;
    arrival.data = result.data;
    arrival.picture = result.picture;
    arrival.drawMilliseconds = result.drawMilliseconds;
    arrival.renderMilliseconds = result.renderMilliseconds;
    arrival.loadMilliseconds = result.loadMilliseconds;
    arrival.frames = result.frames;
    arrival.generation = result.generation;
    apply(m_session.receive(arrival), &result);
}

void ExplorerWindow::showFrame(std::uint64_t k)
{
    apply(m_session.showFrame(k));
}

void ExplorerWindow::stepFrame(std::int64_t delta)
{
    apply(m_session.stepFrame(delta));
}

void ExplorerWindow::play()
{
    apply(m_session.play());
}

void ExplorerWindow::pause()
{
    apply(m_session.pause());
}

// The timer interval is the session's frame time rounded to the nearest millisecond; for example,
// 41.67 ms becomes 42.
void ExplorerWindow::setRate(int framesPerSecond)
{
    m_session.setRate(framesPerSecond);
    m_playTimer->setInterval(static_cast<int>(std::lround(m_session.playSampling().frameMilliseconds())));
}

// What a playback of the chosen source needs: the input text, the frame choice with the scale
// setting and any percentile limit, frames 0 to count - 1, the current frame, the rate and the
// view. There is none without frames and an asked frame, or when the source is a still picture.
std::optional<ExplorerPlayback> ExplorerWindow::playback() const
{
    const std::optional<ExplorerFramesShown>& frames = m_session.frames();
    const std::optional<FrameAsk>& ask = m_session.frameAsk();
    if (!frames || !ask) {
        return std::nullopt;
    }
    const ExplorerFrameSource& source = frames->sources[frames->selection.source];
    if (source.kind == FrameSourceKind::Still) {
        return std::nullopt;
    }
    ExplorerPlayback playback;
    playback.inputText = frames->inputText;
    playback.choice = explorerFrameChoice(source, ask->ownScale);
    // A percentile limit is found over every frame, in the pass for their scale.
    playback.choice.limitPercent = limitPercentOf(m_session.colour().limits);
    playback.first = 0;
    playback.last = source.count - 1;
    playback.frame = ask->index;
    playback.framesPerSecond = m_session.playSampling().rate();
    playback.view = m_session.view();
    return playback;
}

void ExplorerWindow::turn(QPoint offset)
{
    // The session turns the view by the mouse offset and returns the new angles.
    const ViewAngles view = m_session.turn(offset.x(), offset.y());
    // Both fields show the view before the picture of it is asked for.
    const bool azimuthalShown = showInField(TextField::Azimuthal, view.azimuthal);
    const bool elevationShown = showInField(TextField::Elevation, view.elevation);
    // Both fields are written before the test, so neither is skipped; a coarse picture is asked
    // for only when one of them changed.
    if (azimuthalShown || elevationShown) {
        apply(m_session.redraw(m_session.dragCoarseness()));
    }
    // Every move restarts the rest timer, so the full picture comes only after the mouse stops.
    m_settleTimer->start();
}

void ExplorerWindow::scaleHeights(int notches)
{
    // Pending field changes are applied first, so the wheel scales the current height factor.
    apply(m_session.takeFieldChanges());
    const double factor = m_session.scaleHeights(notches);
    if (showInField(TextField::HeightFactor, factor)) {
        apply(m_session.redraw(m_session.coarseness()));
    }
}

// Writes `value` into `field` as numberText formats it and returns whether the text changed. Equal
// text writes nothing and returns false.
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

// Maps a point on one figure to a grid point, and only when the session can probe; hovering
// anywhere else gives none.
std::optional<GridPoint> ExplorerWindow::pointAt(ExplorerFigure figure, PlotPoint at) const
{
    // Only the full picture answers: a coarse one is about to go.
    if (!m_session.canProbe()) {
        return std::nullopt;
    }
    const ExplorerData& data = *m_session.data();
    const ExplorerPicture& picture = *m_session.picture();
    switch (figure) {
    case ExplorerFigure::Wireframe:
        return probeWireframe(data, picture, at);
    case ExplorerFigure::ContourMap:
        return probeContourMap(data, picture, at);
    case ExplorerFigure::None:
        break;
    }
    return std::nullopt;
}

void ExplorerWindow::probe(ExplorerFigure figure, PlotPoint at)
{
    const std::optional<GridPoint> point = pointAt(figure, at);
    // Off the figures, or without a point, the line goes back to the session's message, so what a
    // command said comes back.
    showStatus(point ? probeText(*m_session.data(), *point, m_session.picture()->settings.axes)
                     : m_session.message());
}

void ExplorerWindow::pinAt(ExplorerFigure figure, PlotPoint at)
{
    // A click where no grid point is found pins nothing.
    if (const std::optional<GridPoint> point = pointAt(figure, at)) {
        apply(m_session.pin(*point));
    }
}

// Updates the pin readout and the structure outline, whose projected u and v become plot points.
// The pin's marks are placed only when the pin maps to a point shown and there is a picture;
// otherwise both marks are cleared.
void ExplorerWindow::showMarks()
{
    showPin();
    std::vector<PlotPoint> outline;
    outline.reserve(m_session.structureOutline().size());
    for (const ProjectedPoint& point : m_session.structureOutline()) {
        outline.push_back({point.u, point.v});
    }
    m_canvas->setStructureOutline(std::move(outline));
    const ExplorerData* data = m_session.data().get();
    const std::optional<GridPoint> pin = m_session.pinned();
    const std::optional<GridPoint> shown
        = pin && data != nullptr ? shownGridPoint(*data, *pin) : std::nullopt;
    if (!shown || !m_session.picture()) {
        m_canvas->setMarks({}, {});
        return;
    }
    const ExplorerPicture& picture = *m_session.picture();
    m_canvas->setMarks(wireframePlace(*data, picture, *shown), contourMapPlace(*data, picture, *shown));
}

void ExplorerWindow::showStatus(const std::string& message)
{
    m_status->setFullText(QString::fromStdString(message));
}

// The message is stored in the session as well, so probe can restore it once the mouse leaves the
// figures.
void ExplorerWindow::say(const std::string& message)
{
    m_session.setMessage(message);
    showStatus(message);
}

// A snapshot of everything that decides the picture: the form's fields, view, frame, colour,
// aspect, regions, pin, structure, zoom and canvas size. Exports draw the picture from it.
PictureRequest ExplorerWindow::pictureRequest() const
{
    PictureRequest request;
    request.fields = std::make_shared<ExplorerFields>(m_form.model());
    request.view = m_session.view();
    if (const std::optional<ExplorerFramesShown>& frames = m_session.frames()) {
        const FrameSelection& selection = frames->selection;
        // The frame asked for is built from the current selection: its source's kind, the index
        // and its own-scale choice.
        request.frame = FrameAsk{
            frames->inputText, frames->sources[selection.source].kind, selection.index, selection.ownScale};
    }
    request.colour = m_session.colour();
    request.equalAspect = m_session.equalAspect();
    request.regions = m_session.regions();
    request.pin = m_session.pinned();
    request.structure = m_session.structure();
    request.wireframeZoom = m_canvas->zoom(ExplorerFigure::Wireframe);
    request.contourMapZoom = m_canvas->zoom(ExplorerFigure::ContourMap);
    request.size = {m_canvas->width(), m_canvas->height()};
    return request;
}

// Does nothing without a picture. Otherwise it builds the still from the session and the canvas
// labels, then hands `use` a drawing of the scene at the request's size.
void ExplorerWindow::exportPicture(const std::function<void(const render::Drawing&, StatusReporter&)>& use)
{
    if (!m_session.picture()) {
        return;
    }
    // What the command says stays when the mouse moves off the figures.
    LineReporter status([this](const std::string& message) { say(message); });
    ExplorerStill shown;
    shown.drawn.data = m_session.data();
    shown.drawn.picture = m_session.picture();
    shown.drawn.frames = m_session.frames();
    shown.labels = m_canvas->labels();
    shown.structureOutline = m_session.structureOutline();
    const PictureRequest request = pictureRequest();
    use(render::ExplorerDrawing(render::pictureScene(shown, request), render::pictureSize(request)), status);
}

void ExplorerWindow::saveImage()
{
    exportPicture([this](const render::Drawing& drawing, StatusReporter& status) {
        saveDrawingImage(drawing, "Explorer", m_chooser(), status);
    });
}

// Fails with a message naming `command` when there are no frames to run over. Otherwise it builds
// the draw-only overview request from the main window's fields.
RequestOutcome ExplorerWindow::framesRequest(
    const std::string& command, const std::optional<ExplorerPlayback>& frames) const
{
    if (!frames) {
        return failure(command
            + " needs frames: a slice that fixes an axis by index, a file series (* or ? in the file name) "
              "or complex data");
    }
    ExplorerFields fields(m_form.model());
    return overviewRequest(fields.form, OverviewMode::OverviewDrawOnly);
}

void ExplorerWindow::saveAnimation()
{
    // Playback is paused first, so the frame and session do not move while the animation is set
    // up.
    pause();
    LineReporter status([this](const std::string& message) { say(message); });
    const std::optional<ExplorerPlayback> frames = playback();
    const RequestOutcome asked = framesRequest("Save Animation", frames);
    if (!asked) {
        status.showStatus(asked.error());
        return;
    }
    AnimationAsk ask;
    ask.oneFrame = *asked;
    ask.frames = frames->choice;
    ask.view = frames->view;
    // Frames run from 0, so the last index plus one is the count.
    ask.frameCount = frames->last + 1;
    ask.first = frames->first;
    ask.last = frames->last;
    ask.framesPerSecond = frames->framesPerSecond;
    ask.size = m_canvas->size();
    ask.colour = m_session.colour();
    ask.equalAspect = m_session.equalAspect();
    // What the window shows: its region and zoom.
    if (!m_session.regions().empty() && m_session.data() && m_session.data()->whole) {
        ask.region = m_session.regions().back();
    }
    ask.wireframeZoom = m_canvas->zoom(ExplorerFigure::Wireframe);
    ask.contourMapZoom = m_canvas->zoom(ExplorerFigure::ContourMap);
    ask.structure = m_session.structureTraced();
    kvx::ui::saveAnimation(*this, ask, m_chooser(), status);
}

// Pauses, then needs both frames and a pinned point, builds a frame plan and reads the point's
// value in every frame under a progress dialog. The trace then goes to the session, which shows it
// under the figures.
void ExplorerWindow::tracePinnedPoint()
{
    pause();
    LineReporter status([this](const std::string& message) { say(message); });
    const std::optional<GridPoint> pin = m_session.pinned();
    const std::optional<ExplorerPlayback> frames = playback();
    const RequestOutcome asked = framesRequest("Trace Pinned Point", frames);
    if (!asked || !pin) {
        status.showStatus(!asked ? asked.error() : "Click the figures to pin a point to trace first");
        return;
    }
    Result<std::unique_ptr<FramePlan>> plan = framePlan(*asked, frames->choice);
    if (!plan) {
        status.showStatus(plan.error());
        return;
    }
    // Holds this failure unless the work assigns a trace.
    Result<PointTrace> trace = failure("Trace cancelled");
    runWithProgress(*this, "traceProgress", "Trace Pinned Point", "Reading the frames…",
        [&](const ProgressTell& tell, const std::atomic<bool>& cancelled) {
            const auto progress = [&tell](std::uint64_t done, std::uint64_t count) {
                // For example, "Frame 3 of 40".
                tell(done, count, QString("Frame %1 of %2").arg(done).arg(count));
            };
            try {
                trace = tracePoint(**plan, *pin, asked->view.axes, progress, &cancelled);
            } catch (const std::bad_alloc&) {
                trace = failure("Not enough memory to read the frames for the trace");
            }
        });
    if (!trace) {
        status.showStatus(trace.error());
        return;
    }
    apply(m_session.showTrace(std::move(*trace)));
}

// The menu shows the choice first, then the session applies it.
void ExplorerWindow::setColourChoice(const ColourChoice& choice)
{
    m_colourMenu->setChoice(choice);
    apply(m_session.chooseColour(choice));
}

// Asks for the structure's input text, then its levels. Cancelling either dialog, or leaving the
// text blank, changes nothing. Empty levels mean every boundary; levels that do not parse are
// reported and change nothing.
void ExplorerWindow::chooseStructure()
{
    const std::optional<StructureChoice>& now = m_session.structure();
    bool ok = false;
    const QString input = QInputDialog::getText(this, "Structure",
        "Input text of the structure, read on the field's points (an HDF5 dataset with its slice, a NumPy "
        "array, a text data file):",
        QLineEdit::Normal, now ? QString::fromStdString(now->inputText) : QString(), &ok);
    if (!ok || input.trimmed().isEmpty()) {
        return;
    }
    QString levelsText;
    if (now && !now->levels.empty()) {
        for (const double level : now->levels) {
            // 17 significant digits are enough to read the same double back, so offered levels do
            // not drift.
            levelsText += (levelsText.isEmpty() ? "" : ",") + QString::number(level, 'g', 17);
        }
    }
    const QString levels = QInputDialog::getText(this, "Structure",
        "Levels to outline it at, as 1.5,4 (empty: every boundary between its values, for up to 64 values):",
        QLineEdit::Normal, levelsText, &ok);
    if (!ok) {
        return;
    }
    StructureChoice choice{input.trimmed().toStdString(), {}};
    if (!levels.trimmed().isEmpty()) {
        Result<std::vector<double>> parsed = parseStructureLevels(levels.toStdString());
        if (!parsed) {
            say(parsed.error());
            return;
        }
        choice.levels = std::move(*parsed);
    }
    apply(m_session.chooseStructure(std::move(choice)));
}

void ExplorerWindow::setLimits(const ValueLimits& limits)
{
    // The menu is set from the session afterwards, so it shows the limits as the session holds
    // them.
    apply(m_session.chooseLimits(limits));
    m_colourMenu->setChoice(m_session.colour());
}

void ExplorerWindow::copyImage()
{
    exportPicture([](const render::Drawing& drawing, StatusReporter& status) {
        copyDrawingImage(drawing, "the Explorer", status);
    });
}

// Only previews the line during a Shift drag; chooseLine gives it to the session on release.
void ExplorerWindow::dragLine(PlotPoint from, PlotPoint to)
{
    if (!m_session.canPick()) {
        return;
    }
    m_canvas->setProfileLine(std::array<PlotPoint, 2>{from, to});
}

void ExplorerWindow::chooseLine(PlotPoint from, PlotPoint to)
{
    apply(m_session.chooseLine(from, to));
}

// A trace takes the plot's place and hides the line. Otherwise the line is drawn from its grid
// ends mapped onto the map, and the profile goes under the figures; without a line, data or
// picture, both are cleared.
void ExplorerWindow::showProfile()
{
    if (const std::optional<PointTrace>& trace = m_session.trace()) {
        m_canvas->setProfileLine(std::nullopt);
        m_profileView->setTrace(*trace);
        return;
    }
    const std::optional<ProfileLine>& line = m_session.profileLine();
    const ExplorerData* data = m_session.data().get();
    const ExplorerPicture* picture = m_session.picture().get();
    if (!line || data == nullptr || picture == nullptr) {
        m_canvas->setProfileLine(std::nullopt);
        m_profileView->setProfile(std::nullopt);
        return;
    }
    m_canvas->setProfileLine(std::array<PlotPoint, 2>{
        mapPlaceOf(*data, *picture, line->from), mapPlaceOf(*data, *picture, line->to)});
    // None when the line misses a region shown: the line stays for the grid round it.
    m_profileView->setProfile(m_session.profile());
}

void ExplorerWindow::clearProfile()
{
    apply(m_session.clearProfile());
}

// Empty while no point is pinned.
QString ExplorerWindow::pinText() const
{
    return m_pinPanel->isHidden() ? QString() : m_pinPanel->fullText();
}

void ExplorerWindow::showPin()
{
    const ExplorerData* data = m_session.data().get();
    const std::optional<GridPoint> pin = m_session.pinned();
    if (!pin || data == nullptr || !m_session.picture()) {
        m_pinPanel->setFullText({});
        m_pinPanel->hide();
        return;
    }
    // Read from the whole grid: a pin outside the region shown keeps its readout.
    const ExplorerData& whole = data->whole ? *data->whole : *data;
    m_pinPanel->setFullText(
        QString::fromStdString("Pinned: " + probeText(whole, *pin, m_session.picture()->settings.axes)));
    m_pinPanel->show();
}

// Saves what the profile view shows: its trace's table where it holds a trace, the line's profile
// otherwise, and the plot at the view's size.
void ExplorerWindow::saveProfile()
{
    LineReporter status([this](const std::string& message) { say(message); });
    const std::optional<LineProfile>& profile = m_profileView->profile();
    if (!profile) {
        status.showStatus("Draw a line on the map with Shift + left drag for a profile first");
        return;
    }
    const std::optional<PointTrace>& trace = m_profileView->trace();
    kvx::ui::saveProfile(*profile, trace ? &*trace : nullptr, m_profileView->size(), m_chooser(), status);
}

// Copies the first thing there is, in this order: the trace's table, the profile's table, then the
// pinned point's readout. With none of them the clipboard is left alone, and the status says what
// to do.
void ExplorerWindow::copyValues()
{
    std::string text;
    std::string message;
    const ExplorerData* data = m_session.data().get();
    const std::optional<GridPoint> pin = m_session.pinned();
    if (const std::optional<PointTrace>& trace = m_profileView->trace()) {
        text = traceCsv(*trace);
        message = "Copied the trace's " + std::to_string(trace->samples.size())
            + " values to the clipboard as CSV text";
    } else if (const std::optional<LineProfile>& profile = m_profileView->profile()) {
        text = profileCsv(profile->samples);
        message = "Copied the profile's " + std::to_string(profile->samples.size())
            + " values to the clipboard as CSV text";
    } else if (pin && data != nullptr && m_session.picture()) {
        text = probeText(data->whole ? *data->whole : *data, *pin, m_session.picture()->settings.axes);
        message = "Copied the pinned point's readout to the clipboard";
    } else {
        message = "Nothing to copy: click the figures to pin a point, or draw a profile with Shift + left "
                  "drag on the map";
    }
    if (!text.empty()) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    }
    say(message);
}

} // namespace kvx::ui
