// The Explorer's drawing area.
#include "ui/ExplorerCanvas.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace kvx::ui {
namespace {

// A wheel notch, in eighths of a degree.
constexpr int kNotch = 120;

} // namespace

ExplorerCanvas::ExplorerCanvas(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("explorerCanvas");
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 120);
}

void ExplorerCanvas::showFigures(
    const QImage& wireframe, const QImage& contourMap, const UserCoordinates& coordinates)
{
    m_wireframe = wireframe;
    m_contourMap = contourMap;
    m_coordinates = coordinates;
    update();
}

void ExplorerCanvas::setMarks(std::optional<PlotPoint> wireframe, std::optional<PlotPoint> contourMap)
{
    m_wireframeMark = wireframe;
    m_contourMapMark = contourMap;
    update();
}

void ExplorerCanvas::setColourBar(const std::optional<render::ColourBar>& bar)
{
    if (bar != m_colourBar) {
        m_colourBar = bar;
        update();
    }
}

void ExplorerCanvas::setCaption(const QStringList& caption)
{
    if (caption != m_caption) {
        m_caption = caption;
        update();
    }
}

void ExplorerCanvas::setAxes(std::optional<ExplorerAxes> axes)
{
    m_axes = std::move(axes);
    update();
}

QRect ExplorerCanvas::placeOf(ExplorerFigure figure) const
{
    const render::ExplorerLayout layout = figureLayout();
    switch (figure) {
    case ExplorerFigure::Wireframe:
        return layout.wireframe;
    case ExplorerFigure::ContourMap:
        return layout.contourMap;
    case ExplorerFigure::None:
        break;
    }
    return {};
}

ExplorerFigure ExplorerCanvas::figureAt(QPoint pixel) const
{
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
    const UserCoordinates& c = m_coordinates;
    // The pixel's centre, back into user coordinates; q points up.
    const double x = c.x1 + (pixel.x() + 0.5 - place.left()) / place.width() * (c.x2 - c.x1);
    const double y = c.y1 + (pixel.y() + 0.5 - place.top()) / place.height() * (c.y2 - c.y1);
    return {x, -y};
}

QPoint ExplorerCanvas::pixelOf(ExplorerFigure figure, PlotPoint at) const
{
    const QRect place = placeOf(figure);
    return {place.left() + static_cast<int>(std::floor(m_coordinates.pixelX(at.p, place.width()))),
        place.top() + static_cast<int>(std::floor(m_coordinates.pixelY(-at.q, place.height())))};
}

void ExplorerCanvas::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const render::ExplorerLayout layout = figureLayout();
    render::paintExplorerGround(painter, size(), layout);
    // Until the figures for a new size arrive, the old ones are stretched.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (!m_wireframe.isNull()) {
        painter.drawImage(layout.wireframe, m_wireframe);
    }
    if (!m_contourMap.isNull()) {
        painter.drawImage(layout.contourMap, m_contourMap);
    }
    if (m_axes) {
        render::paintExplorerAxes(painter, layout, m_coordinates, *m_axes, size());
    }
    if (m_wireframeMark) {
        render::paintExplorerMark(painter, layout.wireframe, m_coordinates, *m_wireframeMark);
    }
    if (m_contourMapMark) {
        render::paintExplorerMark(painter, layout.contourMap, m_coordinates, *m_contourMapMark);
    }
    if (m_colourBar) {
        render::paintColourBar(painter, layout.colourBar, *m_colourBar);
    }
    render::paintExplorerCaption(painter, layout, m_caption);
}

void ExplorerCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && figureAt(event->position().toPoint()) != ExplorerFigure::None) {
        m_pressAt = event->position().toPoint();
        m_dragging = false;
    }
    QWidget::mousePressEvent(event);
}

void ExplorerCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (m_pressAt && (event->buttons() & Qt::LeftButton)) {
        const QPoint offset = at - *m_pressAt;
        // Only the wireframe turns the view; a press on the map stays a click.
        if (!m_dragging && figureAt(*m_pressAt) == ExplorerFigure::Wireframe
            && offset.manhattanLength() >= QApplication::startDragDistance()) {
            m_dragging = true;
            emit dragStarted();
        }
        if (m_dragging) {
            emit dragged(offset);
        }
        return;
    }
    const ExplorerFigure figure = figureAt(at);
    emit hovered(figure, figure == ExplorerFigure::None ? PlotPoint{} : plotPointAt(figure, at));
}

void ExplorerCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressAt) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint pressedAt = *m_pressAt;
    m_pressAt.reset();
    if (m_dragging) {
        m_dragging = false;
        emit dragEnded();
        return;
    }
    const ExplorerFigure figure = figureAt(pressedAt);
    if (figure != ExplorerFigure::None) {
        emit clicked(figure, plotPointAt(figure, pressedAt));
    }
}

void ExplorerCanvas::wheelEvent(QWheelEvent* event)
{
    if (figureAt(event->position().toPoint()) != ExplorerFigure::Wireframe) {
        event->ignore();
        return;
    }
    // Fine-grained wheels and touch pads send parts of a notch.
    m_wheelEighths += event->angleDelta().y();
    const int notches = m_wheelEighths / kNotch;
    m_wheelEighths -= notches * kNotch;
    if (notches != 0) {
        emit wheelTurned(notches);
    }
    event->accept();
}

void ExplorerCanvas::leaveEvent(QEvent* event)
{
    emit hovered(ExplorerFigure::None, {});
    QWidget::leaveEvent(event);
}

void ExplorerCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit resized();
}

} // namespace kvx::ui
