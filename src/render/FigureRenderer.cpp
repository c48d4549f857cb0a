// One renderer for the figure windows.
#include "render/FigureRenderer.h"

#include "figures/ChainLines.h"
#include "figures/ClipPolyline.h"
#include "figures/FigureWindowGeometry.h"
#include "render/GothicFont.h"
#include "render/SurfaceRaster.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace kvx::render {
namespace {

const QColor kWindowGrey(192, 192, 192);

// Twips become whole pixels by integer division, done separately for the position and for the
// size, so each value is truncated on its own.
QRect pixelsOf(const TwipRect& twips)
{
    return {twips.x / kTwipsPerPixel, twips.y / kTwipsPerPixel, twips.width / kTwipsPerPixel,
        twips.height / kTwipsPerPixel};
}

} // namespace

void paintListVectors(QPainter& painter, const DisplayList& list, const QRect& place, Rings rings,
    Paper paper, const FigureZoom& zoom)
{
    // With Paper::Kept nothing is filled, and the lines are drawn over whatever the painter
    // already holds at `place`.
    if (paper == Paper::White) {
        painter.fillRect(place, Qt::white);
    }
    if (rings == Rings::Closed) {
        painter.setBrush(Qt::NoBrush); // a ring is a line, never an area
    }
    // The clipping box is in device pixels as doubles. Its right and bottom edges are left + width
    // and top + height, the line just past the last pixel.
    const PixelBox box{static_cast<double>(place.left()), static_cast<double>(place.top()),
        static_cast<double>(place.left() + place.width()), static_cast<double>(place.top() + place.height())};
    std::vector<PixelPoint> points;
    QPolygonF polygon;
    std::optional<Rgb> penColour;
    Qt::PenCapStyle penCap = Qt::FlatCap;
    // Each chain's points are mapped into `place` through its own coordinates, zoomed.
    // clipPolyline then hands each part that lies inside the box to the lambda as a separate
    // piece.
    for (const DisplayChain& chain : chainLines(list)) {
        const UserCoordinates c = zoomedCoordinates(*chain.coordinates, zoom);
        // The point buffer and the polygon are reused for every chain and piece, so their storage
        // is allocated once.
        points.clear();
        for (const DisplayPoint p : chain.points) {
            points.push_back(
                {box.left + c.pixelX(p.x, place.width()), box.top + c.pixelY(p.y, place.height())});
        }
        clipPolyline(points, box, [&](std::span<const PixelPoint> piece) {
            // A ring needs at least four points with the last equal to the first, which is a
            // closed triangle or more. Pieces under Rings::Open are never rings.
            const bool ring = rings == Rings::Closed && piece.size() > 3 && piece.front().x == piece.back().x
                && piece.front().y == piece.back().y;
            // SVG has no closed path from Qt, only one that comes back to its
            // start: round ends meet there as the round joins do elsewhere.
            const Qt::PenCapStyle cap = ring ? Qt::RoundCap : Qt::FlatCap;
            // penColour starts empty, so the first piece always sets a pen. Later pieces change
            // the pen only when the colour or the cap differs from the last one.
            if (penColour != chain.colour || penCap != cap) {
                // One pen per colour: vector files group by pen.
                penColour = chain.colour;
                penCap = cap;
                QPen pen(QColor(chain.colour.red, chain.colour.green, chain.colour.blue));
                pen.setWidthF(1);
                pen.setCapStyle(cap);
                pen.setJoinStyle(Qt::RoundJoin);
                painter.setPen(pen);
            }
            polygon.clear();
            for (const PixelPoint p : piece) {
                polygon.append(QPointF(p.x, p.y));
            }
            if (ring) {
                // The repeated start point is dropped because drawPolygon closes the path by
                // itself.
                polygon.removeLast();
                painter.drawPolygon(polygon);
            } else {
                painter.drawPolyline(polygon);
            }
        });
    }
}

