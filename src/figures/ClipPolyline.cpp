// A polyline cut off at the edges of a rectangle.
#include "figures/ClipPolyline.h"

#include <optional>
#include <utility>
#include <vector>

namespace kvx {
namespace {

// Liang and Barsky: the part of a→b inside the box, if any, as the
// parameters along the line where it enters and leaves.
std::optional<std::pair<double, double>> clipLine(PixelPoint a, PixelPoint b, const PixelBox& box)
{
    // t = q / p is where the line crosses an edge, entering when p < 0 and leaving when p > 0:
    // from (−10, 5) to (10, 5) in a box x 0…20, y 0…10, the left edge gives t = 0.5, so the result
    // is (0.5, 1).
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    double enter = 0;
    double leave = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
    for (int k = 0; k < 4; ++k) {
        // Parallel to this edge: wholly outside it when q < 0, otherwise this edge does not limit
        // t.
        if (p[k] == 0) {
            if (q[k] < 0) {
                return std::nullopt;
            }
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0) {
            enter = t > enter ? t : enter;
        } else {
            leave = t < leave ? t : leave;
        }
    }
    if (enter > leave) {
        return std::nullopt;
    }
    return std::make_pair(enter, leave);
}

PixelPoint along(PixelPoint a, PixelPoint b, double t)
{
    // Exact ends keep shared vertices identical rather than recomputed.
    if (t == 0) {
        return a;
    }
    if (t == 1) {
        return b;
    }
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

} // namespace

void clipPolyline(std::span<const PixelPoint> points, const PixelBox& box,
    const std::function<void(std::span<const PixelPoint>)>& piece)
{
    std::vector<PixelPoint> run;
    const auto flush = [&] {
        if (run.size() >= 2) {
            // The span points into run, which is cleared right after, so piece must copy whatever
            // it keeps.
            piece(run);
        }
        run.clear();
    };
    for (std::size_t k = 1; k < points.size(); ++k) {
        const PixelPoint a = points[k - 1];
        const PixelPoint b = points[k];
        const auto inside = clipLine(a, b, box);
        if (!inside) {
            flush();
            continue;
        }
        const PixelPoint from = along(a, b, inside->first);
        // A run goes on only while lines follow each other inside the box; a line entering at t >
        // 0, or one after a flush, starts a new run at its entry point.
        if (inside->first > 0 || run.empty()) {
            flush();
            run.push_back(from);
        }
        run.push_back(along(a, b, inside->second));
        if (inside->second < 1) {
            flush();
        }
    }
    flush();
}

} // namespace kvx
