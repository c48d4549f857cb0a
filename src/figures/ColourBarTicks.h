// The ticks of a colour bar: round values, 1, 2 or 5 × 10ⁿ apart, and their
// text.
#pragma once

#include <string>
#include <vector>

namespace kvx {

struct Ticks {
    double step = 0.0; // 1, 2 or 5 × 10ⁿ; 0 when there are none
    std::vector<double> values; // k × step from the lowest to the highest, within the range
};

// The finest step that puts at most `most` ticks (at least 2) within
// low … high, and the ticks. A range of one value, or one that is not
// finite, has none.
[[nodiscard]] Ticks colourBarTicks(double low, double high, int most);

// A tick's text as short as the step allows and with no rounding noise:
// "0.3", "-40", "1.5e+06" for large or tiny values; never "-0".
[[nodiscard]] std::string tickText(double value, double step);

} // namespace kvx
