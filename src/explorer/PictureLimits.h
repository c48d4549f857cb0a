// A picture's limits applied: the colour scale they leave, with the sides
// where values are cut off, and the grid with its heights clipped to them.
#pragma once

#include "explorer/ExplorerColour.h"
#include "explorer/ValueLimits.h"
#include "grid/PrepareGrid.h"

#include <optional>

namespace kvx {

class FramePlan;
struct ValueGrid;

// What limits are set against, in the values shown: the smallest and the
// largest value, and the percentile of |value| the limits ask for (of the
// values themselves in decibels, which rise with |value|).
struct LimitBasis {
    double low = 0.0;
    double high = 0.0;
    std::optional<double> percentile = std::nullopt;
};

// The basis of a grid's own values, shown as `scale` says (a still picture,
// a frame on its own scale): its extremes and, for a percentile limit, its
// percentile (found by selection).
[[nodiscard]] LimitBasis gridLimitBasis(
    const ValueGrid& grid, const ColourScale& scale, const ValueLimits& limits);

// The basis every frame of a series shares: its range, and its percentile
// at the percent asked (SeriesPercentile), as the frames' options show
// them. A range without that percentile (phases, a scale file made without
// it) takes the one of `frame`, the frame drawn.
[[nodiscard]] LimitBasis seriesLimitBasis(const SampledRange& range, const GridOptions& options,
    const ValueGrid& frame, const ColourScale& scale, const ValueLimits& limits);

// The scale within the limits: by hand, as given; symmetric, ±the basis'
// largest |value|; at a percentile P, no higher than P and (for values not
// in decibels) no lower than −P. It is clipped on a side where the basis
// reaches beyond it. No limits: the scale as it is.
[[nodiscard]] ColourScale limitedScale(ColourScale scale, const ValueLimits& limits, const LimitBasis& basis);

// The limited scale of a frame of `plan` prepared with `options`, as
// frameColourScale finds its scale: the series' limits, unless each frame
// is on its own scale, when they are the frame's own.
[[nodiscard]] ColourScale frameLimitedScale(const FramePlan& plan, const GridOptions& options,
    const ValueGrid& frame, const SampledRange& range, ColourMapName map, const ValueLimits& limits);

// The grid with every height beyond the scale drawn at its limit, for a
// picture of values clipped; its extremes (the caption's Zmax, where the
// largest lies) stay those of the values. The grid itself when the scale
// clips nothing.
[[nodiscard]] ValueGrid clippedGrid(const ValueGrid& grid, const ColourScale& scale);

} // namespace kvx
