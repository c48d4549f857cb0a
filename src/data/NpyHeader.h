// The header of a NumPy .npy file: magic string, version, and the short
// dictionary text giving the element type, the order and the shape.
#pragma once

#include "text/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

struct NpyHeader {
    int version = 1; // 1, 2 or 3
    bool bigEndian = false;
    char kind = 'f'; // 'i' signed, 'u' unsigned, 'f' floating, 'c' complex
    int itemSize = 8; // bytes per element (both parts for complex)
    bool fortranOrder = false;
    std::vector<std::uint64_t> shape;
    std::uint64_t dataOffset = 0; // where the elements start
    std::uint64_t elementCount = 0;

    // As NumPy names it: "float64", "complex64", "int16", "uint8"…
    [[nodiscard]] std::string typeName() const;
};

// The first bytes of a file, at least the whole header when it has one; the
// failure says why it is not a header of numbers, without the file's name.
[[nodiscard]] Result<NpyHeader> parseNpyHeader(std::string_view bytes);

} // namespace kvx
