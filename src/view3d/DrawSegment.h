// One wireframe segment under hidden-line removal, drawn in its visible part.
#pragma once

#include "view3d/ComputeVisibility.h"

#include <cstdint>

namespace kvx {

class SightWalk;
class WireframePen;
struct ProjectionOptions;
struct ValueGrid;
struct GridProjection;

// The segment from grid point (i, j) to its neighbour: "writej" reaches
// (i, j + 1), "writei" reaches (i + 1, j).
enum class SegmentDirection { AlongJ, AlongI };

// A point of the surface: grid coordinates and scaled height.
struct SurfacePoint {
    double x = 0.0;
    double y = 0.0;
    double h = 0.0;
};

// What the hidden-line drawing reads.
struct HiddenLineScene {
    const ValueGrid& grid;
    const ProjectionOptions& viewing; // the height factor in force
    const GridProjection& view;
    const Visibility& visibility; // for the same height factor
    int BisectionSteps = 1; // halvings that place the end of a partly hidden segment
    // TestVisibility's answers, found faster; TestVisibility itself when null.
    const SightWalk* walk = nullptr;
};

// Draws nothing when both ends are hidden and the whole segment when both
// are visible. Otherwise it halves towards the hidden end BisectionSteps
// times, keeping each midpoint TestVisibility finds visible, and draws from
// the farthest one kept (or the visible end itself) to the visible end.
void DrawSegment(const HiddenLineScene& scene, std::int64_t i, std::int64_t j, SegmentDirection direction,
    SurfacePoint p1, SurfacePoint p2, WireframePen& pen);

} // namespace kvx
