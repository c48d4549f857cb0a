// Where the plane an input text names starts in its file's array.
#pragma once

#include <cstdint>
#include <string>

namespace kvx {

// The array index of the plane's first point along each kept axis: where a
// crop ("run.h5:ez[50:150, :, 10]") starts. 0 for a whole axis, a text data
// file, or an input that cannot be opened (its load says why); a file
// series is read from its first file.
struct PlaneStart {
    std::uint64_t i = 0;
    std::uint64_t j = 0;
};

[[nodiscard]] PlaneStart planeStartOf(const std::string& inputText);

} // namespace kvx
