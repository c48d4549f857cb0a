// The GIF palette of figures and the cached mapping of pixels to it.
#include "video/FigurePalette.h"

#include <algorithm>
#include <cstddef>

namespace kvx::video {
namespace {

constexpr std::uint16_t kUnknown = 0xffff;
constexpr std::size_t kEntries = FigurePalette::kTransparent; // 0..254 for pixels
constexpr int kCellBits = 6;
constexpr int kCellShift = 8 - kCellBits;

int red(std::uint32_t rgb)
{
    return static_cast<int>((rgb >> 16) & 0xffU);
}
int green(std::uint32_t rgb)
{
    return static_cast<int>((rgb >> 8) & 0xffU);
}
int blue(std::uint32_t rgb)
{
    return static_cast<int>(rgb & 0xffU);
}

std::uint32_t rgbOf(int r, int g, int b)
{
    return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8)
        | static_cast<std::uint32_t>(b);
}

std::size_t cellOf(std::uint32_t rgb)
{
    return (static_cast<std::size_t>(red(rgb) >> kCellShift) << (2 * kCellBits))
        | (static_cast<std::size_t>(green(rgb) >> kCellShift) << kCellBits)
        | static_cast<std::size_t>(blue(rgb) >> kCellShift);
}

// A painter's blend of `ink` over `ground` at coverage step / steps, as
// antialiasing mixes 8-bit channels.
std::uint32_t blend(std::uint32_t ground, std::uint32_t ink, int step, int steps)
{
    const auto mix = [step, steps](int g, int i) { return g + ((i - g) * step + steps / 2) / steps; };
    return rgbOf(mix(red(ground), red(ink)), mix(green(ground), green(ink)), mix(blue(ground), blue(ink)));
}

// For pictures of unknown colours: a 6 x 7 x 6 cube (green, to which the eye
// is most sensitive, gets the most levels) and greys between its levels.
std::vector<std::uint32_t> evenSpread()
{
    std::vector<std::uint32_t> colours;
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 7; ++g) {
            for (int b = 0; b < 6; ++b) {
                colours.push_back(rgbOf(r * 51, g * 255 / 6, b * 51));
            }
        }
    }
    for (int k = 1; colours.size() < kEntries; ++k) {
        const int level = k * 255 / static_cast<int>(kEntries - 252 + 1);
        colours.push_back(rgbOf(level, level, level));
    }
    return colours;
}

// The inks, then each ink blended with each ground at as many steps as the
// palette has room for.
std::vector<std::uint32_t> inksAndBlends(std::span<const std::uint32_t> inks, std::size_t grounds)
{
    std::vector<std::uint32_t> colours;
    for (const std::uint32_t ink : inks) {
        const std::uint32_t rgb = ink & 0xffffffU;
        if (colours.size() < kEntries && std::find(colours.begin(), colours.end(), rgb) == colours.end()) {
            colours.push_back(rgb);
        }
    }
    grounds = std::min(grounds, colours.size());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs; // ground, ink
    for (std::size_t g = 0; g < grounds; ++g) {
        for (std::size_t i = 0; i < colours.size(); ++i) {
            // Two grounds blend once: along the edge where they meet.
            if (i != g && !(i < grounds && i < g)) {
                pairs.emplace_back(colours[g], colours[i]);
            }
        }
    }
    if (pairs.empty()) {
        return colours;
    }
    const std::size_t room = kEntries - colours.size();
    const int steps = static_cast<int>(room / pairs.size()) + 1; // blends at 1/steps .. (steps-1)/steps
    for (const auto& [ground, ink] : pairs) {
        for (int step = 1; step < steps; ++step) {
            const std::uint32_t mixed = blend(ground, ink, step, steps);
            if (std::find(colours.begin(), colours.end(), mixed) == colours.end()) {
                colours.push_back(mixed);
            }
        }
    }
    return colours;
}

} // namespace

FigurePalette::FigurePalette(std::span<const std::uint32_t> inks, int grounds)
    : m_colours(
        inks.empty() ? evenSpread() : inksAndBlends(inks, static_cast<std::size_t>(std::max(grounds, 1))))
    , m_cells(std::size_t{1} << (3 * kCellBits), kUnknown)
{
    m_used = m_colours.size();
    m_colours.resize(256, 0);
    // A cell holding an entry maps to it, so that the inks themselves, and
    // flat areas in them, come out exact.
    for (std::size_t k = 0; k < m_used; ++k) {
        std::uint16_t& cell = m_cells[cellOf(m_colours[k])];
        if (cell == kUnknown) {
            cell = static_cast<std::uint16_t>(k);
        }
    }
}

std::uint8_t FigurePalette::nearest(std::uint32_t rgb) const
{
    // Weighted by how strongly the eye sees each channel's differences.
    std::size_t best = 0;
    int bestDistance = -1;
    for (std::size_t k = 0; k < m_used; ++k) {
        const int dr = red(rgb) - red(m_colours[k]);
        const int dg = green(rgb) - green(m_colours[k]);
        const int db = blue(rgb) - blue(m_colours[k]);
        const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    return static_cast<std::uint8_t>(best);
}

void FigurePalette::map(const std::uint32_t* pixels, std::size_t count, std::uint8_t* indices)
{
    // Figures are mostly long runs of one colour: the last pixel's entry is
    // kept at hand.
    std::uint32_t last = ~std::uint32_t{0};
    std::uint8_t lastIndex = 0;
    constexpr std::uint32_t kHalfCell = 1U << (kCellShift - 1);
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t rgb = pixels[k] & 0xffffffU;
        if (rgb != last) {
            std::uint16_t& cell = m_cells[cellOf(rgb)];
            if (cell == kUnknown) {
                // The cell's middle stands for all of it.
                const std::uint32_t mask = (0xffU >> kCellShift) << kCellShift;
                const std::uint32_t middle = ((rgb & (mask * 0x10101U)) | (kHalfCell * 0x10101U));
                cell = nearest(middle);
            }
            last = rgb;
            lastIndex = static_cast<std::uint8_t>(cell);
        }
        indices[k] = lastIndex;
    }
}

} // namespace kvx::video
