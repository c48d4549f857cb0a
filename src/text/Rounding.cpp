// Whole numbers from reals: rounding with ties to even, and the 16-bit range;
// reals rounded to a number of significant digits.
#include "text/Rounding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace kvx {

double roundHalfEven(double value)
{
    if (!std::isfinite(value)) {
        return value;
    }
    double whole = std::floor(value);
    // Exact: the fractional part of a double is itself a double.
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) {
        whole += 1.0;
    }
    return whole == 0.0 ? 0.0 : whole;
}

bool isInInt16Range(double wholeNumber)
{
    return wholeNumber >= -32768.0 && wholeNumber <= 32767.0;
}

std::optional<std::int16_t> toInt16(double value)
{
    const double whole = roundHalfEven(value);
    if (!isInInt16Range(whole)) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(whole);
}

double roundToSignificant(double value, int digits)
{
    if (!std::isfinite(value)) {
        return value;
    }
    // Through the decimal text: the digits are exactly those a text of the
    // value would show, whatever the locale.
    std::array<char, 40> text{};
    const int precision = std::clamp(digits, 1, 17) - 1;
    const auto written = std::to_chars(
        text.data(), text.data() + text.size(), value, std::chars_format::scientific, precision);
    double rounded = value;
    std::from_chars(text.data(), written.ptr, rounded);
    return rounded == 0.0 ? 0.0 : rounded;
}

} // namespace kvx
