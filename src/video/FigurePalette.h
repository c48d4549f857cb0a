// The 256 colours of an animated GIF of figures: the inks they are drawn in
// and the blends of each ink with the grounds it is drawn on, so that smooth
// edges stay smooth; pixels find their colour through a cached table.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kvx::video {

class FigurePalette {
public:
    // The index a GIF frame uses for "as in the frame before".
    static constexpr std::uint8_t kTransparent = 255;

    // `inks` as 0xRRGGBB, its first `grounds` ones the grounds (white first);
    // no inks gives an even spread of colours for pictures of any kind.
    FigurePalette(std::span<const std::uint32_t> inks, int grounds);

    // Entries 0..255 as 0xRRGGBB; kTransparent is never chosen for a pixel.
    [[nodiscard]] const std::vector<std::uint32_t>& colours() const { return m_colours; }

    // The nearest entry to each of `count` pixels 0xffRRGGBB.
    void map(const std::uint32_t* pixels, std::size_t count, std::uint8_t* indices);

private:
    [[nodiscard]] std::uint8_t nearest(std::uint32_t rgb) const;

    std::vector<std::uint32_t> m_colours;
    std::size_t m_used = 0; // entries that pixels may map to
    // The entry for each cell of 6 bits a channel, or kUnknown until first
    // asked for.
    std::vector<std::uint16_t> m_cells;
};

} // namespace kvx::video
