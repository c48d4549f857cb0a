// The ticks of a colour bar.
#include "figures/ColourBarTicks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace kvx {
namespace {

constexpr double kSlack = 1e-9; // of a step

} // namespace

Ticks colourBarTicks(double low, double high, int most)
{
    Ticks ticks;
    if (!std::isfinite(low) || !std::isfinite(high) || !(high > low)) {
        return ticks;
    }
    most = std::max(most, 2);
    // From the decade below the range divided into `most` upwards, the
    // first of 1, 2, 5 × 10ⁿ that gives no more ticks than that.
    const double rough = (high - low) / most;
    double decade = std::pow(10.0, std::floor(std::log10(rough)));
    for (;;) {
        for (const double mantissa : {1.0, 2.0, 5.0}) {
            const double step = mantissa * decade;
            // An end that is a multiple of the step but for rounding counts.
            const double first = std::ceil(low / step - kSlack);
            const double last = std::floor(high / step + kSlack);
            if (last - first + 1 <= most) {
                ticks.step = step;
                for (double k = first; k <= last; ++k) {
                    // k × step, not a running sum: no drift.
                    ticks.values.push_back(k == 0 ? 0.0 : std::clamp(k * step, low, high));
                }
                return ticks;
            }
        }
        decade *= 10.0;
    }
}

std::string tickText(double value, double step)
{
    if (value == 0.0 || !std::isfinite(step) || step <= 0.0) {
        return "0";
    }
    // Decimals the step needs, for a value of ordinary size; otherwise
    // exponent form with the digits down to the step's.
    const int stepDigit = static_cast<int>(std::floor(std::log10(step) + 1e-9));
    const int valueDigit = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    std::array<char, 64> text{};
    std::to_chars_result written{};
    if (valueDigit < 6 && stepDigit >= -4) {
        written = std::to_chars(
            text.data(), text.data() + text.size(), value, std::chars_format::fixed, std::max(0, -stepDigit));
    } else {
        written = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific,
            std::clamp(valueDigit - stepDigit, 0, 15));
    }
    return {text.data(), written.ptr};
}

} // namespace kvx
