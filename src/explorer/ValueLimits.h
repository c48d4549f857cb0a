// The limits of a picture's colours and heights as the user sets them: by
// hand, symmetric about 0, or at a percentile of |value|; in the values
// shown (after normalization, in decibels when transformed).
#pragma once

#include "text/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace kvx {

enum class LimitKind {
    None, // the values' own range
    Manual, // from `low` to `high`
    Symmetric, // ±the largest |value|
    Percentile, // at the `percent` percentile of |value|
};

struct ValueLimits {
    LimitKind kind = LimitKind::None;
    double low = 0.0; // by hand
    double high = 1.0;
    double percent = 99.5; // at a percentile
    [[nodiscard]] bool any() const { return kind != LimitKind::None; }
    friend bool operator==(const ValueLimits&, const ValueLimits&) = default;
};

// The percent a pass over frames finds a percentile at for these limits;
// none unless they are at a percentile.
[[nodiscard]] std::optional<double> limitPercentOf(const ValueLimits& limits);

// "LOW:HIGH" (LOW below HIGH), "symmetric", "P%" (0 < P <= 100) or "none";
// anything else is refused in one line.
[[nodiscard]] Result<ValueLimits> valueLimitsNamed(std::string_view text);
// The text valueLimitsNamed reads back: "-0.5:0.5", "symmetric", "99.5%", "none".
[[nodiscard]] std::string valueLimitsText(const ValueLimits& limits);

} // namespace kvx
