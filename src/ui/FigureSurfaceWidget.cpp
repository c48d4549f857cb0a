// A figure surface on screen with a kept image.
#include "ui/FigureSurfaceWidget.h"

#include <QPaintEvent>

namespace kvx::ui {

FigureSurfaceWidget::FigureSurfaceWidget(
    QSize size, double x1, double y1, double x2, double y2, QWidget* parent)
    : QWidget(parent)
    , m_image(size, QImage::Format_RGB32)
    , m_coordinates{x1, y1, x2, y2}
{
    setFixedSize(size);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_image.fill(Qt::white);
}

void FigureSurfaceWidget::ScaleSurface(double x1, double y1, double x2, double y2)
{
    m_coordinates = {x1, y1, x2, y2};
}

void FigureSurfaceWidget::ClearSurface()
{
    endPainting();
    m_image.fill(Qt::white);
    update();
}

QPointF FigureSurfaceWidget::toPixels(double x, double y) const
{
    return {m_coordinates.pixelX(x, m_image.width()), m_coordinates.pixelY(y, m_image.height())};
}

void FigureSurfaceWidget::DrawLine(float xa, float ya, float xb, float yb, Rgb colour)
{
    if (!m_painter) {
        m_painter.emplace(&m_image);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
    }
    QPen pen(QColor(colour.red, colour.green, colour.blue));
    pen.setWidth(0); // one pixel, whatever the transformation
    pen.setStyle(Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    m_painter->setPen(pen);
    // Lines leave the image where it ends; the painter clips to it.
    m_painter->drawLine(toPixels(xa, ya), toPixels(xb, yb));
    update();
}

void FigureSurfaceWidget::endPainting()
{
    m_painter.reset();
}

const QImage& FigureSurfaceWidget::image()
{
    endPainting();
    return m_image;
}

void FigureSurfaceWidget::paintEvent(QPaintEvent* event)
{
    endPainting();
    QPainter painter(this);
    painter.drawImage(event->rect(), m_image, event->rect());
}

} // namespace kvx::ui
