// The limits an Overview run checks before it draws or writes anything.
#pragma once

#include <optional>
#include <string>

namespace kvx {

class FormModel;
struct ValueGrid;

// At most this many contour levels are traced in one map.
inline constexpr double kMaxTracedLevels = 100000;

// Data X and Data Y whole numbers of at least 1, Step X rounding to 1 …
// 32767, Step Y at least 1, Contour Interval not 0, and Lower Cutoff not 0
// when normalization and the decibel transformation are both on. The first
// failure's message, or nothing.
[[nodiscard]] std::optional<std::string> checkRunFields(const FormModel& form);

// Every prepared value, the extremes, the extent and the level counts
// finite, and no more than kMaxTracedLevels levels to trace.
[[nodiscard]] std::optional<std::string> checkPreparedGrid(const ValueGrid& grid, double contourInterval);

// The number of levels a contour map traces: PositiveLevelCount + 1 from 0
// up, and −NegativeLevelCount − 1 below 0.
[[nodiscard]] double tracedLevelCount(const ValueGrid& grid);

} // namespace kvx
