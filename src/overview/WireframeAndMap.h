// The two figures of one view of a prepared grid, the wireframe and the
// contour map: one computation that the Overview and the Explorer share.
#pragma once

#include "contour/DrawContourMap.h"
#include "model/ValueColours.h"
#include "overview/AxisUnits.h"
#include "overview/FigureTargets.h"
#include "view3d/ComputeVisibility.h"
#include "view3d/ProjectionOptions.h"

namespace kvx {

struct ValueGrid;
struct GridProjection;

// What drawing the figures of a view reads of the window, read once as the
// request is made.
struct FigureSettings {
    ProjectionOptions viewing; // the height factor the user typed
    bool hiddenLine = false;
    double spacing = 0.0; // between contour levels, before a figure's multiplier
    Dimension dimension = Dimension::None;
    AxisUnits axes; // of the Explorer's pictures; the plot files have none
};

// The projection of the grid for the user's height factor, as a run starts.
[[nodiscard]] GridProjection startProjection(const ValueGrid& grid, const FigureSettings& settings);

// The wireframe at `factor` times the height factor. With hidden lines the
// visibility is computed for that height against `view` and left in
// `visibility`; without them `view` is projected again for that height.
// Given `alongI`, the segments along i go there instead, drawn on another
// core while those along j are drawn on `target`: the figure is the lines
// of `target` followed by those of `alongI`. Neither may have a sink then.
// Given `colours`, the lines take the colour of their values.
void drawWireframeFigure(const ValueGrid& grid, const FigureSettings& settings, double factor,
    const FigureTarget& target, GridProjection& view, Visibility& visibility,
    const FigureTarget* alongI = nullptr, const ValueColours* colours = nullptr);

// The contour map with `multiplier` times the spacing; `options` says
// where it goes, the settings fill in the spacing.
void drawContourFigure(const ValueGrid& grid, const FigureSettings& settings, double multiplier,
    ContourMapOptions options, const GridProjection& view);

} // namespace kvx
