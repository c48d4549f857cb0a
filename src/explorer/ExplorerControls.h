// What the Explorer's mouse writes into the main window's fields: a drag
// turns the view half a degree a pixel, a wheel notch scales the heights by
// 1.25; the values stay short enough for their fields to show whole.
#pragma once

namespace kvx {

struct ViewAngles {
    double azimuthal = 0;
    double elevation = 0;
};

// The view a drag reaches from `start` when the mouse has moved `right` and
// `down` pixels: right turns the azimuth back, down raises the view; the
// azimuth goes round within 0 to 360, the elevation stops at ±90. An angle
// the drag moves lies on the half degrees it moves in; one it leaves (no
// move along its axis) stays as it was.
[[nodiscard]] ViewAngles draggedView(ViewAngles start, int right, int down);

// The height factor after `notches` wheel notches (positive away from the
// user), to four significant digits: six notches from 10 give 38.15.
[[nodiscard]] double wheeledHeightFactor(double heightFactor, int notches);

} // namespace kvx
