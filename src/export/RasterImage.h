// A plain RGB image with clipped one-pixel lines, and its PNG bytes: the
// batch tool's pictures, made without a display or an image library.
#pragma once

#include "model/FigureSurface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvx {

class RasterImage {
public:
    RasterImage() = default;
    RasterImage(int width, int height, Rgb background);

    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] int height() const { return m_height; }
    [[nodiscard]] Rgb pixel(int x, int y) const;
    void setPixel(int x, int y, Rgb colour);
    void fill(Rgb colour);
    // A solid line between pixel positions, cut off at the image's edges.
    void drawLine(double xa, double ya, double xb, double yb, Rgb colour);
    void drawRectangle(int x, int y, int width, int height, Rgb colour);
    // Copies another image with its top-left corner at (x, y), clipped.
    void paste(const RasterImage& other, int x, int y);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_rgb;
};

// A PNG file of the image: 8-bit RGB, stored (uncompressed) deflate blocks.
[[nodiscard]] std::string encodePng(const RasterImage& image);

} // namespace kvx
