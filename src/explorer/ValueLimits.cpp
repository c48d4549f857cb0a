// The limits of a picture's colours and heights as the user sets them.
#include "explorer/ValueLimits.h"

#include "text/MessageText.h"
#include "text/NumberText.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace kvx {
namespace {

// A whole text as one finite number, locale-free.
std::optional<double> numberOf(std::string_view text)
{
    // Only plain spaces are trimmed, then one leading '+', which from_chars does not accept; "
    // +2.5 " reads as 2.5.
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An empty text, trailing characters, overflow, inf or nan all give no number.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<double> limitPercentOf(const ValueLimits& limits)
{
    // Only the percentile kind passes its percent on; the percent field of any other kind is
    // ignored.
    return limits.kind == LimitKind::Percentile ? std::optional<double>(limits.percent) : std::nullopt;
}

Result<ValueLimits> valueLimitsNamed(std::string_view text)
{
    const std::string quoted = "\"" + messageExcerpt(std::string(text)) + "\"";
    const std::string refused
        = "Limits " + quoted + " are not LOW:HIGH, symmetric, a percentile such as 99.5% or none";
    ValueLimits limits;
    // Keywords match only exactly, with no trimming or case folding; "none" returns the default
    // limits, of kind None.
    if (text == "none") {
        return limits;
    }
    if (text == "symmetric") {
        limits.kind = LimitKind::Symmetric;
        return limits;
    }
    // "99.5%" reads 99.5; 0 % is refused, while 100 % is kept.
    if (!text.empty() && text.back() == '%') {
        const std::optional<double> percent = numberOf(text.substr(0, text.size() - 1));
        if (!percent) {
            return failure(refused);
        }
        if (!(*percent > 0.0 && *percent <= 100.0)) {
            return failure("The limits' percentile " + quoted + " is not above 0 % and at most 100 %");
        }
        limits.kind = LimitKind::Percentile;
        limits.percent = *percent;
        return limits;
    }
    // The text is split at its first colon, so "1:2:3" fails on a high part of "2:3", while "-1:2"
    // gives low −1 and high 2.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return failure(refused);
    }
    const std::optional<double> low = numberOf(text.substr(0, colon));
    const std::optional<double> high = numberOf(text.substr(colon + 1));
    if (!low || !high) {
        return failure(refused);
    }
    // Equal limits such as 1:1 are refused, as is a reversed pair.
    if (!(*low < *high)) {
        return failure(
            "The lower limit " + numberText(*low) + " is not below the upper limit " + numberText(*high));
    }
    limits.kind = LimitKind::Manual;
    limits.low = *low;
    limits.high = *high;
    return limits;
}

std::string valueLimitsText(const ValueLimits& limits)
{
    switch (limits.kind) {
    case LimitKind::Manual:
        return numberText(limits.low) + ":" + numberText(limits.high);
    case LimitKind::Symmetric:
        return "symmetric";
    case LimitKind::Percentile:
        return numberText(limits.percent) + "%";
    case LimitKind::None:
        break;
    }
    // None, and any kind outside the switch's cases, ends here.
    return "none";
}

} // namespace kvx
