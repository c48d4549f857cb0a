// Arrays of HDF5 and NumPy files as the loader sees them.
#include "data/ArrayPlane.h"

#include "text/Blanks.h"

#include <charconv>

namespace kvx {
namespace {

std::string sliceExample(const std::string& name, std::size_t rank)
{
    std::string example = name + "[:,:";
    for (std::size_t k = 2; k < rank; ++k) {
        example += ",0";
    }
    return example + "]";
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
    return text.empty() ? "a single value" : text;
}

Result<SliceSpec> parseSlice(std::string_view text)
{
    SliceSpec slice;
    text = trimmed(text);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') {
        return failure("a slice is written in brackets, like [:,:,0]");
    }
    text = text.substr(1, text.size() - 2);
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view entry = trimmed(text.substr(0, comma));
        if (entry == ":") {
            slice.emplace_back(std::nullopt);
        } else {
            std::int64_t index = 0;
            const char* end = entry.data() + entry.size();
            const char* start = entry.data() + (!entry.empty() && entry.front() == '+' ? 1 : 0);
            const auto [ptr, error] = std::from_chars(start, end, index);
            if (entry.empty() || error != std::errc() || ptr != end) {
                return failure("\"" + std::string(entry) + "\" in a slice is neither : nor a whole number");
            }
            slice.emplace_back(index);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    return slice;
}

std::string sliceText(const SliceSpec& slice)
{
    if (slice.empty()) {
        return {};
    }
    std::string text = "[";
    for (const std::optional<std::int64_t>& entry : slice) {
        if (text.size() > 1) {
            text += ',';
        }
        text += entry ? std::to_string(*entry) : std::string(":");
    }
    return text + "]";
}

Result<ArrayPlane> resolvePlane(
    const std::optional<SliceSpec>& slice, const std::vector<std::uint64_t>& shape, const std::string& name)
{
    const std::size_t rank = shape.size();
    if (!slice) {
        if (rank != 2) {
            const std::string axes = std::to_string(rank) + (rank == 1 ? " axis" : " axes");
            return failure(rank < 2 ? name + " has " + axes + "; a grid needs two"
                                    : name + " has " + axes + " (" + shapeText(shape)
                        + "); give a slice that keeps two, as " + sliceExample(name, rank));
        }
        return ArrayPlane{0, 1, {0, 0}, shape[0], shape[1]};
    }
    if (slice->size() != rank) {
        return failure("The slice gives " + std::to_string(slice->size()) + " axes, but " + name + " has "
            + std::to_string(rank) + " (" + shapeText(shape) + ")");
    }
    std::vector<std::size_t> kept;
    ArrayPlane plane;
    plane.index.assign(rank, 0);
    for (std::size_t axis = 0; axis < rank; ++axis) {
        const std::optional<std::int64_t>& entry = (*slice)[axis];
        if (!entry) {
            kept.push_back(axis);
            continue;
        }
        // In unsigned arithmetic: an axis may be longer than any signed index.
        const std::uint64_t length = shape[axis];
        const std::uint64_t magnitude
            = *entry < 0 ? 0 - static_cast<std::uint64_t>(*entry) : static_cast<std::uint64_t>(*entry);
        if (*entry < 0 ? magnitude > length : magnitude >= length) {
            return failure("Index " + std::to_string(*entry) + " is out of range for axis "
                + std::to_string(axis) + " of " + name + ", which has " + std::to_string(length)
                + " entries");
        }
        plane.index[axis] = *entry < 0 ? length - magnitude : magnitude;
    }
    if (kept.size() != 2) {
        return failure("The slice keeps " + std::to_string(kept.size())
            + (kept.size() == 1 ? " axis" : " axes") + " of " + name + "; a grid needs exactly two (:)");
    }
    plane.axisI = kept[0];
    plane.axisJ = kept[1];
    plane.countI = shape[plane.axisI];
    plane.countJ = shape[plane.axisJ];
    return plane;
}

} // namespace kvx
