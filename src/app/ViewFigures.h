// The two figures of one view of a prepared grid, the wireframe and the
// contour map: one computation that the Overview and the Explorer share.
#pragma once

#include "app/FigureTargets.h"
#include "contour/DrawContourMap.h"
#include "contour/TraceContours.h"
#include "view3d/ComputeVisibility.h"
#include "view3d/ViewOptions.h"

#include <cstdint>

namespace kvx {

struct ValueGrid;
struct ViewProjection;

// What drawing the figures of a view reads of the window, read once as the
// request is made.
struct ViewSettings {
    ViewOptions viewing; // the height factor the user typed
    bool hiddenLine = false;
    double spacing = 0.0; // between contour levels, before a figure's multiplier
    GridSampling sampling;
    Dimension dimension = Dimension::None;
    // (Data − 1) mod Step of the rounded values: where the map's frame ends.
    std::int64_t remainderX = 0;
    std::int64_t remainderY = 0;
};

// (dividend − 1) mod divisor of the two rounded values, with the dividend's
// sign: how far the last sampled point falls short of the grid's edge.
[[nodiscard]] std::int64_t remainderOf(double dividend, double divisor);

// The projection of the grid for the user's height factor, as a run starts.
[[nodiscard]] ViewProjection startProjection(const ValueGrid& grid, const ViewSettings& settings);

// The wireframe at `factor` times the height factor. With hidden lines the
// visibility is computed for that height against `view` and left in
// `visibility`; without them `view` is projected again for that height.
// Given `alongI`, the segments along i go there instead, drawn on another
// core while those along j are drawn on `target`: the figure is the lines
// of `target` followed by those of `alongI`. Neither may have a sink then.
void drawWireframeFigure(const ValueGrid& grid, const ViewSettings& settings, double factor,
    const FigureTarget& target, ViewProjection& view, Visibility& visibility,
    const FigureTarget* alongI = nullptr);

// The contour map with `multiplier` times the spacing; `options` says
// where it goes, the settings fill in the spacing and the remainders.
void drawContourFigure(const ValueGrid& grid, const ViewSettings& settings, double multiplier,
    ContourMapOptions options, const ViewProjection& view);

} // namespace kvx
