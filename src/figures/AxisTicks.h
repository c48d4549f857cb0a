// Tick marks of an axis: round values 1, 2 or 5 × 10^n apart, and their labels.
#pragma once

#include <string>
#include <vector>

namespace kvx {

struct AxisTicks {
    double step = 0.0; // between neighbouring ticks; 0 for a single tick
    std::vector<double> values; // ascending, each within the range
    std::vector<std::string> labels; // one per value
};

// The ticks of [low, high] (either order): the finest step of 1, 2 or 5 ×
// 10^n that puts at most `maxCount` ticks (at least 2) within the range,
// on the step's multiples. A range of one value gets that value alone; a
// range with an end that is not finite gets none.
[[nodiscard]] AxisTicks niceTicks(double low, double high, int maxCount);

// A tick's label: as many decimals as the step needs and no more ("0.3",
// "-1.25", "1500"), exponent form for magnitudes from 1E+06 or below 1E-04
// ("2.5E-07"), and never a negative zero. A step of 0 labels the value
// with up to six significant digits.
[[nodiscard]] std::string tickLabel(double value, double step);

} // namespace kvx
