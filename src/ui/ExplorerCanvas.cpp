// The Explorer's drawing area.
#include "ui/ExplorerCanvas.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QWheelEvent>

#include <cmath>

namespace kvx::ui {
namespace {

// A wheel notch, in eighths of a degree.
constexpr int kNotch = 120;

} // namespace

// Mouse tracking delivers moves with no button held, which the hover probe at the end of
// mouseMoveEvent needs.
ExplorerCanvas::ExplorerCanvas(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("explorerCanvas");
    setMouseTracking(true);
    // Qt then skips erasing the background, so every paint must cover the whole widget; paintEvent
    // starts with the ground at the widget's size.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 120);
}

void ExplorerCanvas::showFigures(const QImage& wireframe, const QImage& contourMap,
    const UserCoordinates& coordinates, const FigureZoom& wireframeZoom, const FigureZoom& contourMapZoom)
{
    m_wireframe = wireframe;
    m_contourMap = contourMap;
    m_coordinates = coordinates;
    // The zooms the images were rendered at are kept apart from m_wireframeZoom and
    // m_contourMapZoom, which the mouse changes; paintFigure scales each image from the one to the
    // other.
    m_wireframeDrawn = wireframeZoom;
    m_contourMapDrawn = contourMapZoom;
    update();
}

void ExplorerCanvas::setMarks(std::optional<PlotPoint> wireframe, std::optional<PlotPoint> contourMap)
{
    m_wireframeMark = wireframe;
    m_contourMapMark = contourMap;
    update();
}

void ExplorerCanvas::setStructureOutline(std::vector<PlotPoint> outline)
{
    m_structureOutline = std::move(outline);
    update();
}

void ExplorerCanvas::setColourBar(const std::optional<render::ColourBar>& bar)
{
    // A bar that comes or goes also changes figureLayout's colour bar place, and so where both
    // figures sit.
    if (bar != m_colourBar) {
        m_colourBar = bar;
        update();
    }
}

void ExplorerCanvas::setLabels(const ExplorerLabels& labels)
{
    m_labels = labels;
    // Cleared first so that a shorter caption leaves none of the old lines behind; the lines are
    // converted once here rather than on every paint.
    m_caption.clear();
    for (const std::string& line : labels.caption) {
        m_caption << QString::fromStdString(line);
    }
    update();
}

void ExplorerCanvas::clearLabels()
{
    m_labels.reset();
    m_caption.clear();
    update();
}

void ExplorerCanvas::setRegionBox(const std::optional<std::array<PlotPoint, 4>>& corners)
{
    m_regionBox = corners;
    update();
}

void ExplorerCanvas::setProfileLine(const std::optional<std::array<PlotPoint, 2>>& ends)
{
    m_profileLine = ends;
    update();
}

const FigureZoom& ExplorerCanvas::zoom(ExplorerFigure figure) const
{
    // Any figure but the map, None included, reads the wireframe's zoom.
    return figure == ExplorerFigure::ContourMap ? m_contourMapZoom : m_wireframeZoom;
}

void ExplorerCanvas::setZoom(ExplorerFigure figure, const FigureZoom& zoom)
{
    if (figure == ExplorerFigure::Wireframe) {
        m_wireframeZoom = zoom;
    } else if (figure == ExplorerFigure::ContourMap) {
        m_contourMapZoom = zoom;
    }
    update();
}

// Emits no zoomChanged; only the mouse handlers do.
void ExplorerCanvas::showWhole()
{
    m_wireframeZoom = {};
    m_contourMapZoom = {};
    update();
}

QRect ExplorerCanvas::placeOf(ExplorerFigure figure) const
{
    // Recomputed on each call from the current size and colour bar, so a resize or a new bar moves
    // every later mapping at once.
    const render::ExplorerLayout layout = figureLayout();
    switch (figure) {
    case ExplorerFigure::Wireframe:
        return layout.wireframe;
    case ExplorerFigure::ContourMap:
        return layout.contourMap;
    case ExplorerFigure::None:
        break;
    }
    // None gets an empty rectangle, which contains no pixel.
    return {};
}

UserCoordinates ExplorerCanvas::shownCoordinates(ExplorerFigure figure) const
{
    return zoomedCoordinates(m_coordinates, zoom(figure));
}

ExplorerFigure ExplorerCanvas::figureAt(QPoint pixel) const
{
    // The wireframe is tried first, so it wins where the two places overlap.
    for (const ExplorerFigure figure : {ExplorerFigure::Wireframe, ExplorerFigure::ContourMap}) {
        if (placeOf(figure).contains(pixel)) {
            return figure;
        }
    }
    return ExplorerFigure::None;
}

PlotPoint ExplorerCanvas::plotPointAt(ExplorerFigure figure, QPointF pixel) const
{
    const QRect place = placeOf(figure);
    const UserCoordinates c = shownCoordinates(figure);
    // The pixel's centre, back into user coordinates; q points up.
    const double x = c.x1 + (pixel.x() + 0.5 - place.left()) / place.width() * (c.x2 - c.x1);
    const double y = c.y1 + (pixel.y() + 0.5 - place.top()) / place.height() * (c.y2 - c.y1);
    return {x, -y};
}

// Negates q as plotPointAt does, and floors the fractional position to the pixel that contains it.
QPoint ExplorerCanvas::pixelOf(ExplorerFigure figure, PlotPoint at) const
{
    const QRect place = placeOf(figure);
    const UserCoordinates c = shownCoordinates(figure);
    return {place.left() + static_cast<int>(std::floor(c.pixelX(at.p, place.width()))),
        place.top() + static_cast<int>(std::floor(c.pixelY(-at.q, place.height())))};
}

void ExplorerCanvas::paintFigure(
    QPainter& painter, ExplorerFigure figure, const QImage& image, const FigureZoom& drawn)
{
    // Zoomed or panned since it was rendered: the kept picture moved and
    // scaled, until the exact one arrives.
    if (!image.isNull()) {
        // A null image, as before the first showFigures, leaves the ground showing.
        render::paintZoomedFigure(painter, placeOf(figure), image, drawn, zoom(figure));
    }
}

void ExplorerCanvas::paintRegionBox(QPainter& painter)
{
    if (!m_regionBox) {
        return;
    }
    // The corners are mapped without flooring, so the antialiased outline follows them between
    // pixels.
    const QRect place = placeOf(ExplorerFigure::ContourMap);
    const UserCoordinates c = shownCoordinates(ExplorerFigure::ContourMap);
    QPolygonF outline;
    for (const PlotPoint corner : *m_regionBox) {
        outline << QPointF(place.left() + c.pixelX(corner.p, place.width()),
            place.top() + c.pixelY(-corner.q, place.height()));
    }
    painter.save();
    // Clipped to the map, so a box dragged past its edge or zoomed partly out of view never covers
    // the wireframe or the bar.
    painter.setClipRect(place);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(Qt::black);
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    // A fill of alpha 24 out of 255 dims the boxed part while its contours still show.
    painter.setBrush(QColor(0, 0, 0, 24));
    painter.drawPolygon(outline);
    // save and restore keep this clip, pen and brush from reaching the profile line and caption
    // painted after it.
    painter.restore();
}

void ExplorerCanvas::paintProfileLine(QPainter& painter)
{
    if (!m_profileLine) {
        return;
    }
    const QRect place = placeOf(ExplorerFigure::ContourMap);
    const UserCoordinates c = shownCoordinates(ExplorerFigure::ContourMap);
    const auto pixel = [&](PlotPoint at) {
        return QPointF(
            place.left() + c.pixelX(at.p, place.width()), place.top() + c.pixelY(-at.q, place.height()));
    };
    const QPointF from = pixel((*m_profileLine)[0]);
    const QPointF to = pixel((*m_profileLine)[1]);
    painter.save();
    painter.setClipRect(place);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // White under black, so that it shows on lines and colours alike.
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from, to);
    painter.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from, to);
    // Its start, where the distances count from.
    painter.setBrush(Qt::white);
    // The pen is still the black one from the second line, so the dot is white with a black ring.
    painter.drawEllipse(from, 3.5, 3.5);
    painter.restore();
}

