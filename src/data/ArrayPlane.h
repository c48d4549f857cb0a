// Arrays of HDF5 and NumPy files as the loader sees them: a shape, real or
// complex values, and the plane of two axes a NumPy-style slice keeps.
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

// One entry per axis: nothing for ":" (kept), else the index given, which
// counts from the end when negative.
using SliceSpec = std::vector<std::optional<std::int64_t>>;

// The text between and including the brackets: "[:,:,40]", "[ -1 , :, : ]";
// the failure says why the text is not a slice.
[[nodiscard]] Result<SliceSpec> parseSlice(std::string_view text);

// The slice as written after a file name: "[:,:,40]"; empty for none.
[[nodiscard]] std::string sliceText(const SliceSpec& slice);

// The plane of an array a slice keeps: i runs along axisI (Data X), j along
// axisJ (Data Y), axisI < axisJ; every other axis stays at its index.
struct ArrayPlane {
    std::size_t axisI = 0;
    std::size_t axisJ = 1;
    std::vector<std::uint64_t> index; // per axis; 0 on the kept ones
    std::uint64_t countI = 0; // shape[axisI]
    std::uint64_t countJ = 0; // shape[axisJ]
};

// The plane `slice` keeps of an array of `shape`; without a slice the array
// must have two axes. The failure names the array by `name`.
[[nodiscard]] Result<ArrayPlane> resolvePlane(
    const std::optional<SliceSpec>& slice, const std::vector<std::uint64_t>& shape, const std::string& name);

// Receives a plane row by row, i = 0, 1, … in order: the values along j,
// and their imaginary parts for complex data (empty for real data).
using PlaneRowSink
    = std::function<void(std::uint64_t i, std::span<const double> real, std::span<const double> imaginary)>;

} // namespace kvx
