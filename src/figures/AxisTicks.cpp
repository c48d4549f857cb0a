// Tick marks of an axis.
#include "figures/AxisTicks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace kvx {
namespace {

// A quotient this close to a whole number is that number: 0.3 / 0.1 is
// 2.9999999999999996 in doubles.
constexpr double kWhole = 1e-9;
// Plain decimals for magnitudes in [1E-04, 1E+06), exponent form outside.
constexpr double kSmallest = 1e-4;
constexpr double kLargest = 1e6;

// "1.50e+06" as "1.5E+06", "2.0" as "2", "-0" as "0".
std::string tidy(std::string text)
{
    const std::size_t exponent = text.find('e');
    std::string mantissa = text.substr(0, exponent);
    std::string tail = exponent == std::string::npos ? std::string() : text.substr(exponent);
    // Zeros are trimmed only after a decimal point, so "1500" keeps its zeros while "2.0" becomes
    // "2".
    if (mantissa.find('.') != std::string::npos) {
        mantissa.erase(mantissa.find_last_not_of('0') + 1);
        if (mantissa.back() == '.') {
            mantissa.pop_back();
        }
    }
    // Covers a result such as "-0.00", which a small negative value gives when rounded to fixed
    // decimals.
    if (mantissa.find_first_not_of("-0.") == std::string::npos) {
        return "0";
    }
    if (!tail.empty()) {
        tail[0] = 'E';
    }
    return mantissa + tail;
}

std::string formatted(double value, std::chars_format format, int precision)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    return tidy(std::string(buffer.data(), result.ptr));
}

// 0.03 gives −2 and 1500 gives 3; the value must not be 0, and callers rule that out before
// calling.
int decadeOf(double value)
{
    return static_cast<int>(std::floor(std::log10(std::fabs(value))));
}

// Fixed form keeps −decade decimals of the step (0.2 gives "0.6", 500 gives "1500"); exponent form
// keeps one mantissa digit per decade from the value down to the step, so 2500000 with step 500000
// gives "2.5E+06".
std::string label(double value, double step, bool exponentForm)
{
    if (value == 0) {
        return "0";
    }
    const int stepDecade = decadeOf(step);
    if (exponentForm) {
        return formatted(value, std::chars_format::scientific, std::max(0, decadeOf(value) - stepDecade));
    }
    return formatted(value, std::chars_format::fixed, std::max(0, -stepDecade));
}

bool needsExponent(double largest)
{
    return largest >= kLargest || largest < kSmallest;
}

// The smallest multiple of `step` at or above `low`, as its factor.
double firstFactor(double low, double step)
{
    return std::ceil(low / step - kWhole);
}

// The slack floors 0.3 / 0.1 = 2.9999999999999996 to 3, so an end that lies on a multiple keeps
// its tick.
double lastFactor(double high, double step)
{
    return std::floor(high / step + kWhole);
}

} // namespace

AxisTicks niceTicks(double low, double high, int maxCount)
{
    if (!std::isfinite(low) || !std::isfinite(high)) {
        return {};
    }
    if (low > high) {
        std::swap(low, high);
    }
    // least is the step at which count ticks would just span the range; e.g. [0, 1] with maxCount
    // 5 gives 0.25 and decade 0.1.
    const int count = std::max(2, maxCount);
    // Divided first, so that the widest ranges of doubles do not overflow.
    const double least = high / (count - 1) - low / (count - 1);
    // Catches equal ends, where least is 0, and a difference that overflows.
    if (!(least > 0) || !std::isfinite(least)) {
        return {0.0, {low}, {tickLabel(low, 0.0)}};
    }
    const double decade = std::pow(10.0, std::floor(std::log10(least)));
    AxisTicks ticks;
    // Steps are tried from finest up, so the first whose multiples in the range number at most
    // count wins: for [0, 1] with 5, step 0.1 gives 11 ticks, 0.2 gives six and 0.5 gives three,
    // namely 0, 0.5 and 1.
    for (const double multiple : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0}) {
        const double step = multiple * decade;
        if (lastFactor(high, step) - firstFactor(low, step) + 1 <= count) {
            ticks.step = step;
            break;
        }
    }
    if (ticks.step == 0) {
        return {0.0, {low}, {tickLabel(low, 0.0)}};
    }
    const double first = firstFactor(low, ticks.step);
    const auto number = static_cast<int>(lastFactor(high, ticks.step) - first + 1);
    double largest = 0;
    for (int n = 0; n < number; ++n) {
        // + 0.0 turns a negative zero into zero.
        ticks.values.push_back((first + n) * ticks.step + 0.0);
        largest = std::max(largest, std::fabs(ticks.values.back()));
    }
    // One form for the whole axis, judged by its largest magnitude; the step is included because
    // ticks that are all 0 would otherwise count as tiny.
    const bool exponentForm = needsExponent(std::max(largest, ticks.step));
    for (const double value : ticks.values) {
        ticks.labels.push_back(label(value, ticks.step, exponentForm));
    }
    return ticks;
}

std::string tickLabel(double value, double step)
{
    if (!(step > 0) || !std::isfinite(step)) {
        if (value == 0) {
            return "0";
        }
        const bool exponentForm = needsExponent(std::fabs(value));
        return exponentForm ? formatted(value, std::chars_format::scientific, 5)
                            : formatted(value, std::chars_format::general, 6);
    }
    // Only this value and the step decide the form here, so a label may differ from the one
    // niceTicks gives the same value.
    return label(value, step, needsExponent(std::max(std::fabs(value), step)));
}

} // namespace kvx