// Painting order sets what lies on top: the figures, then axes, outline, marks and colour bar,
// then the box and line, with the caption last.
void ExplorerCanvas::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const render::ExplorerLayout layout = figureLayout();
    render::paintExplorerGround(painter, size(), layout);
    // Until the figures for a new size or zoom arrive, the old ones are stretched.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    paintFigure(painter, ExplorerFigure::Wireframe, m_wireframe, m_wireframeDrawn);
    paintFigure(painter, ExplorerFigure::ContourMap, m_contourMap, m_contourMapDrawn);
    if (m_labels) {
        render::paintExplorerAxes(painter, layout,
            {shownCoordinates(ExplorerFigure::Wireframe), shownCoordinates(ExplorerFigure::ContourMap)},
            m_labels->axes, size());
    }
    if (!m_structureOutline.empty()) {
        render::paintStructureOutline(
            painter, layout.wireframe, shownCoordinates(ExplorerFigure::Wireframe), m_structureOutline);
        render::paintStructureOutline(
            painter, layout.contourMap, shownCoordinates(ExplorerFigure::ContourMap), m_structureOutline);
    }
    if (m_wireframeMark) {
        render::paintExplorerMark(
            painter, layout.wireframe, shownCoordinates(ExplorerFigure::Wireframe), *m_wireframeMark);
    }
    if (m_contourMapMark) {
        render::paintExplorerMark(
            painter, layout.contourMap, shownCoordinates(ExplorerFigure::ContourMap), *m_contourMapMark);
    }
    if (m_colourBar) {
        render::paintColourBar(painter, layout.colourBar, *m_colourBar);
    }
    paintRegionBox(painter);
    paintProfileLine(painter);
    render::paintExplorerCaption(painter, layout, m_caption);
}

