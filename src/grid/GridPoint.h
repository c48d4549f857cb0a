// A sampled point of the grid.
#pragma once

#include <cstdint>

namespace kvx {

// (i, j) from 1.
struct GridPoint {
    std::int64_t i = 1;
    std::int64_t j = 1;
    friend bool operator==(const GridPoint&, const GridPoint&) = default;
};

} // namespace kvx
