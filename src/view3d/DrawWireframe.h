// The 3-D view of the value grid as a wireframe, with or without hidden lines.
#pragma once

#include "model/FigureTarget.h"
#include "model/ValueColours.h"
#include "view3d/ComputeVisibility.h"

namespace kvx {

class SightWalk;
struct ProjectionOptions;
struct ValueGrid;
struct GridProjection;

// The segments drawn: all, or those of one direction only, for drawing the
// two on two cores.
enum class WireframePart { All, AlongJ, AlongI };

struct WireframeOptions {
    FigureTarget target; // no surface draws nothing
    bool hiddenLine = false; // the "Hidden Line" check box
    int bisectionSteps = 1; // halvings that place the end of a partly hidden segment
    // The hidden-line test built for the same grid, view and height factor,
    // for the halving points; without it DrawWireframe builds one itself.
    const SightWalk* walk = nullptr;
    WireframePart part = WireframePart::All;
    // Given, each segment is drawn in the colour of its ends' mean value
    // (the table's nearest entry) instead of blue; what is hidden stays so.
    const ValueColours* colours = nullptr;
};

// Draws a blue segment between every two neighbouring sampled points, all
// segments along j first, then all along i, on the target and into its sink.
// Without hidden lines the ends come from the view's projected grid; with
// them each segment is drawn in its visible part only, judged by
// `visibility` (computed for viewing.heightFactor) and bisectionSteps
// halvings.
void DrawWireframe(const WireframeOptions& options, const ValueGrid& grid, const ProjectionOptions& viewing,
    const GridProjection& view, const Visibility& visibility);

} // namespace kvx
