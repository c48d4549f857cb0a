// What the Explorer's mouse writes into the main window's fields.
#include "explorer/ExplorerControls.h"

#include "text/Rounding.h"

#include <algorithm>
#include <cmath>

namespace kvx {
namespace {

constexpr double kDegreesPerPixel = 0.5;
constexpr double kHeightStep = 1.25; // per wheel notch
constexpr int kHeightDigits = 4;

// The nearest half degree; + 0.0 turns a negative zero into zero.
double toHalfDegrees(double degrees)
{
    return std::round(degrees / kDegreesPerPixel) * kDegreesPerPixel + 0.0;
}

} // namespace

ViewAngles draggedView(ViewAngles start, int right, int down)
{
    ViewAngles view = start;
    if (right != 0) {
        double azimuthal = toHalfDegrees(std::fmod(start.azimuthal - right * kDegreesPerPixel, 360.0));
        if (azimuthal < 0) {
            azimuthal += 360;
        }
        view.azimuthal = azimuthal >= 360 ? azimuthal - 360 : azimuthal;
    }
    if (down != 0) {
        view.elevation = std::clamp(toHalfDegrees(start.elevation + down * kDegreesPerPixel), -90.0, 90.0);
    }
    return view;
}

double wheeledHeightFactor(double heightFactor, int notches)
{
    return roundToSignificant(heightFactor * std::pow(kHeightStep, notches), kHeightDigits);
}

} // namespace kvx
