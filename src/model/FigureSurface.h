// A white drawing surface with a user coordinate system whose y axis grows
// downwards; what is drawn is kept until the surface is cleared.
#pragma once

#include <cstdint>

namespace kvx {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kGreen{0, 255, 0};
inline constexpr Rgb kMagenta{255, 0, 255};
inline constexpr Rgb kWhite{255, 255, 255};

// A surface's user coordinate system: (x1, y1) the upper-left corner of the
// inner area, (x2, y2) the lower-right.
struct UserCoordinates {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;

    // Where x and y fall on an area `width` by `height` pixels.
    [[nodiscard]] double pixelX(double x, int width) const { return (x - x1) / (x2 - x1) * width; }
    [[nodiscard]] double pixelY(double y, int height) const { return (y - y1) / (y2 - y1) * height; }

    friend bool operator==(const UserCoordinates&, const UserCoordinates&) = default;
};

class FigureSurface {
public:
    virtual ~FigureSurface() = default;
    // (x1, y1) is the upper-left corner of the inner area, (x2, y2) the
    // lower-right; what is already drawn stays as it is.
    virtual void ScaleSurface(double x1, double y1, double x2, double y2) = 0;
    // A system for the figure drawn next only: the next ClearSurface goes
    // back to the one ScaleSurface set, so that a wide grid fitted into
    // the surface does not shrink the smaller grid drawn after it.
    virtual void FitSurface(double x1, double y1, double x2, double y2) = 0;
    // Erases the kept image to white.
    virtual void ClearSurface() = 0;
    // A solid line one pixel wide in user coordinates, cut off at the edges.
    // Coordinates arrive in single precision, which is enough to place a
    // pixel; the plot files take the unrounded values.
    virtual void DrawLine(float xa, float ya, float xb, float yb, Rgb colour) = 0;
};

} // namespace kvx
