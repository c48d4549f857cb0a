// How much of a figure the Explorer shows.
#include "figures/FigureZoom.h"

#include <algorithm>
#include <cmath>

namespace kvx {
namespace {

constexpr double kNotchMagnification = 1.25;
constexpr double kNotch = 120;

// A centre that keeps the shown part, 2 / magnification wide, inside −1 … 1.
double keptInside(double centre, double magnification)
{
    const double room = 1 - 1 / magnification;
    return std::clamp(centre, -room, room);
}

FigureZoom settled(FigureZoom zoom)
{
    zoom.centreX = keptInside(zoom.centreX, zoom.magnification);
    zoom.centreY = keptInside(zoom.centreY, zoom.magnification);
    if (zoom.magnification == 1) {
        // The whole square exactly, whatever rounding left.
        zoom.centreX = 0;
        zoom.centreY = 0;
    }
    return zoom;
}

} // namespace

UserCoordinates zoomedCoordinates(const UserCoordinates& whole, const FigureZoom& zoom)
{
    if (zoom.whole()) {
        return whole;
    }
    const double halfWidth = (whole.x2 - whole.x1) / 2;
    const double halfHeight = (whole.y2 - whole.y1) / 2;
    const double x = (whole.x1 + whole.x2) / 2 + zoom.centreX * halfWidth;
    const double y = (whole.y1 + whole.y2) / 2 + zoom.centreY * halfHeight;
    const double shownWidth = halfWidth / zoom.magnification;
    const double shownHeight = halfHeight / zoom.magnification;
    return {x - shownWidth, y - shownHeight, x + shownWidth, y + shownHeight};
}

FigureZoom zoomedAbout(const FigureZoom& zoom, double factor, double fx, double fy)
{
    if (!(factor > 0) || !std::isfinite(factor)) {
        return zoom;
    }
    FigureZoom zoomed = zoom;
    zoomed.magnification = std::clamp(zoom.magnification * factor, 1.0, FigureZoom::kMostMagnification);
    // The point under the mouse, in half-sides of the square, before and after.
    const double ux = 2 * fx - 1;
    const double uy = 2 * fy - 1;
    const double atX = zoom.centreX + ux / zoom.magnification;
    const double atY = zoom.centreY + uy / zoom.magnification;
    zoomed.centreX = atX - ux / zoomed.magnification;
    zoomed.centreY = atY - uy / zoomed.magnification;
    return settled(zoomed);
}

FigureZoom pannedBy(const FigureZoom& zoom, double dx, double dy)
{
    FigureZoom panned = zoom;
    panned.centreX -= 2 * dx / zoom.magnification;
    panned.centreY -= 2 * dy / zoom.magnification;
    return settled(panned);
}

double wheelMagnification(int eighths)
{
    return std::pow(kNotchMagnification, eighths / kNotch);
}

PlaceFraction keptPicturePlace(const FigureZoom& drawn, const FigureZoom& shown)
{
    // Both in half-sides of the square: the drawn part's edges where the
    // shown part puts them.
    const double scale = shown.magnification / drawn.magnification;
    const double left = drawn.centreX - 1 / drawn.magnification;
    const double top = drawn.centreY - 1 / drawn.magnification;
    const double shownLeft = shown.centreX - 1 / shown.magnification;
    const double shownTop = shown.centreY - 1 / shown.magnification;
    return {(left - shownLeft) * shown.magnification / 2, (top - shownTop) * shown.magnification / 2, scale,
        scale};
}

} // namespace kvx
