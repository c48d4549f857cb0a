// A polyline cut off at the edges of a rectangle, as a surface cuts off what
// is drawn beyond it; for vector files, which carry no clipping of their own.
#pragma once

#include <functional>
#include <span>

namespace kvx {

struct PixelPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

struct PixelBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// Calls `piece` with each run of the polyline inside `box` (edges included),
// in order; a line that only touches the box gives a run of one point pair.
void clipPolyline(std::span<const PixelPoint> points, const PixelBox& box,
    const std::function<void(std::span<const PixelPoint>)>& piece);

} // namespace kvx
