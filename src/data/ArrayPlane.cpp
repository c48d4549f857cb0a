// Arrays of HDF5 and NumPy files as the loader sees them.
#include "data/ArrayPlane.h"

#include "text/Blanks.h"

#include <charconv>

namespace kvx {
namespace {

// Turns NumPy-style slice text into SliceSpec entries and back, and resolves a slice against an
// array's shape into the ArrayPlane of two kept axes, with a crop start and count on each.
// parseSlice only checks syntax, while resolvePlane does every check that needs the shape, so a
// slice that parses may still fail there. Each failure is a Result whose message names the array
// and the entry at fault, often with a corrected example built by sliceExample or sliceEntryText.
// Negative indices and range ends count from the axis end and are worked out in unsigned
// arithmetic.
std::string sliceExample(const std::string& name, std::size_t rank)
{
    std::string example = name + "[:,:";
    // Keeps the first two axes and fixes each later one at 0: name "ez" with rank 4 gives
    // "ez[:,:,0,0]", and rank 2 or less gives "ez[:,:]".
    for (std::size_t k = 2; k < rank; ++k) {
        example += ",0";
    }
    return example + "]";
}

// An optionally signed whole number and nothing else.
std::optional<std::int64_t> wholeNumber(std::string_view text)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no leading '+', so it is stepped over here; a lone "+" leaves nothing to
    // parse and fails.
    const char* start = text.data() + (!text.empty() && text.front() == '+' ? 1 : 0);
    const auto [ptr, error] = std::from_chars(start, end, value);
    // Trailing text such as "5x" leaves ptr short of end and is refused, as are an empty entry and
    // a value outside int64.
    if (text.empty() || error != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// The point a range's end names on an axis of `length` points, counted from
// the end when negative; nothing when it lies beyond the axis. In unsigned
// arithmetic: an axis may be longer than any signed index.
std::optional<std::uint64_t> pointOf(std::int64_t end, std::uint64_t length)
{
    // Subtracting from 0 in unsigned form also negates INT64_MIN without signed overflow.
    const std::uint64_t magnitude
        = end < 0 ? 0 - static_cast<std::uint64_t>(end) : static_cast<std::uint64_t>(end);
    // A value equal to length passes because a stop is exclusive: on 10 points, end 10 names point
    // 10, end -1 names 9, and end -11 fails.
    if (magnitude > length) {
        return std::nullopt;
    }
    return end < 0 ? length - magnitude : magnitude;
}

std::string points(std::uint64_t count)
{
    return std::to_string(count) + (count == 1 ? " point" : " points");
}

} // namespace

std::string shapeText(const std::vector<std::uint64_t>& shape)
{
    std::string text;
    for (const std::uint64_t length : shape) {
        if (!text.empty()) {
            text += " × ";
        }
        text += std::to_string(length);
    }
    // A rank-0 shape has no lengths to join.
    return text.empty() ? "a single value" : text;
}

Result<SliceSpec> parseSlice(std::string_view text)
{
    SliceSpec slice;
    text = trimmed(text);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') {
        return failure("a slice is written in brackets, like [:,:,0]");
    }
    // Entries are split on commas after this, so "[]" or a trailing comma yields an empty entry,
    // which is neither : nor a number and fails.
    text = text.substr(1, text.size() - 2);
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view entry = trimmed(text.substr(0, comma));
        const std::size_t colon = entry.find(':');
        if (colon == std::string_view::npos) {
            const std::optional<std::int64_t> index = wholeNumber(entry);
            if (!index) {
                return failure("\"" + std::string(entry) + "\" in a slice is neither : nor a whole number");
            }
            slice.emplace_back(*index);
        } else {
            const std::string_view first = trimmed(entry.substr(0, colon));
            const std::string_view rest = entry.substr(colon + 1);
            // A second colon means a step; the message offers the same range without it, so
            // "0:100:2" suggests "0:100".
            if (rest.find(':') != std::string_view::npos) {
                return failure(std::string(entry) + " on axis " + std::to_string(slice.size())
                    + " takes a step; a crop keeps every point, as " + std::string(first) + ":"
                    + std::string(trimmed(rest.substr(0, rest.find(':')))));
            }
            const std::string_view second = trimmed(rest);
            // An empty side stays nullopt and later stands for the axis' own first point or end.
            const std::optional<std::int64_t> from = first.empty() ? std::nullopt : wholeNumber(first);
            const std::optional<std::int64_t> to = second.empty() ? std::nullopt : wholeNumber(second);
            if ((!first.empty() && !from) || (!second.empty() && !to)) {
                return failure(
                    "\"" + std::string(entry) + "\" in a slice is not a range of whole numbers, like 50:150");
            }
            slice.push_back(SliceEntry::range(from, to));
        }
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    return slice;
}

std::string sliceEntryText(const SliceEntry& entry)
{
    if (entry.index) {
        return std::to_string(*entry.index);
    }
    return (entry.start ? std::to_string(*entry.start) : std::string()) + ":"
        + (entry.stop ? std::to_string(*entry.stop) : std::string());
}

std::string sliceText(const SliceSpec& slice)
{
    if (slice.empty()) {
        return {};
    }
    std::string text = "[";
    for (const SliceEntry& entry : slice) {
        // Anything past the opening bracket means an entry is already written, so a comma goes
        // before every entry but the first.
        if (text.size() > 1) {
            text += ',';
        }
        text += sliceEntryText(entry);
    }
    return text + "]";
}

Result<ArrayPlane> resolvePlane(const std::optional<SliceSpec>& slice,
    const std::vector<std::uint64_t>& shape, const std::string& name, std::string_view written)
{
    const std::size_t rank = shape.size();
    // Without a slice only a two-axis array is taken, whole, with i along axis 0 and j along axis
    // 1.
    if (!slice) {
        if (rank != 2) {
            const std::string axes = std::to_string(rank) + (rank == 1 ? " axis" : " axes");
            return failure(rank < 2 ? name + " has " + axes + "; a grid needs two"
                                    : name + " has " + axes + " (" + shapeText(shape)
                        + "); give a slice that keeps two, as " + sliceExample(name, rank));
        }
        return ArrayPlane{0, 1, {0, 0}, shape[0], shape[1], 0, 0};
    }
    if (slice->size() != rank) {
        return failure("The slice gives " + std::to_string(slice->size()) + " axes, but " + name + " has "
            + std::to_string(rank) + " (" + shapeText(shape) + ")");
    }
    // The slice as typed is preferred so messages quote the user's own text; sliceText rebuilds it
    // when nothing was typed.
    const std::string named = name + (written.empty() ? sliceText(*slice) : std::string(written)) + ": ";
    std::vector<std::size_t> kept;
    std::vector<std::uint64_t> from(rank, 0);
    std::vector<std::uint64_t> to(rank, 0);
    ArrayPlane plane;
    plane.index.assign(rank, 0);
    for (std::size_t axis = 0; axis < rank; ++axis) {
        const SliceEntry& entry = (*slice)[axis];
        const std::uint64_t length = shape[axis];
        if (!entry.fixes()) {
            kept.push_back(axis);
            // Missing ends default to the whole axis, 0 and length.
            const std::optional<std::uint64_t> first = entry.start ? pointOf(*entry.start, length) : 0;
            const std::optional<std::uint64_t> last = entry.stop ? pointOf(*entry.stop, length) : length;
            if (!first || !last) {
                return failure(named + sliceEntryText(entry) + " lies beyond axis " + std::to_string(axis)
                    + ", which has " + points(length));
            }
            if (*last < *first) {
                return failure(named + sliceEntryText(entry) + " runs backwards along axis "
                    + std::to_string(axis) + "; write the lower end first, as "
                    + sliceEntryText(SliceEntry::range(entry.stop, entry.start)));
            }
            // An empty crop is refused, except ":" on an axis of length 0, which whole() lets
            // through with a count of 0.
            if (*last == *first && !entry.whole()) {
                return failure(named + sliceEntryText(entry) + " holds no point of axis "
                    + std::to_string(axis) + "; a crop keeps at least one");
            }
            from[axis] = *first;
            to[axis] = *last;
            continue;
        }
        // In unsigned arithmetic: an axis may be longer than any signed index.
        const std::int64_t at = *entry.index;
        const std::uint64_t magnitude
            = at < 0 ? 0 - static_cast<std::uint64_t>(at) : static_cast<std::uint64_t>(at);
        // A fixed index must name an existing point: on 3 points, 2 and -3 (point 0) pass while 3
        // and -4 fail.
        if (at < 0 ? magnitude > length : magnitude >= length) {
            return failure("Index " + std::to_string(at) + " is out of range for axis " + std::to_string(axis)
                + " of " + name + ", which has " + std::to_string(length) + " entries");
        }
        plane.index[axis] = at < 0 ? length - magnitude : magnitude;
    }
    // Kept axes are pushed in axis order, so axisI is always below axisJ.
    if (kept.size() != 2) {
        return failure("The slice keeps " + std::to_string(kept.size())
            + (kept.size() == 1 ? " axis" : " axes") + " of " + name + "; a grid needs exactly two (:)");
    }
    plane.axisI = kept[0];
    plane.axisJ = kept[1];
    plane.startI = from[plane.axisI];
    plane.startJ = from[plane.axisJ];
    // Count is stop minus start and cannot wrap after the reversed-range check: 50:150 keeps 100
    // points from point 50.
    plane.countI = to[plane.axisI] - plane.startI;
    plane.countJ = to[plane.axisJ] - plane.startJ;
    return plane;
}

} // namespace kvx
