// How much of a figure the Explorer shows: a magnification about a centre,
// both relative to the square the figure is drawn in, so that a zoom stays
// where it is when the square grows with the heights or a frame changes.
#pragma once

#include "model/FigureSurface.h"

namespace kvx {

struct FigureZoom {
    // Beyond this a pixel spans less than a display point can place.
    static constexpr double kMostMagnification = 1000;

    double magnification = 1; // 1: the whole figure
    // The middle of what is shown, from the square's centre, in half-sides
    // of the square: x towards x2, y towards y2; within ±(1 − 1/magnification).
    double centreX = 0;
    double centreY = 0;

    [[nodiscard]] bool whole() const { return magnification == 1 && centreX == 0 && centreY == 0; }
    friend bool operator==(const FigureZoom&, const FigureZoom&) = default;
};

// The part of `whole` a zoom shows; `whole` itself when it shows it all.
[[nodiscard]] UserCoordinates zoomedCoordinates(const UserCoordinates& whole, const FigureZoom& zoom);

// Magnified `factor` times about the point at (fx, fy), a place on the
// figure as fractions of its width and height from its upper-left corner:
// that point stays under the mouse, unless the shown part would leave the
// square (it is moved back in) or the magnification its range (1 … most).
[[nodiscard]] FigureZoom zoomedAbout(const FigureZoom& zoom, double factor, double fx, double fy);

// Moved with the mouse by (dx, dy), fractions of the figure's width and
// height: what lay under the mouse follows it, within the square.
[[nodiscard]] FigureZoom pannedBy(const FigureZoom& zoom, double dx, double dy);

// The magnification of `eighths` eighths of a degree of the wheel: 1.25 a
// notch (120), in proportion for parts of a notch; negative shrinks.
[[nodiscard]] double wheelMagnification(int eighths);

// Where a picture rendered at `drawn` goes when `shown` is asked for, as
// fractions of the figure's place: the kept picture moved and scaled while
// the exact one is drawn.
struct PlaceFraction {
    double left = 0;
    double top = 0;
    double width = 1;
    double height = 1;
    friend bool operator==(const PlaceFraction&, const PlaceFraction&) = default;
};
[[nodiscard]] PlaceFraction keptPicturePlace(const FigureZoom& drawn, const FigureZoom& shown);

} // namespace kvx
