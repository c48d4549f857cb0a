// A figure surface drawn into an image: white, its lines in user coordinates
// mapped onto it and cut off at its edges. The windows on screen draw into
// one line by line; images and enlarged screens draw a display list at once.
#pragma once

#include "figures/DisplayList.h"
#include "figures/FigureZoom.h"
#include "render/RenderStyle.h"

#include <QImage>
#include <QPainter>
#include <QSize>

#include <optional>

namespace kvx::render {

class SurfaceRaster {
public:
    // `size` in window pixels; the image has `style.scale` times as many.
    SurfaceRaster(QSize size, const RenderStyle& style);
    SurfaceRaster(const SurfaceRaster&) = delete;
    SurfaceRaster& operator=(const SurfaceRaster&) = delete;

    void clear();
    // Cleared, at the resolution of another style.
    void setStyle(const RenderStyle& style);
    void drawLine(const UserCoordinates& coordinates, float xa, float ya, float xb, float yb, Rgb colour);
    // Every line of the list, in order, as drawn one by one; the part of
    // each coordinate system that `zoom` shows fills the image.
    void drawList(const DisplayList& list, const FigureZoom& zoom = {});
    // Paints with `paint(QPainter&)` in window pixels, under the lines drawn
    // after it; `paint` leaves the painter as it found it.
    template <typename Paint> void paintUnder(Paint&& paint)
    {
        paint(painter());
        m_colour.reset();
    }

    // The image, with every pending line in it.
    [[nodiscard]] const QImage& image();
    [[nodiscard]] QSize size() const { return m_size; }
    [[nodiscard]] const RenderStyle& style() const { return m_style; }

private:
    QPainter& painter();
    // Smooth lines one device pixel wide, straight into the pixels.
    void drawSmoothList(const DisplayList& list, const FigureZoom& zoom);
    void setColour(Rgb colour);
    [[nodiscard]] QPointF toPixels(const UserCoordinates& coordinates, float x, float y) const;

    QSize m_size;
    RenderStyle m_style;
    QImage m_image;
    // Kept open while a figure is drawn: opening a painter per line costs
    // more than the line.
    std::optional<QPainter> m_painter;
    std::optional<Rgb> m_colour;
};

} // namespace kvx::render