void ExplorerCanvas::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const ExplorerFigure figure = figureAt(at);
    // A press while a gesture is held, such as a second button during a drag, starts nothing.
    if (m_pressAt || figure == ExplorerFigure::None) {
        // One gesture at a time.
        QWidget::mousePressEvent(event);
        return;
    }
    const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    // Checked in this order: middle or Ctrl + left pans either figure even with Shift held, and
    // Shift + left on the wireframe falls through to Turn.
    if (event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && control)) {
        m_gesture = Gesture::Pan;
    } else if (event->button() == Qt::LeftButton && shift && figure == ExplorerFigure::ContourMap) {
        m_gesture = Gesture::Line;
    } else if (event->button() == Qt::LeftButton) {
        m_gesture = Gesture::Turn;
    } else if (event->button() == Qt::RightButton && figure == ExplorerFigure::ContourMap) {
        m_gesture = Gesture::Box;
    } else {
        // A right press on the wireframe starts no gesture, so contextMenuEvent passes it on.
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressAt = at;
    m_pressFigure = figure;
    m_pressButton = event->button();
    // Set for every gesture but read only by pan.
    m_panFrom = at;
    m_dragging = false;
}

void ExplorerCanvas::pan(QPoint at)
{
    const QRect place = placeOf(m_pressFigure);
    // Each call pans by the move since the last one, not since the press.
    const QPoint moved = at - m_panFrom;
    m_panFrom = at;
    // The move is a fraction of the figure's place: 20 pixels right in a place 400 wide gives
    // 0.05.
    const FigureZoom panned = pannedBy(zoom(m_pressFigure), static_cast<double>(moved.x()) / place.width(),
        static_cast<double>(moved.y()) / place.height());
    // Emits only when pannedBy returns a different zoom.
    if (panned != zoom(m_pressFigure)) {
        setZoom(m_pressFigure, panned);
        emit zoomChanged(m_pressFigure);
    }
}

void ExplorerCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (m_pressAt) {
        const QPoint offset = at - *m_pressAt;
        // Manhattan length, so with a start distance of 10 a move of (6, 5) is far enough.
        const bool far = offset.manhattanLength() >= QApplication::startDragDistance();
        switch (m_gesture) {
        case Gesture::Turn:
            // Only the wireframe turns the view; a press on the map stays a click.
            if (!m_dragging && m_pressFigure == ExplorerFigure::Wireframe && far) {
                m_dragging = true;
                emit dragStarted();
            }
            if (m_dragging) {
                // The offset is from the press point, not from the last move.
                emit dragged(offset);
            }
            break;
        case Gesture::Pan:
            // Panning has no threshold: it moves with the first pixel.
            pan(at);
            break;
        case Gesture::Box:
            // Once far, a box stays a drag even if the pointer comes back near its start.
            m_dragging = m_dragging || far;
            if (m_dragging) {
                emit regionDragged(plotPointAt(ExplorerFigure::ContourMap, *m_pressAt),
                    plotPointAt(ExplorerFigure::ContourMap, at));
            }
            break;
        case Gesture::Line:
            m_dragging = m_dragging || far;
            if (m_dragging) {
                emit lineDragged(plotPointAt(ExplorerFigure::ContourMap, *m_pressAt),
                    plotPointAt(ExplorerFigure::ContourMap, at));
            }
            break;
        case Gesture::None:
            break;
        }
        return;
    }
    const ExplorerFigure figure = figureAt(at);
    // None sends a default plot point, which listeners should not read as a position.
    emit hovered(figure, figure == ExplorerFigure::None ? PlotPoint{} : plotPointAt(figure, at));
}

void ExplorerCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the button that started the gesture ends it; other releases go to QWidget.
    if (!m_pressAt || event->button() != m_pressButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint pressedAt = *m_pressAt;
    const QPoint at = event->position().toPoint();
    const Gesture gesture = m_gesture;
    const bool dragged = m_dragging;
    // The gesture is cleared before any signal goes out, so a slot that opens a menu or dialog
    // finds none in progress; m_pressFigure stays for the click below.
    m_pressAt.reset();
    m_gesture = Gesture::None;
    m_dragging = false;
    switch (gesture) {
    case Gesture::Turn:
        if (dragged) {
            emit dragEnded();
        } else {
            // A left press on the map never drags, so it always ends here, at the point pressed.
            emit clicked(m_pressFigure, plotPointAt(m_pressFigure, pressedAt));
        }
        break;
    case Gesture::Pan:
        // Takes in the last stretch of the move before the gesture ends.
        pan(at);
        break;
    case Gesture::Box:
        if (dragged) {
            emit regionChosen(plotPointAt(ExplorerFigure::ContourMap, pressedAt),
                plotPointAt(ExplorerFigure::ContourMap, at));
        } else {
            // Opens the menu that contextMenuEvent held back during the press.
            emit contextMenuAsked(mapToGlobal(at));
        }
        break;
    case Gesture::Line:
        // A Shift + click draws no line.
        if (dragged) {
            emit lineChosen(plotPointAt(ExplorerFigure::ContourMap, pressedAt),
                plotPointAt(ExplorerFigure::ContourMap, at));
        }
        break;
    case Gesture::None:
        break;
    }
}

void ExplorerCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    const ExplorerFigure figure = figureAt(event->position().toPoint());
    // The first click of the pair has already gone out as clicked; a double-click during a held
    // gesture is passed on.
    if (event->button() != Qt::LeftButton || figure == ExplorerFigure::None || m_pressAt) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The whole figure again; the release that follows does nothing.
    if (!zoom(figure).whole()) {
        setZoom(figure, {});
        emit zoomChanged(figure);
    }
}

void ExplorerCanvas::wheelEvent(QWheelEvent* event)
{
    const QPoint at = event->position().toPoint();
    const ExplorerFigure figure = figureAt(at);
    if (figure == ExplorerFigure::None) {
        // Outside both figures the wheel goes on to the parent.
        event->ignore();
        return;
    }
    event->accept();
    // Some systems turn a wheel with Shift into a sideways one.
    const QPoint angle = event->angleDelta();
    if (event->modifiers() & Qt::ShiftModifier) {
        // The heights show on the wireframe only.
        if (figure != ExplorerFigure::Wireframe) {
            // Accepted but dropped on the map, and the part notch already gathered stays as it
            // was.
            return;
        }
        // Fine-grained wheels and touch pads send parts of a notch.
        m_wheelEighths += angle.y() != 0 ? angle.y() : angle.x();
        // Three turns of 50 eighths give 150: one notch, 30 kept; -150 gives -1 and keeps -30, as
        // the division truncates toward zero.
        const int notches = m_wheelEighths / kNotch;
        m_wheelEighths -= notches * kNotch;
        if (notches != 0) {
            emit wheelTurned(notches);
        }
        return;
    }
    const QRect place = placeOf(figure);
    // The pointer's pixel centre as a fraction of the place, the point the zoom keeps still.
    const FigureZoom zoomed = zoomedAbout(zoom(figure), wheelMagnification(angle.y()),
        (at.x() + 0.5 - place.left()) / place.width(), (at.y() + 0.5 - place.top()) / place.height());
    if (zoomed != zoom(figure)) {
        setZoom(figure, zoomed);
        emit zoomChanged(figure);
    }
}

void ExplorerCanvas::contextMenuEvent(QContextMenuEvent* event)
{
    // A right press on the map may start a box: the menu waits for the release.
    if (event->reason() == QContextMenuEvent::Mouse && m_gesture == Gesture::Box) {
        event->accept();
        return;
    }
    // Any other request, such as from the keyboard or over the wireframe, goes on to the parent.
    event->ignore();
}

void ExplorerCanvas::leaveEvent(QEvent* event)
{
    // Clears the probe, since no move arrives once the pointer is outside.
    emit hovered(ExplorerFigure::None, {});
    QWidget::leaveEvent(event);
}

void ExplorerCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // After the base class, so listeners read the new size; until new figures arrive the old ones
    // are stretched to it.
    emit resized();
}

} // namespace kvx::ui
