// Arrays of HDF5 and NumPy files as the loader sees them: a shape, real or
// complex values, and the plane of two axes a NumPy-style slice keeps, whole
// or cropped to a region.
#pragma once

#include "text/Result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

struct ArrayInfo {
    std::vector<std::uint64_t> shape; // slowest axis first
    bool complex = false;
    std::string typeName; // "float64", "complex128", "int16", … as NumPy names them
};

// "3 × 4 × 64"
[[nodiscard]] std::string shapeText(const std::vector<std::uint64_t>& shape);

// One axis of a slice: an index that fixes the axis, or a range that keeps
// it, as NumPy reads them: start inclusive, stop exclusive, negative from the
// end, an empty end meaning the axis' own ("50:150", ":-1", ":").
struct SliceEntry {
    SliceEntry() = default; // ":", the whole axis
    SliceEntry(std::nullopt_t) { } // NOLINT(google-explicit-constructor): ":" as in {std::nullopt, 5}
    SliceEntry(std::int64_t at) // NOLINT(google-explicit-constructor): an index as in {std::nullopt, 5}
        : index(at)
    {
    }
    [[nodiscard]] static SliceEntry range(std::optional<std::int64_t> from, std::optional<std::int64_t> to)
    {
        SliceEntry entry;
        entry.start = from;
        entry.stop = to;
        return entry;
    }
    [[nodiscard]] bool fixes() const { return index.has_value(); }
    // Keeps the whole axis: ":".
    [[nodiscard]] bool whole() const { return !index && !start && !stop; }
    bool operator==(const SliceEntry&) const = default;

    std::optional<std::int64_t> index; // the axis is fixed here
    std::optional<std::int64_t> start; // a kept axis from here; nothing: from its first point
    std::optional<std::int64_t> stop; // a kept axis up to before here; nothing: to its end
};

// One entry per axis.
using SliceSpec = std::vector<SliceEntry>;

// The text between and including the brackets: "[:,:,40]", "[ -1 , :, : ]",
// "[50:150, :, 5]"; the failure says why the text is not a slice. A stride
// ("0:100:2") is refused.
[[nodiscard]] Result<SliceSpec> parseSlice(std::string_view text);

// One entry as written: "5", ":", "50:150", ":-1".
[[nodiscard]] std::string sliceEntryText(const SliceEntry& entry);

// The slice as written after a file name: "[:,:,40]", "[50:150,:,5]"; empty for none.
[[nodiscard]] std::string sliceText(const SliceSpec& slice);

// The plane of an array a slice keeps: i runs along axisI (Data X), j along
// axisJ (Data Y), axisI < axisJ; every other axis stays at its index. A crop
// keeps countI points from startI along axisI, and likewise along axisJ.
struct ArrayPlane {
    std::size_t axisI = 0;
    std::size_t axisJ = 1;
    std::vector<std::uint64_t> index; // per axis; 0 on the kept ones
    std::uint64_t countI = 0; // points kept along axisI
    std::uint64_t countJ = 0; // points kept along axisJ
    std::uint64_t startI = 0; // the first of them
    std::uint64_t startJ = 0;
};

// The plane `slice` keeps of an array of `shape`; without a slice the array
// must have two axes. The failure names the array by `name`; a range that is
// empty, reversed or beyond its axis is named with `name` and `written`, the
// slice as typed (sliceText of the slice when empty).
[[nodiscard]] Result<ArrayPlane> resolvePlane(const std::optional<SliceSpec>& slice,
    const std::vector<std::uint64_t>& shape, const std::string& name, std::string_view written = {});

// Receives a plane row by row, i = 0, 1, … in order: the values along j,
// and their imaginary parts for complex data (empty for real data).
using PlaneRowSink
    = std::function<void(std::uint64_t i, std::span<const double> real, std::span<const double> imaginary)>;

} // namespace kvx
