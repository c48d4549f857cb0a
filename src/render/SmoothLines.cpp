// Smooth lines one device pixel wide.
#include "render/SmoothLines.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kvx::render {
namespace {

// A coordinate this far below zero or less is off the image for good;
// adding it keeps the truncation of positions near the edges a floor.
constexpr double kFloorShift = 4096.0;

int floorOf(double v)
{
    return static_cast<int>(v + kFloorShift) - static_cast<int>(kFloorShift);
}

// `colour` over `pixel` by `cover` of 256, red and blue at once, then green.
std::uint32_t mixed(std::uint32_t pixel, std::uint32_t colour, std::uint32_t cover)
{
    const std::uint32_t rest = 256 - cover;
    const std::uint32_t redBlue = ((colour & 0xff00ffU) * cover + (pixel & 0xff00ffU) * rest) >> 8;
    const std::uint32_t green = ((colour & 0x00ff00U) * cover + (pixel & 0x00ff00U) * rest) >> 8;
    return 0xff000000U | (redBlue & 0xff00ffU) | (green & 0x00ff00U);
}

// `ink` of a pixel (0 to 1) of `colour` over the pixel.
inline void blend(std::uint32_t& pixel, std::uint32_t colour, double ink)
{
    const auto cover = static_cast<std::uint32_t>(ink * 256.0 + 0.5);
    if (cover != 0) {
        pixel = mixed(pixel, colour, cover);
    }
}

} // namespace

SmoothLines::SmoothLines(QImage& image)
    : m_bits(reinterpret_cast<std::uint32_t*>(image.bits()))
    , m_width(image.width())
    , m_height(image.height())
    , m_wordsPerRow(image.bytesPerLine() / 4)
{
}

void SmoothLines::setColour(Rgb colour)
{
    m_colour = 0xff000000U | std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
}

void SmoothLines::draw(double xa, double ya, double xb, double yb)
{
    // NaN or infinity in any coordinate: nothing to draw (a sum of huge
    // finite ones may overflow too, and lies far off the image anyway).
    if (!std::isfinite(xa + ya + xb + yb)) {
        return;
    }
    if (std::abs(yb - ya) > std::abs(xb - xa)) {
        run<true>(ya, xa, yb, xb);
    } else {
        run<false>(xa, ya, xb, yb);
    }
}

// Along the major axis u (x, or y when steep), column by column: the part
// of the line over column [i, i + 1) gives ink in proportion to its extent
// along u, split between the two pixels whose centres lie either side of
// the line's v at the middle of that part.
template <bool Steep> void SmoothLines::run(double ua, double va, double ub, double vb)
{
    if (ua > ub) {
        std::swap(ua, ub);
        std::swap(va, vb);
    }
    const double length = ub - ua;
    if (!(length > 0)) {
        return; // a point has no extent to give ink for
    }
    const double slope = (vb - va) / length;
    const int uSize = Steep ? m_height : m_width;
    const int vSize = Steep ? m_width : m_height;
    // Only the columns where the line is on the image, or next to it.
    double from = std::max(ua, 0.0);
    double to = std::min(ub, static_cast<double>(uSize));
    const bool inside = va >= -1.0 && va <= vSize + 1.0 && vb >= -1.0 && vb <= vSize + 1.0;
    if (!inside && slope != 0) {
        const double atTop = ua + (-1.0 - va) / slope;
        const double atBottom = ua + (vSize + 1.0 - va) / slope;
        from = std::max(from, std::min(atTop, atBottom));
        to = std::min(to, std::max(atTop, atBottom));
    } else if (!inside) {
        return; // level, and off the image
    }
    if (!(from < to)) {
        return;
    }
    const int first = floorOf(from);
    int last = floorOf(to);
    if (last == to) {
        --last; // the column starting where the line ends has none of it
    }
    for (int i = first; i <= last; ++i) {
        const double left = std::max(from, static_cast<double>(i));
        const double right = std::min(to, static_cast<double>(i + 1));
        const double ink = right - left;
        const double v = va + ((left + right) * 0.5 - ua) * slope - 0.5;
        const int j = floorOf(v);
        const double share = v - j;
        // Pixels (i, j) and (i, j + 1) along u and v; those off the image
        // have no place.
        if constexpr (Steep) {
            std::uint32_t* row = m_bits + static_cast<qsizetype>(i) * m_wordsPerRow;
            if (j >= 0 && j < vSize) {
                blend(row[j], m_colour, ink * (1 - share));
            }
            if (j + 1 >= 0 && j + 1 < vSize) {
                blend(row[j + 1], m_colour, ink * share);
            }
        } else {
            if (j >= 0 && j < vSize) {
                blend(m_bits[static_cast<qsizetype>(j) * m_wordsPerRow + i], m_colour, ink * (1 - share));
            }
            if (j + 1 >= 0 && j + 1 < vSize) {
                blend(m_bits[static_cast<qsizetype>(j + 1) * m_wordsPerRow + i], m_colour, ink * share);
            }
        }
    }
}

} // namespace kvx::render
