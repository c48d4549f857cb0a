// A figure surface drawn into an image.
#include "render/SurfaceRaster.h"

#include "render/SmoothLines.h"

#include <QLineF>
#include <QPolygonF>

#include <cmath>
#include <vector>

namespace kvx::render {

SurfaceRaster::SurfaceRaster(QSize size, const RenderStyle& style)
    : m_size(size)
{
    // The image is made and filled white by setStyle.
    setStyle(style);
}

void SurfaceRaster::setStyle(const RenderStyle& style)
{
    // The open painter holds the old image, so it is ended before that image is replaced.
    m_painter.reset();
    m_style = style;
    // The window size times the scale, rounded: 300 by 200 at 1.5 gives 450 by 300 pixels.
    m_image = QImage(static_cast<int>(std::lround(m_size.width() * style.scale)),
        static_cast<int>(std::lround(m_size.height() * style.scale)), QImage::Format_RGB32);
    m_image.setDevicePixelRatio(style.scale);
    m_image.fill(Qt::white);
}

void SurfaceRaster::clear()
{
    // The painter is ended before the fill.
    m_painter.reset();
    m_image.fill(Qt::white);
}

QPainter& SurfaceRaster::painter()
{
    // Opened lazily and kept open between lines. A new painter has a default pen, so the cached
    // colour is cleared to make the next setColour set the pen.
    if (!m_painter) {
        // The painter takes the image's device pixel ratio as its scale.
        m_painter.emplace(&m_image);
        m_painter->setRenderHint(QPainter::Antialiasing, m_style.antialias);
        m_colour.reset();
    }
    return *m_painter;
}

// Requires an open painter, since it sets the pen on m_painter. Callers open it first with
// painter(). Repeating the same colour costs nothing.
void SurfaceRaster::setColour(Rgb colour)
{
    if (m_colour == colour) {
        return;
    }
    m_colour = colour;
    QPen pen(QColor(colour.red, colour.green, colour.blue));
    pen.setStyle(Qt::SolidLine);
    if (m_style.lineWidth == 0) {
        pen.setWidth(0); // one device pixel, whatever the transformation
        pen.setCapStyle(Qt::FlatCap);
    } else {
        pen.setCosmetic(true);
        pen.setWidthF(m_style.lineWidth);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    m_painter->setPen(pen);
}

QPointF SurfaceRaster::toPixels(const UserCoordinates& coordinates, float x, float y) const
{
    return {coordinates.pixelX(x, m_size.width()), coordinates.pixelY(y, m_size.height())};
}

void SurfaceRaster::drawLine(
    const UserCoordinates& coordinates, float xa, float ya, float xb, float yb, Rgb colour)
{
    // Opens the painter, which setColour needs.
    painter();
    setColour(colour);
    // Lines leave the image where it ends; the painter clips to it.
    m_painter->drawLine(toPixels(coordinates, xa, ya), toPixels(coordinates, xb, yb));
}

// Reads each polyline's first point without a check, so every polyline needs at least one point.
// Each segment starts where the previous one ended, so the pixels at joins are counted once.
void SurfaceRaster::drawSmoothList(const DisplayList& list, const FigureZoom& zoom)
{
    // Nothing else may hold the pixels while they are written.
    m_painter.reset();
    SmoothLines lines(m_image);
    const double width = m_size.width() * m_style.scale;
    const double height = m_size.height() * m_style.scale;
    list.forEachPolyline([&](const DisplayPolyline& polyline) {
        lines.setColour(polyline.colour);
        // toPixels at the image's scale, as one multiply and add a coordinate.
        const UserCoordinates c = zoomedCoordinates(*polyline.coordinates, zoom);
        // For example, an image 600 pixels wide over user x from 0 to 10 gives kx 60 and ox 0, so
        // x 2.5 maps to pixel 150.
        const double kx = width / (c.x2 - c.x1);
        const double ky = height / (c.y2 - c.y1);
        const double ox = -c.x1 * kx;
        const double oy = -c.y1 * ky;
        double xa = polyline.points[0].x * kx + ox;
        double ya = polyline.points[0].y * ky + oy;
        for (std::size_t k = 1; k < polyline.points.size(); ++k) {
            const double xb = polyline.points[k].x * kx + ox;
            const double yb = polyline.points[k].y * ky + oy;
            lines.draw(xa, ya, xb, yb);
            xa = xb;
            ya = yb;
        }
    });
}

void SurfaceRaster::drawList(const DisplayList& list, const FigureZoom& zoom)
{
    // Three paths: smooth lines one device pixel wide go straight into the pixels, sharp lines are
    // drawn segment by segment, and wider smooth lines are drawn as polylines so their joins are
    // round.
    if (m_style.antialias && m_style.lineWidth == 0) {
        drawSmoothList(list, zoom);
        return;
    }
    painter();
    // Reused across polylines so their storage is allocated only once.
    std::vector<QLineF> lines;
    QPolygonF polygon;
    list.forEachPolyline([&](const DisplayPolyline& polyline) {
        setColour(polyline.colour);
        const UserCoordinates c = zoomedCoordinates(*polyline.coordinates, zoom);
        if (!m_style.antialias) {
            // Line by line, so that the pixels are those of the window,
            // which draws each line as it comes.
            lines.clear();
            for (std::size_t k = 1; k < polyline.points.size(); ++k) {
                const DisplayPoint a = polyline.points[k - 1];
                const DisplayPoint b = polyline.points[k];
                lines.emplace_back(toPixels(c, a.x, a.y), toPixels(c, b.x, b.y));
            }
            m_painter->drawLines(lines.data(), static_cast<int>(lines.size()));
            return;
        }
        polygon.clear();
        for (const DisplayPoint p : polyline.points) {
            polygon.append(toPixels(c, p.x, p.y));
        }
        m_painter->drawPolyline(polygon);
    });
}

const QImage& SurfaceRaster::image()
{
    // Ending the painter finishes its drawing into the image. The next drawing opens a new
    // painter.
    m_painter.reset();
    return m_image;
}

} // namespace kvx::render
