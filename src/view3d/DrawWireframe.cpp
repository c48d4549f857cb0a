// The 3-D view of the value grid as a wireframe.
#include "view3d/DrawWireframe.h"

#include "grid/ValueGrid.h"
#include "view3d/DrawSegment.h"
#include "view3d/GridProjection.h"
#include "view3d/ProjectionOptions.h"
#include "view3d/SightWalk.h"
#include "view3d/WireframePen.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kvx {
namespace {

// Draws the value grid as a wireframe. DrawWireframe packs its inputs into one WireframeScene and,
// when hidden lines are on, halvings are asked for and some segment is partly hidden, builds a
// SightWalk unless one is given. It then sends each segment of the chosen part through
// drawGridSegment, all along j before all along i. drawGridSegment sets the colour, draws
// projected ends directly without hidden lines, draws segments with both ends visible itself, and
// hands every other segment to DrawSegment. One LastEnd is shared by both loops so that a point
// two visible segments share is projected once.
struct WireframeScene {
    const ValueGrid& grid;
    const ProjectionOptions& viewing;
    const GridProjection& view;
    const Visibility& visibility;
    bool hiddenLine;
    int bisectionSteps;
    const SightWalk* walk;
    const ValueColours* colours;
};

// True when some segment has one end visible and the other hidden, so that
// halving points will be tested.
bool anyPartlyHidden(const ValueGrid& grid, const Visibility& visibility)
{
    // Each grid point is compared with its lower neighbours in j and i; any change of visibility
    // between them marks a partly hidden segment. Example: visibility(1, 1) > 0 and visibility(1,
    // 2) = 0 gives true at i = 1, j = 2.
    for (std::size_t i = 1; i <= static_cast<std::size_t>(grid.CountX); ++i) {
        for (std::size_t j = 1; j <= static_cast<std::size_t>(grid.CountY); ++j) {
            const bool visible = visibility(i, j) > 0;
            if ((j > 1 && (visibility(i, j - 1) > 0) != visible)
                || (i > 1 && (visibility(i - 1, j) > 0) != visible)) {
                return true;
            }
        }
    }
    return false;
}

SurfacePoint surfacePoint(const WireframeScene& scene, std::size_t i, std::size_t j)
{
    return {scene.grid.X[i], scene.grid.Y[j],
        HeightScale(scene.view, scene.viewing.heightFactor, scene.grid.Z(i, j))};
}

// The projection of the grid point a visible segment last ended at: the
// next segment along the same line starts there.
struct LastEnd {
    // Grid indices start at 1, so i = 0 never matches a real point.
    std::size_t i = 0; // 0: none
    std::size_t j = 0;
    ProjectedPoint at;
};

ProjectedPoint projectGridPoint(
    const WireframeScene& scene, std::size_t i, std::size_t j, const LastEnd& last)
{
    // Along j, segment (i, j)→(i, j + 1) stores (i, j + 1), which the next segment (i, j + 1)→(i,
    // j + 2) then starts from.
    if (last.i == i && last.j == j) {
        return last.at;
    }
    const SurfacePoint p = surfacePoint(scene, i, j);
    return ProjectPoint(scene.view, p.x, p.y, p.h);
}

// The segment from (i, j) to its neighbour in `direction`.
void drawGridSegment(const WireframeScene& scene, std::int64_t i, std::int64_t j, SegmentDirection direction,
    WireframePen& pen, LastEnd& last)
{
    const auto ai = static_cast<std::size_t>(i);
    const auto aj = static_cast<std::size_t>(j);
    const std::size_t bi = direction == SegmentDirection::AlongI ? ai + 1 : ai;
    const std::size_t bj = direction == SegmentDirection::AlongJ ? aj + 1 : aj;
    if (scene.colours != nullptr) {
        // The colour follows the mean of the two end values, e.g. Z values 2 and 4 look up the
        // entry nearest 3.
        pen.setColour(scene.colours->nearest((scene.grid.Z(ai, aj) + scene.grid.Z(bi, bj)) / 2));
    }
    if (!scene.hiddenLine) {
        pen.segment(
            {scene.view.PX(ai, aj), scene.view.PY(ai, aj)}, {scene.view.PX(bi, bj), scene.view.PY(bi, bj)});
        return;
    }
    if (scene.visibility(ai, aj) > 0 && scene.visibility(bi, bj) > 0) {
        // Drawn whole, as DrawSegment draws it, each end projected once.
        const ProjectedPoint from = projectGridPoint(scene, ai, aj, last);
        // The far end is projected afresh, given an empty LastEnd, and is then kept for the next
        // segment.
        last = {bi, bj, projectGridPoint(scene, bi, bj, {})};
        pen.segment(from, last.at);
        return;
    }
    const HiddenLineScene hidden{
        scene.grid, scene.viewing, scene.view, scene.visibility, scene.bisectionSteps, scene.walk};
    DrawSegment(hidden, i, j, direction, surfacePoint(scene, ai, aj), surfacePoint(scene, bi, bj), pen);
}

} // namespace

void DrawWireframe(const WireframeOptions& options, const ValueGrid& grid, const ProjectionOptions& viewing,
    const GridProjection& view, const Visibility& visibility)
{
    WireframePen pen(options.target);
    if (!pen.draws()) {
        return;
    }
    assert(!options.hiddenLine
        || (visibility.maxI() >= static_cast<std::size_t>(grid.CountX)
            && visibility.maxJ() >= static_cast<std::size_t>(grid.CountY)));
    // The halving tests of partly hidden segments ask the bounded walk.
    std::optional<SightWalk> built;
    const SightWalk* walk = options.walk;
    // The walk is only needed for halving points. When build returns nothing, walk stays null and
    // DrawSegment falls back to TestVisibility.
    if (walk == nullptr && options.hiddenLine && options.bisectionSteps > 0
        && anyPartlyHidden(grid, visibility)) {
        built = SightWalk::build(grid, view, viewing);
        walk = built ? &*built : nullptr;
    }
    const WireframeScene scene{
        grid, viewing, view, visibility, options.hiddenLine, options.bisectionSteps, walk, options.colours};
    LastEnd last;
    if (options.part != WireframePart::AlongI) {
        for (std::int64_t i = 1; i <= grid.CountX; ++i) {
            // Each column has CountY − 1 segments, so a CountY of 1 draws none.
            for (std::int64_t j = 1; j <= grid.CountY - 1; ++j) {
                drawGridSegment(scene, i, j, SegmentDirection::AlongJ, pen, last);
            }
        }
    }
    if (options.part != WireframePart::AlongJ) {
        for (std::int64_t j = 1; j <= grid.CountY; ++j) {
            for (std::int64_t i = 1; i <= grid.CountX - 1; ++i) {
                drawGridSegment(scene, i, j, SegmentDirection::AlongI, pen, last);
            }
        }
    }
}

} // namespace kvx
