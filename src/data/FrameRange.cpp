// Which frames of an axis or a series of files a run shows.
#include "data/FrameRange.h"

#include "text/Blanks.h"
#include "text/MessageText.h"

#include <charconv>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace kvx {
namespace {

bool isAll(std::string_view text)
{
    if (text.size() != 3) {
        return false;
    }
    for (std::size_t k = 0; k < 3; ++k) {
        if ((text[k] | 0x20) != "all"[k]) {
            return false;
        }
    }
    return true;
}

// A whole number with an optional sign; nothing for an empty entry.
Result<std::optional<std::int64_t>> entryValue(std::string_view entry)
{
    entry = trimmed(entry);
    if (entry.empty()) {
        return std::optional<std::int64_t>();
    }
    std::int64_t value = 0;
    const char* end = entry.data() + entry.size();
    const char* start = entry.data() + (entry.front() == '+' ? 1 : 0);
    const auto [ptr, error] = std::from_chars(start, end, value);
    if (error != std::errc() || ptr != end) {
        return failure("");
    }
    return std::optional<std::int64_t>(value);
}

// An index counted from the end when negative, as a position of `length`;
// nothing when it lies outside. `end` allows `length` itself (B).
std::optional<std::uint64_t> position(std::int64_t index, std::uint64_t length, bool end)
{
    // In unsigned arithmetic: an axis may be longer than any signed index.
    const std::uint64_t magnitude
        = index < 0 ? 0 - static_cast<std::uint64_t>(index) : static_cast<std::uint64_t>(index);
    if (index < 0) {
        return magnitude > length ? std::nullopt : std::optional<std::uint64_t>(length - magnitude);
    }
    return magnitude > length || (magnitude == length && !end) ? std::nullopt
                                                               : std::optional<std::uint64_t>(magnitude);
}

// A length no axis has, which parseFrameRange takes as "check the form only".
constexpr std::uint64_t kFormOnly = std::numeric_limits<std::uint64_t>::max();

} // namespace

Result<FrameRange> parseFrameRange(std::string_view text, std::uint64_t length, const std::string& holder)
{
    text = trimmed(text);
    const std::string shown = "frames " + oneLine(text);
    if (length == 0) {
        return failure(shown + ", but " + holder);
    }
    if (isAll(text)) {
        return FrameRange{0, 1, length};
    }
    std::vector<std::string_view> parts;
    for (std::string_view rest = text;;) {
        const std::size_t colon = rest.find(':');
        parts.push_back(rest.substr(0, colon));
        if (colon == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(colon + 1);
    }
    const std::string form = "\"" + oneLine(text) + "\" is not a range of frames: write A:B, A:B:S or all";
    if (parts.size() < 2 || parts.size() > 3) {
        return failure(form);
    }
    std::optional<std::int64_t> values[3];
    for (std::size_t k = 0; k < parts.size(); ++k) {
        Result<std::optional<std::int64_t>> value = entryValue(parts[k]);
        if (!value) {
            return failure(form);
        }
        values[k] = *value;
    }
    const std::int64_t step = values[2].value_or(1);
    if (step < 1) {
        return failure(shown + ": the step must be 1 or more");
    }
    if (length == kFormOnly) {
        return FrameRange{};
    }
    const std::optional<std::uint64_t> start
        = values[0] ? position(*values[0], length, false) : std::optional<std::uint64_t>(0);
    const std::optional<std::uint64_t> stop
        = values[1] ? position(*values[1], length, true) : std::optional<std::uint64_t>(length);
    if (!start || !stop) {
        return failure(shown + ", but " + holder);
    }
    if (*start >= *stop) {
        return failure(shown + " hold no frame: B must lie beyond A");
    }
    const auto stride = static_cast<std::uint64_t>(step);
    return FrameRange{*start, stride, (*stop - *start - 1) / stride + 1};
}

Result<void> checkFrameRangeForm(std::string_view text)
{
    if (Result<FrameRange> range = parseFrameRange(text, kFormOnly, ""); !range) {
        return failure(std::move(range.error()));
    }
    return {};
}

} // namespace kvx
