// The Explorer window.
#include "ui/ExplorerWindow.h"

#include "app/FileChooser.h"
#include "app/StepOptions.h"
#include "form/FormModel.h"
#include "render/ExplorerRenderer.h"
#include "text/NumberText.h"
#include "ui/ElidedLabel.h"
#include "ui/FigureImageCommands.h"
#include "ui/FormAdapter.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kvx::ui {
namespace {

// The mouse rests this long before the full picture is drawn while dragging.
constexpr int kSettleMilliseconds = 150;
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
    m_status = new ElidedLabel(this);
    m_status->setObjectName("explorerStatus");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->setSpacing(2);
    layout->addWidget(m_canvas, 1);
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
    connect(m_canvas, &ExplorerCanvas::hovered, this, &ExplorerWindow::probe);
    connect(m_canvas, &ExplorerCanvas::clicked, this, &ExplorerWindow::pinAt);
    connect(m_canvas, &ExplorerCanvas::resized, this, &ExplorerWindow::requestRender);
    addImageActions(
        *this, [this] { saveImage(); }, [this] { copyImage(); });
}

ExplorerWindow::~ExplorerWindow() = default;

void ExplorerWindow::open()
{
    if (!m_worker) {
        m_worker = std::make_unique<ExplorerWorker>(this, [this](const ExplorerResult& r) { receive(r); });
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
    return !m_refreshTimer->isActive() && (!m_worker || (m_worker->idle() && m_shown == m_requested));
}

void ExplorerWindow::closeEvent(QCloseEvent* event)
{
    // Closing frees the grid and the pictures; opening again loads anew.
    m_refreshTimer->stop();
    m_settleTimer->stop();
    m_worker.reset();
    m_picture.reset();
    m_data.reset();
    m_pin.reset();
    m_dragging = false;
    m_shown = m_requested;
    m_canvas->showFigures({}, {}, {-1, -1, 1, 1});
    m_canvas->setMarks({}, {});
    m_canvas->setCaption({});
    showStatus({});
    QWidget::closeEvent(event);
}

void ExplorerWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_pin) {
        m_pin.reset();
        showMarks();
        return;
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

void ExplorerWindow::requestRender()
{
    if (m_worker && m_picture) {
        submit({});
    }
}

void ExplorerWindow::submit(ExplorerJob job)
{
    const render::ExplorerLayout layout = m_canvas->figureLayout();
    ExplorerRequest request;
    request.number = ++m_requested;
    request.job = std::move(job);
    request.wireframeSize = layout.wireframe.size();
    request.contourMapSize = layout.contourMap.size();
    request.devicePixelRatio = m_canvas->devicePixelRatioF();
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
        ++m_picturesShown;
        m_refused = true;
        m_message = result.message;
        showStatus(m_message);
        return;
    }
    ++m_picturesShown;
    const bool newData = result.data != m_data;
    if (newData) {
        m_pin.reset();
    }
    if (m_refused) {
        m_refused = false;
        m_message.clear();
        showStatus({});
    }
    m_data = result.data;
    m_picture = result.picture;
    m_dragSampling.learn(m_picture->coarseness, result.drawMilliseconds, result.renderMilliseconds, newData);
    m_canvas->showFigures(
        result.wireframeImage, result.contourMapImage, m_picture->wireframe->list().coordinates());
    QStringList caption;
    for (const std::string& line : explorerCaption(*m_data, *m_picture)) {
        caption << QString::fromStdString(line);
    }
    m_canvas->setCaption(caption);
    showMarks();
    emit pictureShown(m_picture->coarseness);
    // Never leave a coarse picture once the mouse has let go.
    if (m_picture->coarseness > 1 && !m_dragging && m_shown == m_requested) {
        redraw(1);
    }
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
    showStatus(point ? probeText(*m_data, *point) : m_message);
}

void ExplorerWindow::pinAt(ExplorerFigure figure, PlotPoint at)
{
    if (const std::optional<GridPoint> point = pointAt(figure, at)) {
        m_pin = point;
        showMarks();
        showStatus(probeText(*m_data, *point));
    }
}

void ExplorerWindow::showMarks()
{
    if (!m_pin || !m_data || !m_picture) {
        m_canvas->setMarks({}, {});
        return;
    }
    m_canvas->setMarks(
        wireframePlace(*m_data, *m_picture, *m_pin), contourMapPlace(*m_data, *m_picture, *m_pin));
}

void ExplorerWindow::showStatus(const std::string& message)
{
    m_status->setFullText(QString::fromStdString(message));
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
    const render::ExplorerScene scene = m_canvas->scene(*m_picture);
    use(render::ExplorerDrawing(scene, m_canvas->size()), status);
}

void ExplorerWindow::saveImage()
{
    exportPicture([this](const render::Drawing& drawing, StatusReporter& status) {
        saveDrawingImage(drawing, "Explorer", m_chooser(), status);
    });
}

void ExplorerWindow::copyImage()
{
    exportPicture([](const render::Drawing& drawing, StatusReporter& status) {
        copyDrawingImage(drawing, "the Explorer", status);
    });
}

} // namespace kvx::ui
