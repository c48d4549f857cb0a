// A figure surface on screen.
#include "ui/FigureSurfaceWidget.h"

#include <QPainter>

namespace kvx::ui {

// The raster starts at the parent's pixel ratio, or 1 without a parent. matchScreen corrects it at
// the first paint if the widget's own ratio differs.
FigureSurfaceWidget::FigureSurfaceWidget(
    QSize size, double x1, double y1, double x2, double y2, QWidget* parent)
    : QWidget(parent)
    , m_list({x1, y1, x2, y2})
    , m_lasting{x1, y1, x2, y2}
    , m_raster(size, render::RenderStyle::screen(parent != nullptr ? parent->devicePixelRatioF() : 1.0))
{
    setFixedSize(size);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FigureSurfaceWidget::ScaleSurface(double x1, double y1, double x2, double y2)
{
    m_lasting = {x1, y1, x2, y2};
    m_list.scale(m_lasting);
}

// m_lasting is left as it is, so ClearSurface goes back to the coordinates of the last
// ScaleSurface, not these.
void FigureSurfaceWidget::FitSurface(double x1, double y1, double x2, double y2)
{
    m_list.scale({x1, y1, x2, y2});
}

void FigureSurfaceWidget::ClearSurface()
{
    m_list.clear();
    m_list.scale(m_lasting);
    m_raster.clear();
    update();
}

void FigureSurfaceWidget::DrawLine(float xa, float ya, float xb, float yb, Rgb colour)
{
    m_list.addLine(xa, ya, xb, yb, colour);
    // Each line goes into the raster at once, in the list's current coordinates.
    m_raster.drawLine(m_list.coordinates(), xa, ya, xb, yb, colour);
    update();
}

const QImage& FigureSurfaceWidget::image()
{
    return m_raster.image();
}

void FigureSurfaceWidget::matchScreen()
{
    const double ratio = devicePixelRatioF();
    // A list reporting dropped() is not redrawn, so the raster keeps what was drawn line by line,
    // at the old ratio.
    if (ratio == m_raster.style().scale || m_list.dropped()) {
        return;
    }
    m_raster.setStyle(render::RenderStyle::screen(ratio));
    m_raster.drawList(m_list);
}

void FigureSurfaceWidget::paintEvent(QPaintEvent* /*event*/)
{
    matchScreen();
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_raster.image());
}

} // namespace kvx::ui
