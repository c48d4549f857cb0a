// Fuzzes the slice of an input text against an array's shape: any text gives
// a slice or a one-line message, an accepted slice reads back the same from
// its written form, and the plane it keeps lies within the array.
#include "FuzzSupport.h"
#include "data/ArrayPlane.h"

#include <cstdint>
#include <cstring>
#include <vector>

using kvx::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte gives the rank (0 to 4), the next eight bytes per axis
    // its length, large lengths included; the rest is the slice text.
    if (size < 1) {
        return 0;
    }
    const std::size_t rank = data[0] % 5;
    std::size_t at = 1;
    std::vector<std::uint64_t> shape;
    for (std::size_t axis = 0; axis < rank && at + 8 <= size; ++axis, at += 8) {
        std::uint64_t length = 0;
        std::memcpy(&length, data + at, 8);
        // Mostly short axes, where ranges meet their ends.
        shape.push_back(length >> 63 != 0 ? length : length % 300);
    }
    const std::string_view text = kvx::fuzz::bytesOf(data + at, size - at);
    const kvx::Result<kvx::SliceSpec> slice = kvx::parseSlice(text);
    if (!slice) {
        require(!slice.error().empty(), "a refused slice says why");
        return 0;
    }
    const kvx::Result<kvx::SliceSpec> again = kvx::parseSlice(kvx::sliceText(*slice));
    require(!slice->empty() && again && *again == *slice, "the written slice reads back the same");

    const kvx::Result<kvx::ArrayPlane> plane = kvx::resolvePlane(*slice, shape, "a", text);
    if (!plane) {
        require(
            !plane.error().empty() && plane.error().find('\n') == std::string::npos, "a refusal is one line");
        return 0;
    }
    require(plane->axisI < plane->axisJ && plane->axisJ < shape.size(), "two kept axes in order");
    require(plane->startI <= shape[plane->axisI] && plane->countI <= shape[plane->axisI] - plane->startI,
        "the region lies within axis i");
    require(plane->startJ <= shape[plane->axisJ] && plane->countJ <= shape[plane->axisJ] - plane->startJ,
        "the region lies within axis j");
    for (std::size_t axis = 0; axis < shape.size(); ++axis) {
        const kvx::SliceEntry& entry = (*slice)[axis];
        require(entry.fixes() != (axis == plane->axisI || axis == plane->axisJ), "kept axes are the ranges");
        require(!entry.fixes() || plane->index[axis] < shape[axis], "a fixed index lies within its axis");
        if (!entry.fixes() && !entry.whole()) {
            require((axis == plane->axisI ? plane->countI : plane->countJ) > 0, "a range keeps a point");
        }
    }
    return 0;
}
