// Image names that number frames.
#include "FramePattern.h"

#include <optional>

namespace kvx::batch {
namespace {

// More digits than this are no longer a frame number's padding.
constexpr int kMostDigits = 20;

// For "%04d" the conversion is length 4 with digits 4, for "%d" length 2 with digits 0, and for
// "%%" length 2 with no digits.
struct Conversion {
    std::size_t length = 0; // characters from the "%"
    std::optional<int> digits; // a number: its width; none for "%%"
};

// The conversion at text[at] == '%', or none when it is no %d, %0Nd or %%.
std::optional<Conversion> conversionAt(std::string_view text, std::size_t at)
{
    std::size_t k = at + 1;
    if (k < text.size() && text[k] == '%') {
        return Conversion{2, std::nullopt};
    }
    int digits = 0;
    // Zero padding is read as a '0' and then at most three digits, which must give a width from 1
    // to kMostDigits, so "%0d", "%00d" and "%025d" are refused.
    if (k < text.size() && text[k] == '0') {
        ++k;
        const std::size_t start = k;
        while (k < text.size() && text[k] >= '0' && text[k] <= '9' && k - start < 3) {
            digits = digits * 10 + (text[k] - '0');
            ++k;
        }
        if (k == start || digits < 1 || digits > kMostDigits) {
            return std::nullopt;
        }
    }
    if (k < text.size() && text[k] == 'd') {
        // Tracing "%04d" from at 0: k stops at 3 on the 'd', so the length is 3 + 1 - 0 = 4.
        return Conversion{k + 1 - at, digits};
    }
    return std::nullopt;
}

} // namespace

std::string FramePattern::name(std::uint64_t number) const
{
    std::string digits = std::to_string(number);
    // Numbers are padded but never cut: with 4 digits, 7 gives "0007" and 12345 stays "12345";
    // with 0 digits there is no padding.
    if (digits.size() < static_cast<std::size_t>(m_digits)) {
        digits.insert(0, static_cast<std::size_t>(m_digits) - digits.size(), '0');
    }
    return m_before + digits + m_after;
}

bool numbersFrames(std::string_view text)
{
    for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at)) {
        const std::optional<Conversion> conversion = conversionAt(text, at);
        if (conversion && conversion->digits) {
            return true;
        }
        // Skipping the whole conversion keeps "%%d" from being read as "%d": the "%%" covers two
        // characters and the search goes on after them.
        at += conversion ? conversion->length : 1;
    }
    return false;
}

Result<FramePattern> framePattern(std::string_view text)
{
    FramePattern pattern;
    int numbers = 0;
    // Text before the number goes into m_before; after the number, into points to m_after for the
    // rest.
    std::string* into = &pattern.m_before;
    for (std::size_t k = 0; k < text.size();) {
        if (text[k] != '%') {
            *into += text[k++];
            continue;
        }
        const std::optional<Conversion> conversion = conversionAt(text, k);
        if (!conversion) {
            return failure(std::string(text) + ": a % begins %d, %0Nd (N digits at least) or %% (a %)");
        }
        if (conversion->digits) {
            ++numbers;
            pattern.m_digits = *conversion->digits;
            into = &pattern.m_after;
        } else {
            *into += '%';
        }
        k += conversion->length;
    }
    // A pattern with no number, or with two as in "a%d-%d", is refused after the whole text has
    // been read.
    if (numbers != 1) {
        return failure(std::string(text) + ": a frame pattern holds one %d or %0Nd for the frame number, not "
            + std::to_string(numbers));
    }
    return pattern;
}

} // namespace kvx::batch
