// The limits an Overview run checks on the prepared grid before it draws.
#pragma once

#include "text/Result.h"

#include <optional>
#include <string>

namespace kvx {

struct ValueGrid;

// At most this many contour levels are traced in one map.
inline constexpr double kMaxTracedLevels = 100000;

// Every prepared value, the extremes, the extent and the level counts
// finite, and no more than kMaxTracedLevels levels to trace.
[[nodiscard]] Result<void> checkPreparedGrid(const ValueGrid& grid, double contourInterval);

// The number of levels a contour map traces: PositiveLevelCount + 1 from 0
// up, and −NegativeLevelCount − 1 below 0.
[[nodiscard]] double tracedLevelCount(const ValueGrid& grid);

} // namespace kvx
