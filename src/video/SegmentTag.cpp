// The segment line written and read back; reading accepts only the exact
// text writing makes, so a comment of any other origin is never taken for
// a segment.
#include "video/SegmentTag.h"

#include <algorithm>
#include <cassert>
#include <charconv>

namespace kvx {
namespace {

constexpr std::string_view kLead = "kovane-batch segment: frames ";
constexpr std::size_t kLongestRun = 64;

bool isRun(std::string_view run)
{
    return !run.empty() && run.size() <= kLongestRun && std::all_of(run.begin(), run.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

// Reads the decimal number at the start of `text` and moves past it.
std::optional<std::uint64_t> takeNumber(std::string_view& text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) {
        return std::nullopt;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

bool takeText(std::string_view& text, std::string_view expected)
{
    if (!text.starts_with(expected)) {
        return false;
    }
    text.remove_prefix(expected.size());
    return true;
}

} // namespace

std::string segmentComment(const SegmentTag& tag)
{
    assert(tag.count >= 1 && tag.first <= tag.total && tag.count <= tag.total - tag.first && isRun(tag.run));
    return std::string(kLead) + std::to_string(tag.first) + "-" + std::to_string(tag.first + tag.count - 1)
        + " of " + std::to_string(tag.total) + ", run " + tag.run;
}

std::optional<SegmentTag> segmentTagOf(std::string_view comment)
{
    std::string_view rest = comment;
    if (!takeText(rest, kLead)) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> first = takeNumber(rest);
    if (!first || !takeText(rest, "-")) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> last = takeNumber(rest);
    if (!last || !takeText(rest, " of ")) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> total = takeNumber(rest);
    if (!total || !takeText(rest, ", run ") || !isRun(rest)) {
        return std::nullopt;
    }
    if (*last < *first || *last >= *total) {
        return std::nullopt;
    }
    SegmentTag tag{*first, *last - *first + 1, *total, std::string(rest)};
    // Leading zeros and the like read as numbers but are not what was written.
    if (segmentComment(tag) != comment) {
        return std::nullopt;
    }
    return tag;
}

} // namespace kvx
