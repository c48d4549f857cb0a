// A plain RGB image with clipped one-pixel lines, and its PNG bytes.
#include "export/RasterImage.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kvx {

// Negative sizes become 0. The byte count is multiplied in size_t, so a large width times height
// does not overflow int. fill runs after the buffer has its final size.
RasterImage::RasterImage(int width, int height, Rgb background)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_rgb(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 3)
{
    fill(background);
}

Rgb RasterImage::pixel(int x, int y) const
{
    // Pixels are stored row by row, three bytes each, with no bounds check, so x and y must lie
    // inside the image: (2, 1) in a 4-wide image starts at (1*4+2)*3 = 18.
    const std::size_t at
        = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 3;
    return {m_rgb[at], m_rgb[at + 1], m_rgb[at + 2]};
}

void RasterImage::setPixel(int x, int y, Rgb colour)
{
    // Positions outside are silently ignored; drawLine's rounding, drawRectangle and paste all
    // rely on this clipping.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return;
    }
    const std::size_t at
        = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 3;
    m_rgb[at] = colour.red;
    m_rgb[at + 1] = colour.green;
    m_rgb[at + 2] = colour.blue;
}

void RasterImage::fill(Rgb colour)
{
    for (std::size_t at = 0; at < m_rgb.size(); at += 3) {
        m_rgb[at] = colour.red;
        m_rgb[at + 1] = colour.green;
        m_rgb[at + 2] = colour.blue;
    }
}

namespace {

// Bits combine, so a point both left of and above the image has code 5.
enum Outside : unsigned { kLeft = 1, kRight = 2, kAbove = 4, kBelow = 8 };

// The limits are 0 and the last pixel's index, that is, the centres of the outermost pixels, not
// the image's outer border.
unsigned outcode(double x, double y, double right, double bottom)
{
    unsigned code = 0;
    code |= x < 0.0 ? kLeft : (x > right ? kRight : 0U);
    code |= y < 0.0 ? kAbove : (y > bottom ? kBelow : 0U);
    return code;
}

} // namespace

// Clips the segment to the outermost pixel centres (Cohen–Sutherland) before
// stepping along it: a point moved onto an edge takes that edge's coordinate
// exactly, so far-away or huge coordinates cost nothing and lose nothing.
void RasterImage::drawLine(double xa, double ya, double xb, double yb, Rgb colour)
{
    // NaN needs this test: every comparison in outcode is false for NaN, so its code would be 0
    // and the point would pass as inside.
    if (!std::isfinite(xa) || !std::isfinite(ya) || !std::isfinite(xb) || !std::isfinite(yb) || m_width == 0
        || m_height == 0) {
        return;
    }
    const double right = m_width - 1;
    const double bottom = m_height - 1;
    unsigned codeA = outcode(xa, ya, right, bottom);
    unsigned codeB = outcode(xb, yb, right, bottom);
    // Each pass moves one outside endpoint onto the line of one edge it is beyond, then recomputes
    // its code, until both codes are 0.
    while ((codeA | codeB) != 0) {
        if ((codeA & codeB) != 0) {
            return; // wholly on one outer side
        }
        const unsigned code = codeA != 0 ? codeA : codeB;
        double x = 0.0;
        double y = 0.0;
        // The division cannot be by zero: if xa is left of 0, xb is not, since shared bits
        // returned above; the same holds for every side. Example: with right 9, (-5, 0)-(5, 10)
        // clips A to x 0, y 0 + 10*(5/10) = 5.
        if ((code & (kLeft | kRight)) != 0) {
            x = (code & kLeft) != 0 ? 0.0 : right;
            y = ya + (yb - ya) * ((x - xa) / (xb - xa));
        } else {
            y = (code & kAbove) != 0 ? 0.0 : bottom;
            x = xa + (xb - xa) * ((y - ya) / (yb - ya));
        }
        // code equals codeA exactly when A is outside, because equal nonzero codes share bits and
        // have already returned.
        if (code == codeA) {
            xa = x;
            ya = y;
            codeA = outcode(xa, ya, right, bottom);
        } else {
            xb = x;
            yb = y;
            codeB = outcode(xb, yb, right, bottom);
        }
    }
    // After clipping both ends lie inside, so the step count is at most the image's size however
    // far the input reached.
    const double steps = std::max(std::fabs(xb - xa), std::fabs(yb - ya));
    const int count = static_cast<int>(std::ceil(steps));
    // count+1 points spaced at most one pixel apart along the longer axis; floor(v + 0.5) rounds
    // halves up. (0,0)-(3,1.5) gives pixels (0,0), (1,1), (2,1), (3,2). Equal endpoints give count
    // 0 and one pixel.
    for (int k = 0; k <= count; ++k) {
        const double t = count == 0 ? 0.0 : static_cast<double>(k) / count;
        setPixel(static_cast<int>(std::floor(xa + t * (xb - xa) + 0.5)),
            static_cast<int>(std::floor(ya + t * (yb - ya) + 0.5)), colour);
    }
}

