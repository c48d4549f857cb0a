// The colour image of the map: one pixel per sampled value, laid onto the
// projected ground plane by one affine transformation and smoothed there,
// cut to the grid's frame; and the colour bar that reads it.
#pragma once

#include "explorer/ExplorerColour.h"
#include "model/FigureSurface.h"

#include <QImage>
#include <QPolygonF>
#include <QRect>
#include <QTransform>

#include <optional>

class QPainter;

namespace kvx::render {

// The sampled values in their colours: row i − 1 holds point (i, j) at
// column j − 1, so that each row is one column of the grid.
[[nodiscard]] QImage valueImage(const ValueGrid& grid, const ValueColours& colours);

// Where the image goes on a figure `size` window pixels large in user
// coordinates: the transformation from its pixels to window pixels and
// the frame it is cut to. None when the ground plane has no area there
// (one row or column, or seen edge on).
struct ImagePlacement {
    QTransform transform;
    QPolygonF frame;
};
[[nodiscard]] std::optional<ImagePlacement> placeValueImage(
    const GroundPlace& ground, const UserCoordinates& coordinates, QSizeF size);

// Paints the picture's colour image on a figure at `place` (window pixels).
void paintMapColour(
    QPainter& painter, const PictureColour& colour, const UserCoordinates& coordinates, const QRectF& place);

// What a colour bar shows: the map and the values it spans.
struct ColourBar {
    ColourMapName map = ColourMapName::Viridis;
    ColourScale scale;
    friend bool operator==(const ColourBar&, const ColourBar&) = default;
};
[[nodiscard]] inline ColourBar colourBarOf(const PictureColour& colour)
{
    return {colour.map, colour.scale};
}

// The bar in its place: the colours from the lowest value at the bottom to
// the highest at the top (an image in vector files too), ticks at round
// values with their numbers to the right, and "dB" above for decibels.
// A side the limits clip ends in a triangle of its end's colour, pointing
// away from the strip (colourBarEnd).
void paintColourBar(QPainter& painter, const QRect& place, const ColourBar& bar);

// The strip of colours of a bar in `place`, and the triangle past its
// upper or lower end.
[[nodiscard]] QRect colourBarStrip(const QRect& place);
[[nodiscard]] QPolygonF colourBarEnd(const QRect& strip, bool upper);

} // namespace kvx::render
