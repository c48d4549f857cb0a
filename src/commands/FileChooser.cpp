// Filter texts of the file-open dialog.
#include "commands/FileChooser.h"

#include <algorithm>

namespace kvx {
namespace {

// Only spaces are trimmed, not tabs: "  *.ex " gives "*.ex", and a text of spaces alone gives an
// empty view.
std::string_view trimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The parts between the bars; the text after the last bar counts only when
// it is not empty, so a closing '|' ends the list rather than starting a part.
std::vector<std::string_view> barParts(std::string_view filter)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // An empty text gives no parts, and "a||b" gives an empty middle part: only a closing bar is
    // skipped.
    while (start < filter.size()) {
        const std::size_t bar = filter.find('|', start);
        if (bar == std::string_view::npos) {
            parts.push_back(filter.substr(start));
            break;
        }
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    return parts;
}

std::vector<std::string> splitPatterns(std::string_view patterns)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    // The `<=` lets the piece after the last ';' be read even when empty; clamping npos to the
    // size then moves start past the end, which stops the loop.
    while (start <= patterns.size()) {
        const std::size_t semicolon = std::min(patterns.find(';', start), patterns.size());
        const std::string_view pattern = trimBlanks(patterns.substr(start, semicolon - start));
        // Empty pieces are dropped: "*.ex; ;*.ey;" gives "*.ex" and "*.ey".
        if (!pattern.empty()) {
            result.emplace_back(pattern);
        }
        start = semicolon + 1;
    }
    return result;
}

} // namespace

std::vector<FileFilterEntry> parseFileFilter(std::string_view filter)
{
    const std::vector<std::string_view> parts = barParts(filter);
    std::vector<FileFilterEntry> entries;
    entries.reserve(parts.size() / 2);
    // Parts pair as description and patterns; with an odd count the last part has no partner and
    // is skipped.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        entries.push_back({std::string(parts[i]), splitPatterns(parts[i + 1])});
    }
    return entries;
}

SliceSpec firstSlice(const ArrayInfo& info)
{
    // Every axis starts at index 0; then at most the first two become a default entry, the kept
    // axes. A shape {10, 20, 5} gives kept, kept, 0.
    SliceSpec slice(info.shape.size(), std::int64_t{0});
    for (std::size_t axis = 0; axis < slice.size() && axis < 2; ++axis) {
        slice[axis] = SliceEntry();
    }
    return slice;
}

} // namespace kvx
