// Grid preparation: sampling the raw values into the value grid, its
// extremes, the optional normalization and decibel transformation, the plot
// extent and the contour level counts.
#pragma once

#include "grid/ValueGrid.h"
#include "text/Result.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kvx {

// What grid preparation reads of the window's settings.
struct GridOptions {
    double dataX = 0.0; // points along i and j to sample from
    double dataY = 0.0;
    std::int16_t stepX = 1; // steps between sampled points
    double stepY = 1.0;
    double lowerCutoff = 0.0; // decibels
    double contour = 0.0; // Contour Interval
    int normalization = 0; // the check boxes, 0 or 1
    int dbTransformation = 0;
    // The largest value of a series of frames: when given, normalization and
    // the decibel transformation use it in place of the grid's own, so every
    // frame has the same scale.
    std::optional<double> scaleMaximum = std::nullopt;
};

// The value a grid height z stands for is z × shownPerHeight: normalized
// decibels are held as fractions of the cutoff's magnitude (the cutoff at
// −1, 0 dB at 0), every other value as itself.
[[nodiscard]] double shownPerHeight(const GridOptions& options);

// The raw column of sampled point i: every StepX-th, from the first.
[[nodiscard]] std::size_t sampledColumn(std::int64_t i, double stepX);
// The raw row of sampled point j: (j − 1) × StepY + 1 rounded half to even.
[[nodiscard]] std::size_t sampledRow(std::int64_t j, double stepY);

// The largest sampled value, as grid preparation finds it before any
// transformation: a frame's own maximum.
[[nodiscard]] double sampledMaximum(const RawValues& raw, const GridOptions& options);

// A percentile of |value| over a series: each frame's own, the largest of
// them, so that no frame's values reach past it more often than the
// percentile lets any one frame's (before any transformation).
struct SeriesPercentile {
    double percent = 100.0;
    double magnitude = 0.0;
    friend bool operator==(const SeriesPercentile&, const SeriesPercentile&) = default;
};

// The smallest and the largest sampled value, before any transformation,
// and, when a pass over frames was asked for one, a percentile of |value|.
struct SampledRange {
    double minimum = 1e9; // as the extremes' search starts
    double maximum = -1e9;
    std::optional<SeriesPercentile> percentile = std::nullopt;
};
[[nodiscard]] SampledRange sampledRange(const RawValues& raw, const GridOptions& options);

// The extremes and the data point (i, j) where the largest value first
// occurs, scanning as preparation samples.
struct SampledExtremes {
    SampledRange range;
    std::int64_t peakI = 0;
    std::int64_t peakJ = 0;
};
[[nodiscard]] SampledExtremes sampledExtremes(const RawValues& raw, const GridOptions& options);

// (dividend − 1) mod divisor of the two rounded values, with the dividend's
// sign: how far the last sampled point falls short of the grid's edge.
[[nodiscard]] std::int64_t remainderOf(double dividend, double divisor);

// Consumes and releases the raw values; the grid keeps the options'
// sampling. Refuses, before transforming, a zero maximum with normalization
// and a maximum that is not positive with the decibel transformation alone;
// with a scale maximum, that maximum is the one checked and used.
// The steps must be at least 1 and Contour not 0 (checked before the data
// are loaded).
[[nodiscard]] Result<ValueGrid> PrepareGrid(
    RawValues&& raw, const GridOptions& options, const std::string& fileName);

} // namespace kvx
