// The 3-D view of the value grid as a wireframe, with or without hidden lines.
#pragma once

#include "model/FigureWindows.h"
#include "view3d/ComputeVisibility.h"

namespace kvx {

class SightWalk;
struct OverviewRun;
struct ParameterSet;
struct ValueGrid;
struct ViewProjection;

struct WireframeOptions {
    Layout layout = Layout::None; // the Drawing option in force; None draws nothing
    bool hiddenLine = false; // the "Hidden Line" check box
    // The hidden-line test built for the same grid, view and height factor,
    // for the halving points; without it DrawWireframe builds one itself.
    const SightWalk* walk = nullptr;
};

// Draws a blue segment between every two neighbouring sampled points, all
// segments along j first, then all along i, on the layout's surface (the
// six-figure layout's picture is run.FigureNumber). Without hidden lines the
// ends come from the view's projected grid; with them each segment is drawn
// in its visible part only, judged by `visibility` (computed for
// parameters.HeightFactor) and run.BisectionSteps halvings. While
// run.WritesPlotData, the one- and two-figure layouts also write each drawn
// segment to the run's plot data file.
void DrawWireframe(const WireframeOptions& options, const ValueGrid& grid, const ParameterSet& parameters,
    const ViewProjection& view, const Visibility& visibility, OverviewRun& run, FigureWindows& windows);

} // namespace kvx
