// One wireframe segment under hidden-line removal.
#include "view3d/DrawSegment.h"

#include "view3d/GridProjection.h"
#include "view3d/SightWalk.h"
#include "view3d/TestVisibility.h"
#include "view3d/WireframePen.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace kvx {
namespace {

int visibilityOf(const HiddenLineScene& scene, const SurfacePoint& point)
{
    // The walk is used only when there is one and the point is finite; otherwise the sight line is
    // followed in full. Above 0 means visible.
    if (scene.walk != nullptr && std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.h)) {
        return scene.walk->point(point.x, point.y, point.h);
    }
    return TestVisibility(scene.grid, scene.view, scene.viewing, point.x, point.y, point.h);
}

} // namespace

void DrawSegment(const HiddenLineScene& scene, std::int64_t i, std::int64_t j, SegmentDirection direction,
    SurfacePoint p1, SurfacePoint p2, WireframePen& pen)
{
    const auto column = static_cast<std::size_t>(i);
    const auto row = static_cast<std::size_t>(j);
    // The grid's +1/-1 marks at the segment's two ends, the second one step along i or along j.
    const int startMark = scene.visibility(column, row);
    const int endMark = direction == SegmentDirection::AlongI ? scene.visibility(column + 1, row)
                                                              : scene.visibility(column, row + 1);
    // Both ends hidden: nothing is drawn, even if the middle could be seen.
    if (startMark < 0 && endMark < 0) {
        return;
    }
    // Both ends visible: drawn whole, with no test between them.
    if (!(startMark > 0 && endMark > 0)) {
        // One end visible: halve from it towards the hidden one.
        if (startMark < 0 && endMark > 0) {
            std::swap(p1, p2);
        }
        const SurfacePoint visibleEnd = p1;
        // Each step halves the span holding the boundary: after 10 steps it lies within 1/1024 of
        // the segment.
        for (int step = 0; step < scene.BisectionSteps; ++step) {
            const SurfacePoint middle{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2, (p1.h + p2.h) / 2};
            if (visibilityOf(scene, middle) > 0) {
                p1 = middle;
            } else {
                p2 = middle;
            }
        }
        // p1 is the last visible middle; the piece drawn runs from it back to the visible end.
        p2 = visibleEnd;
    }
    pen.segment(ProjectPoint(scene.view, p1.x, p1.y, p1.h), ProjectPoint(scene.view, p2.x, p2.y, p2.h));
}

} // namespace kvx
