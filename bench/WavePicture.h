// A picture as saved animations show one, at the batch tool's default size,
// 1280 x 640: two white squares on grey with thin smooth lines that move a
// little from frame to frame, as a wave does. Line drawings make packets of
// a realistic size.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace kvx::bench {

inline constexpr int kWidth = 1280;
inline constexpr int kHeight = 640;
inline constexpr std::uint32_t kWhite = 0xffffff;
inline constexpr std::uint32_t kGrey = 0xc0c0c0;
inline constexpr std::uint32_t kFrame = 0x808080;
inline constexpr std::uint32_t kBlue = 0x0000ff;
inline constexpr std::uint32_t kGreen = 0x00ff00;
inline constexpr std::uint32_t kMagenta = 0xff00ff;
inline constexpr std::uint32_t kBlack = 0x000000;

class Canvas {
public:
    Canvas()
        : m_pixels(static_cast<std::size_t>(kWidth) * kHeight, 0xff000000U | kGrey)
    {
    }

    void fill(int left, int top, int width, int height, std::uint32_t rgb)
    {
        for (int y = top; y < top + height; ++y) {
            std::fill_n(m_pixels.begin() + y * kWidth + left, width, 0xff000000U | rgb);
        }
    }

    // Blends `rgb` over the pixel at `coverage` (0..1).
    void plot(int x, int y, std::uint32_t rgb, double coverage)
    {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) {
            return;
        }
        std::uint32_t& pixel = m_pixels[static_cast<std::size_t>(y * kWidth + x)];
        std::uint32_t mixed = 0xff000000U;
        for (const int shift : {16, 8, 0}) {
            const double ground = (pixel >> shift) & 0xffU;
            const double ink = (rgb >> shift) & 0xffU;
            mixed |= static_cast<std::uint32_t>(std::lround(ground + (ink - ground) * coverage)) << shift;
        }
        pixel = mixed;
    }

    // A line one pixel wide with smooth edges: each step along the longer
    // axis covers the two pixels nearest the line by how close they are.
    void line(double xa, double ya, double xb, double yb, std::uint32_t rgb)
    {
        const bool steep = std::abs(yb - ya) > std::abs(xb - xa);
        if (steep) {
            std::swap(xa, ya);
            std::swap(xb, yb);
        }
        if (xa > xb) {
            std::swap(xa, xb);
            std::swap(ya, yb);
        }
        const double slope = xb == xa ? 0 : (yb - ya) / (xb - xa);
        for (int x = static_cast<int>(std::lround(xa)); x <= static_cast<int>(std::lround(xb)); ++x) {
            const double y = ya + slope * (x - xa);
            const int below = static_cast<int>(std::floor(y));
            const double part = y - below;
            if (steep) {
                plot(below, x, rgb, 1 - part);
                plot(below + 1, x, rgb, part);
            } else {
                plot(x, below, rgb, 1 - part);
                plot(x, below + 1, rgb, part);
            }
        }
    }

    [[nodiscard]] const std::vector<std::uint32_t>& pixels() const { return m_pixels; }

private:
    std::vector<std::uint32_t> m_pixels;
};

// A wireframe of a travelling wave on the left, rings of its levels on the
// right, and a caption band; `phase` moves the wave.
inline std::vector<std::uint32_t> picture(double phase)
{
    Canvas canvas;
    constexpr int kSide = 600;
    constexpr int kTop = 10;
    const int lefts[] = {20, 660};
    for (const int left : lefts) {
        canvas.fill(left - 1, kTop - 1, kSide + 2, kSide + 2, kFrame);
        canvas.fill(left, kTop, kSide, kSide, kWhite);
    }
    const auto height = [phase](double i, double j) {
        return 40 * std::sin(i / 6 - phase) * std::cos(j / 9) * std::exp(-(i - 30) * (i - 30) / 900);
    };
    // 61 x 61 grid points in an oblique view.
    const auto project = [&](int i, int j) {
        return std::pair{lefts[0] + 200 + 6.0 * i - 3.0 * j, kTop + 120 + 2.5 * i + 4.0 * j - height(i, j)};
    };
    for (int i = 0; i < 61; ++i) {
        for (int j = 0; j < 61; ++j) {
            const auto [x, y] = project(i, j);
            if (i + 1 < 61) {
                const auto [xn, yn] = project(i + 1, j);
                canvas.line(x, y, xn, yn, kBlue);
            }
            if (j + 1 < 61) {
                const auto [xn, yn] = project(i, j + 1);
                canvas.line(x, y, xn, yn, kBlue);
            }
        }
    }
    for (int ring = 1; ring < 14; ++ring) {
        const double radius = 20.0 * ring + 10 * std::sin(phase + ring);
        const std::uint32_t ink = ring % 3 == 0 ? kMagenta : kGreen;
        constexpr int kSteps = 120;
        for (int k = 0; k < kSteps; ++k) {
            const double a = 2 * 3.141592653589793 * k / kSteps;
            const double b = 2 * 3.141592653589793 * (k + 1) / kSteps;
            canvas.line(lefts[1] + 300 + radius * std::cos(a), kTop + 300 + radius * std::sin(a),
                lefts[1] + 300 + radius * std::cos(b), kTop + 300 + radius * std::sin(b), ink);
        }
    }
    canvas.fill(20, 620, 300, 8, kBlack); // stands for the caption's text
    return canvas.pixels();
}

} // namespace kvx::bench
