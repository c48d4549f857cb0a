// How a record's one or two numbers become the value the View frame shows:
// the quantity and, for the field at a phase, the weights of the parts.
#pragma once

#include "data/LoadFieldData.h"
#include "text/Result.h"

#include <cmath>

namespace kvx {

struct RecordRule {
    Quantity quantity = Quantity::None;
    bool modulus = false; // |E| instead of the field at a phase
    // Exact quarter periods (0 … 3) take the parts themselves; -1 weighs them.
    int quarter = -1;
    double realWeight = 1.0; // cos φ
    double imaginaryWeight = 0.0; // ±sin φ, the sign of the convention
};

// The rule of the source's quantity; refuses a phase that is not finite.
[[nodiscard]] Result<RecordRule> recordRule(const FieldSource& source);

// The imaginary part as the nearest single-precision value; beyond the
// single range it rounds to infinity, which the run's checks then refuse.
inline double toSinglePrecision(double value)
{
    constexpr double kSingleOverflow = 3.4028235677973366e38; // FLT_MAX + half an ulp
    if (std::fabs(value) >= kSingleOverflow) {
        return std::copysign(HUGE_VAL, value);
    }
    return static_cast<double>(static_cast<float>(value));
}

// Re(E·e^{∓iφ}) of the record's parts; the imaginary part is taken as given,
// as "Imaginary part" takes it.
inline double fieldAtPhase(const RecordRule& rule, double re, double im)
{
    switch (rule.quarter) {
    case 0:
        return re;
    case 1:
        return im;
    case 2:
        return -re;
    case 3:
        return -im;
    default:
        return re * rule.realWeight + im * rule.imaginaryWeight;
    }
}

// What the View frame shows of a record whose numbers are `first` and, for
// the complex quantities, `second`. The imaginary part is taken in single
// precision for Intensity and Amplitude, whichever kind of file it came from.
inline double recordValue(const RecordRule& rule, double first, double second)
{
    switch (rule.quantity) {
    case Quantity::RealValue:
    case Quantity::RealPart:
        return first;
    case Quantity::Intensity: {
        const double im = toSinglePrecision(second);
        return first * first + im * im;
    }
    case Quantity::Amplitude: {
        const double im = toSinglePrecision(second);
        return std::sqrt(first * first + im * im);
    }
    case Quantity::FieldAtPhase:
        return rule.modulus ? std::hypot(first, second) : fieldAtPhase(rule, first, second);
    default:
        return second;
    }
}

} // namespace kvx