QSize figureWindowSize(FigureWindow window)
{
    return pixelsOf(figureWindowGeometry(window).client).size();
}

QRect surfacePlace(FigureWindow window, int picture)
{
    // `picture` counts from 1, so the first surface is picture 1. at() checks the index, so 0 or a
    // number past the last surface throws instead of reading out of range.
    return pixelsOf(figureWindowGeometry(window).surfaces.at(static_cast<std::size_t>(picture - 1)));
}

void paintWindowFrame(QPainter& painter, const FigureContent& content, PixelGrid grid)
{
    const FigureWindowGeometry& geometry = figureWindowGeometry(content.window);
    // save and restore keep this function's pen, brush and font from reaching the caller's later
    // drawing.
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), figureWindowSize(content.window)), kWindowGrey);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    for (const TwipRect& frame : geometry.frames) {
        // A one-pixel pen makes drawRect cover width + 1 pixels, so shrinking by one keeps the
        // outline on the frame's own pixels. On vector devices the half-pixel shift puts the
        // stroke's centre on those pixels.
        const QRect outline = pixelsOf(frame).adjusted(0, 0, -1, -1);
        if (grid == PixelGrid::Raster) {
            painter.drawRect(outline);
        } else {
            painter.drawRect(QRectF(outline).translated(0.5, 0.5));
        }
    }
    for (const FigureLabelGeometry& label : geometry.labels) {
        const QString text = QString::fromStdString(content.labelText(label.name));
        // Labels with no text are skipped, which also skips setting their font.
        if (text.isEmpty()) {
            continue;
        }
        painter.setFont(gothicFontOfPoints(label.points));
        // Labels taller than a line wrap their words.
        int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextForceLeftToRight;
        if (label.twips.height > 300) {
            flags |= Qt::TextWordWrap;
        }
        painter.drawText(pixelsOf(label.twips), flags, text);
    }
    painter.restore();
}

void paintFigureWindow(QPainter& painter, const FigureContent& content, const RenderStyle& style)
{
    // Frames are drawn on the raster grid, because this painter fills whole pixels.
    paintWindowFrame(painter, content);
    for (std::size_t k = 0; k < content.surfaces.size(); ++k) {
        const QRect place = surfacePlace(content.window, static_cast<int>(k + 1));
        // Each surface is rasterised on its own at its place's size in window pixels, and the
        // painter's scale maps it to device pixels.
        SurfaceRaster raster(place.size(), style);
        raster.drawList(*content.surfaces[k]);
        painter.drawImage(place.topLeft(), raster.image());
    }
}

void paintFigureVectors(QPainter& painter, const FigureContent& content)
{
    paintWindowFrame(painter, content, PixelGrid::Vector);
    painter.save();
    // Antialiasing is turned on only for the lines, after the frame has been drawn.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    for (std::size_t k = 0; k < content.surfaces.size(); ++k) {
        paintListVectors(
            painter, *content.surfaces[k], surfacePlace(content.window, static_cast<int>(k + 1)));
    }
    painter.restore();
}

QImage renderFigureImage(const FigureContent& content, const RenderStyle& style)
{
    const QSize size = figureWindowSize(content.window);
    // The image has the window's size times the scale in device pixels, rounded; scale 2 makes a
    // 640 by 480 window 1280 by 960. The device pixel ratio lets the painter work in window
    // pixels, and it is reset to 1 afterwards so that the image reports its real pixel size.
    QImage image(static_cast<int>(std::lround(size.width() * style.scale)),
        static_cast<int>(std::lround(size.height() * style.scale)), QImage::Format_RGB32);
    image.setDevicePixelRatio(style.scale);
    {
        QPainter painter(&image);
        paintFigureWindow(painter, content, style);
    }
    image.setDevicePixelRatio(1);
    // Printed at the window's size: 96 dots per inch times the scale.
    const int dotsPerMeter = static_cast<int>(std::lround(96 / 0.0254 * style.scale));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

} // namespace kvx::render
