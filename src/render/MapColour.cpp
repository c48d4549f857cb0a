// The colour image of the map and its colour bar.
#include "render/MapColour.h"

#include "figures/AxisTicks.h"
#include "grid/ValueGrid.h"
#include "render/GothicFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kvx::render {
namespace {

constexpr int kStripWidth = 14;
constexpr int kTickLength = 4;
constexpr int kTitleHeight = 16;
// Ticks no closer than this many pixels.
constexpr int kTickSpacing = 28;

QRgb rgbOf(Rgb colour)
{
    return qRgb(colour.red, colour.green, colour.blue);
}

} // namespace

QImage valueImage(const ValueGrid& grid, const ValueColours& colours)
{
    // The colours at this many evenly spaced places, looked up by the
    // nearest: finer than the 8-bit channels can tell apart, and a million
    // values take a few milliseconds.
    constexpr int kPlaces = 4096;
    std::vector<QRgb> places(kPlaces);
    for (int k = 0; k < kPlaces; ++k) {
        const double value = colours.low + (colours.high - colours.low) * k / (kPlaces - 1);
        places[static_cast<std::size_t>(k)] = rgbOf(colours(value));
    }
    const double perValue = (kPlaces - 1) / (colours.high - colours.low);
    const auto countI = static_cast<int>(grid.CountX);
    const auto countJ = static_cast<int>(grid.CountY);
    QImage image(std::max(countJ, 1), std::max(countI, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int row = 0; row < countI; ++row) {
        const double* values = grid.Z.column(static_cast<std::size_t>(row) + 1);
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = 0; column < countJ; ++column) {
            const double at = (values[column + 1] - colours.low) * perValue + 0.5;
            // Beyond the ends (and NaN): the end colours.
            const int k = at > 0 ? (at < kPlaces ? static_cast<int>(at) : kPlaces - 1) : 0;
            pixels[column] = places[static_cast<std::size_t>(k)];
        }
    }
    return image;
}

std::optional<ImagePlacement> placeValueImage(
    const GroundPlace& ground, const UserCoordinates& coordinates, QSizeF size)
{
    if (ground.countI < 2 || ground.countJ < 2) {
        return std::nullopt;
    }
    // Image pixel (s, t) has its centre on sampled point i = t + ½, j = s + ½:
    // a = t − ½ steps along i and b = s − ½ along j from the first point.
    // That point in plot coordinates is origin + a × alongI + b × alongJ,
    // drawn at (p, −q), and the figure maps user coordinates to pixels.
    const double kx = size.width() / (coordinates.x2 - coordinates.x1);
    const double ky = size.height() / (coordinates.y2 - coordinates.y1);
    const PlotPoint& o = ground.origin;
    const PlotPoint& alongI = ground.alongI;
    const PlotPoint& alongJ = ground.alongJ;
    const QTransform transform(kx * alongJ.p, -ky * alongJ.q, kx * alongI.p, -ky * alongI.q,
        kx * (o.p - 0.5 * alongI.p - 0.5 * alongJ.p - coordinates.x1),
        ky * (-o.q + 0.5 * alongI.q + 0.5 * alongJ.q - coordinates.y1));
    if (!transform.isInvertible() || std::fabs(transform.determinant()) < 1e-12) {
        return std::nullopt;
    }
    // The frame runs through the outermost sampled points, as the map's does.
    const double lastJ = static_cast<double>(ground.countJ) - 0.5;
    const double lastI = static_cast<double>(ground.countI) - 0.5;
    QPolygonF frame;
    for (const QPointF corner :
        {QPointF(0.5, 0.5), QPointF(lastJ, 0.5), QPointF(lastJ, lastI), QPointF(0.5, lastI)}) {
        frame << transform.map(corner);
    }
    return ImagePlacement{transform, frame};
}

