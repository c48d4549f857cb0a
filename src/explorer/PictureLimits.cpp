// A picture's limits applied.
#include "explorer/PictureLimits.h"

#include "frames/FramePlan.h"
#include "grid/Percentile.h"
#include "grid/ValueGrid.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kvx {
namespace {

// As grid preparation forms decibels: 20 × ln first, then / ln 10.
double decibels(double linear)
{
    // 20 × log10 of the value: 10 gives 20, 0.1 gives −20; it is only reached with a positive
    // value.
    return 20.0 * std::log(linear) / std::log(10.0);
}

} // namespace

LimitBasis gridLimitBasis(const ValueGrid& grid, const ColourScale& scale, const ValueLimits& limits)
{
    // Without percentile limits, the basis is just the grid's extremes in shown units.
    LimitBasis basis{grid.MinValue * scale.shownPerValue, grid.MaxValue * scale.shownPerValue, std::nullopt};
    if (limits.kind != LimitKind::Percentile) {
        return basis;
    }
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(grid.CountX) * static_cast<std::size_t>(grid.CountY));
    // The grid is numbered from 1 in both directions.
    for (std::int64_t i = 1; i <= grid.CountX; ++i) {
        const double* column = grid.Z.column(static_cast<std::size_t>(i));
        for (std::int64_t j = 1; j <= grid.CountY; ++j) {
            const double z = column[static_cast<std::size_t>(j)];
            // Decibel values keep their sign; linear ones count by magnitude, so the percentile is
            // of |z|.
            values.push_back(scale.decibels ? z : std::fabs(z));
        }
    }
    // The percentile is put into shown units, like the extremes.
    basis.percentile = percentileOf(values, limits.percent) * scale.shownPerValue;
    return basis;
}

LimitBasis seriesLimitBasis(const SampledRange& range, const GridOptions& options, const ValueGrid& frame,
    const ColourScale& scale, const ValueLimits& limits)
{
    const ColourScale shown = seriesShownRange(range, options);
    LimitBasis basis{shown.low, shown.high, std::nullopt};
    if (limits.kind != LimitKind::Percentile) {
        return basis;
    }
    // A sampled percentile missing, or taken at another percent, is replaced by the one of this
    // frame alone.
    if (!range.percentile || range.percentile->percent != limits.percent) {
        basis.percentile = gridLimitBasis(frame, scale, limits).percentile;
        return basis;
    }
    const double magnitude = range.percentile->magnitude;
    // An explicit scale maximum takes the place of the series' sampled maximum.
    const double maximum = options.scaleMaximum.value_or(range.maximum);
    if (options.dbTransformation == 1) {
        // Decibels rise with |value|: the percentile's own, no lower than
        // the scale's floor.
        const double level = options.normalization == 1 ? magnitude / maximum : magnitude;
        // A level of zero or less has no decibels, so the floor stands in; e.g. level 0.1 with a
        // floor of −40 gives −20.
        basis.percentile = level > 0 ? std::max(decibels(level), shown.low) : shown.low;
    } else if (options.normalization == 1 && maximum != 0.0) {
        // Normalised linear values are divided by |maximum|, skipped when it is zero: magnitude 5
        // with maximum −10 gives 0.5.
        basis.percentile = magnitude / std::fabs(maximum);
    } else {
        basis.percentile = magnitude;
    }
    return basis;
}

ColourScale limitedScale(ColourScale scale, const ValueLimits& limits, const LimitBasis& basis)
{
    // None returns the scale untouched, with no widening and clipping flags as they came.
    switch (limits.kind) {
    case LimitKind::None:
        return scale;
    case LimitKind::Manual:
        scale.low = limits.low;
        scale.high = limits.high;
        break;
    case LimitKind::Symmetric: {
        // E.g. extremes −3 and 7 give a scale of −7 to 7.
        const double reach = std::max(std::fabs(basis.low), std::fabs(basis.high));
        scale.low = -reach;
        scale.high = reach;
        break;
    }
    case LimitKind::Percentile: {
        // Without a percentile the high limit stays; a percentile only lowers the high end, and in
        // linear scales raises the low end to its negative: −10..10 with 4 gives −4..4.
        const double at = basis.percentile.value_or(scale.high);
        scale.high = std::min(scale.high, at);
        if (!scale.decibels) {
            scale.low = std::max(scale.low, -at);
        }
        break;
    }
    }
    // The clipping flags compare the data's extremes with the final, widened limits.
    scale = widenedScale(scale);
    scale.clippedLow = basis.low < scale.low;
    scale.clippedHigh = basis.high > scale.high;
    return scale;
}

ColourScale frameLimitedScale(const FramePlan& plan, const GridOptions& options, const ValueGrid& frame,
    const SampledRange& range, ColourMapName map, const ValueLimits& limits)
{
    // Each frame on its own scale uses its own grid's extremes; otherwise the series' scale and
    // basis hold for every frame.
    if (plan.eachOnOwnScale()) {
        const ColourScale scale = colourScale(frame, options, map);
        return limitedScale(scale, limits, gridLimitBasis(frame, scale, limits));
    }
    const ColourScale scale = seriesColourScale(range, options, map);
    return limitedScale(scale, limits, seriesLimitBasis(range, options, frame, scale, limits));
}

ValueGrid clippedGrid(const ValueGrid& grid, const ColourScale& scale)
{
    ValueGrid clipped = grid;
    // With nothing clipped the copy is returned as it is.
    if (!scale.clippedLow && !scale.clippedHigh) {
        return clipped;
    }
    // The limits go back from shown units to the grid's own by dividing by shownPerValue.
    const double low = scale.low / scale.shownPerValue;
    const double high = scale.high / scale.shownPerValue;
    for (std::int64_t i = 1; i <= grid.CountX; ++i) {
        double* column = clipped.Z.column(static_cast<std::size_t>(i));
        for (std::int64_t j = 1; j <= grid.CountY; ++j) {
            double& z = column[static_cast<std::size_t>(j)];
            z = std::clamp(z, low, high);
        }
    }
    return clipped;
}

} // namespace kvx