// Only the outline is drawn, through setPixel, so parts off the image are cut away. A width or
// height of 1 paints the same pixels twice.
void RasterImage::drawRectangle(int x, int y, int width, int height, Rgb colour)
{
    for (int k = 0; k < width; ++k) {
        setPixel(x + k, y, colour);
        setPixel(x + k, y + height - 1, colour);
    }
    for (int k = 0; k < height; ++k) {
        setPixel(x, y + k, colour);
        setPixel(x + width - 1, y + k, colour);
    }
}

void RasterImage::paste(const RasterImage& other, int x, int y)
{
    // Reads stay inside `other`'s bounds; only the writes are clipped, by setPixel.
    for (int row = 0; row < other.height(); ++row) {
        for (int column = 0; column < other.width(); ++column) {
            setPixel(x + column, y + row, other.pixel(column, row));
        }
    }
}

namespace {

std::uint32_t crc32(const std::string& bytes, std::size_t from)
{
    // Built once, on the first call; C++ makes this static initialisation thread-safe.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFU;
    // Covers bytes[from] to the end, so appendChunk can checksum what it has just appended without
    // a copy.
    for (std::size_t k = from; k < bytes.size(); ++k) {
        c = table[(c ^ static_cast<std::uint8_t>(bytes[k])) & 0xFFU] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFU;
}

void appendBigEndian(std::string& out, std::uint32_t value)
{
    // Most significant byte first, as PNG's lengths, sizes and checksums require.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFFU);
    }
}

void appendChunk(std::string& out, const char* type, const std::string& data)
{
    // The length counts only the data, and the CRC covers type and data but not the length, hence
    // typeAt.
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out += type;
    out += data;
    appendBigEndian(out, crc32(out, typeAt));
}

// A zlib stream of stored blocks: no compression, no dependency.
std::string storedZlib(const std::string& raw)
{
    // 0x7801 is 30721 = 31*991, a multiple of 31 as zlib's header check requires.
    std::string out = "\x78\x01";
    std::size_t at = 0;
    // do-while so an empty input still writes one final, empty stored block. Each block holds at
    // most 65535 bytes: 70000 bytes become 65535 and 4465. Each block's length is followed by its
    // complement.
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(length & 0xFFU);
        out += static_cast<char>((length >> 8) & 0xFFU);
        out += static_cast<char>(~length & 0xFFU);
        out += static_cast<char>((~length >> 8) & 0xFFU);
        out.append(raw, at, length);
        at += length;
    } while (at < raw.size());
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    // The Adler-32 sum runs over the uncompressed bytes; reducing modulo 65521 after every byte
    // keeps both sums well inside 32 bits.
    for (const char c : raw) {
        a = (a + static_cast<std::uint8_t>(c)) % 65521U;
        b = (b + a) % 65521U;
    }
    appendBigEndian(out, (b << 16) | a);
    return out;
}

} // namespace

std::string encodePng(const RasterImage& image)
{
    std::string raw;
    // Each row is one filter byte plus three bytes per pixel: a 2x1 image gives 7 bytes.
    raw.reserve(static_cast<std::size_t>(image.height()) * (static_cast<std::size_t>(image.width()) * 3 + 1));
    for (int y = 0; y < image.height(); ++y) {
        raw += '\0'; // no filter
        for (int x = 0; x < image.width(); ++x) {
            const Rgb c = image.pixel(x, y);
            raw += static_cast<char>(c.red);
            raw += static_cast<char>(c.green);
            raw += static_cast<char>(c.blue);
        }
    }
    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(image.width()));
    appendBigEndian(header, static_cast<std::uint32_t>(image.height()));
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, deflate, no filter, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", storedZlib(raw));
    // Chunk order is fixed: IHDR first, then the single IDAT, then an empty IEND.
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace kvx