void paintMapColour(
    QPainter& painter, const PictureColour& colour, const UserCoordinates& coordinates, const QRectF& place)
{
    if (colour.grid == nullptr || colour.choice.map == MapMode::Lines) {
        return;
    }
    const std::optional<ImagePlacement> placed = placeValueImage(colour.ground, coordinates, place.size());
    if (!placed) {
        return;
    }
    const QImage image = valueImage(*colour.grid, colour.colours());
    painter.save();
    painter.translate(place.topLeft());
    QPainterPath frame;
    frame.addPolygon(placed->frame);
    frame.closeSubpath();
    painter.setClipRect(QRectF(QPointF(0, 0), place.size()), Qt::IntersectClip);
    painter.setClipPath(frame, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setTransform(placed->transform, true);
    painter.drawImage(QPointF(0, 0), image);
    painter.restore();
}

QRect colourBarStrip(const QRect& place)
{
    return {place.left(), place.top() + kTitleHeight, kStripWidth,
        std::max(1, place.height() - 2 * kTitleHeight)};
}

QPolygonF colourBarEnd(const QRect& strip, bool upper)
{
    // As tall as the strip is wide, within the room above or below it.
    const double height = std::min(kStripWidth, kTitleHeight - 3);
    const double left = strip.left() - 0.5;
    const double right = strip.right() + 0.5;
    const double centre = (left + right) / 2;
    if (upper) {
        const double base = strip.top() - 0.5;
        return QPolygonF({QPointF(left, base), QPointF(right, base), QPointF(centre, base - height)});
    }
    const double base = strip.bottom() + 0.5;
    return QPolygonF({QPointF(left, base), QPointF(right, base), QPointF(centre, base + height)});
}

namespace {

// Triangles past the strip's ends where limits cut values off, in the
// colour the values beyond are drawn in.
void paintClipEnds(QPainter& painter, const QRect& strip, const ColourBar& bar)
{
    const std::span<const Rgb> table = colourTable(bar.map);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, 1.0));
    if (bar.scale.clippedHigh) {
        painter.setBrush(QColor::fromRgb(rgbOf(table.back())));
        painter.drawPolygon(colourBarEnd(strip, true));
    }
    if (bar.scale.clippedLow) {
        painter.setBrush(QColor::fromRgb(rgbOf(table.front())));
        painter.drawPolygon(colourBarEnd(strip, false));
    }
    painter.restore();
}

} // namespace

void paintColourBar(QPainter& painter, const QRect& place, const ColourBar& bar)
{
    if (place.isEmpty()) {
        return;
    }
    const QRect strip = colourBarStrip(place);
    // The table as a column of pixels, highest value at the top, stretched
    // onto the strip: one image, in vector files as well.
    const std::span<const Rgb> table = colourTable(bar.map);
    QImage colours(1, static_cast<int>(table.size()), QImage::Format_RGB32);
    for (std::size_t k = 0; k < table.size(); ++k) {
        colours.setPixel(0, static_cast<int>(table.size() - 1 - k), rgbOf(table[k]));
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(strip), colours);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(strip).adjusted(-0.5, -0.5, 0.5, 0.5));
    paintClipEnds(painter, strip, bar);
    const QFont font = gothicFont(FontSize::Small);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const ColourScale& scale = bar.scale;
    // The axes' ticks: the same round steps and labels.
    const AxisTicks ticks = niceTicks(scale.low, scale.high, std::max(2, strip.height() / kTickSpacing));
    const double labelLeft = strip.right() + 1 + kTickLength + 3;
    for (std::size_t k = 0; k < ticks.values.size() && scale.high > scale.low; ++k) {
        const double value = ticks.values[k];
        const double y = strip.top() + (scale.high - value) / (scale.high - scale.low) * strip.height();
        painter.drawLine(QPointF(strip.right() + 1, y), QPointF(strip.right() + 1 + kTickLength, y));
        const QString text = QString::fromStdString(ticks.labels[k]);
        const QRectF box(
            labelLeft, y - metrics.height() / 2, place.right() + 1 - labelLeft, metrics.height());
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextForceLeftToRight,
            metrics.elidedText(text, Qt::ElideRight, box.width()));
    }
    if (scale.decibels) {
        // Beside the upper arrow when there is one.
        const double left = scale.clippedHigh ? labelLeft : place.left();
        painter.drawText(QRectF(left, place.top(), place.right() + 1 - left, kTitleHeight - 2),
            Qt::AlignLeft | Qt::AlignBottom, "dB");
    }
    painter.restore();
}

} // namespace kvx::render
