// A percentile of values, found by selection rather than a sort, and that of
// the magnitudes a grid's preparation samples from raw values.
#pragma once

#include "grid/PrepareGrid.h"

#include <span>

namespace kvx {

// The nearest-rank percentile (0 < percent <= 100) of `values`, which it
// reorders: the value at rank ⌈percent / 100 × n⌉ in ascending order. An
// empty span gives 0.
[[nodiscard]] double percentileOf(std::span<double> values, double percent);

// The percentile of |z| over the values grid preparation samples from `raw`
// with these options, before any transformation.
[[nodiscard]] double sampledMagnitudePercentile(
    const RawValues& raw, const GridOptions& options, double percent);

} // namespace kvx
