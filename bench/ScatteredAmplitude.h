// The benchmarks' scattered wave as amplitude, the values a file would give.
#pragma once

#include "ScatteredField.h"
#include "grid/ValueGrid.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace kvx::bench {

// |field| at every point of a side x side grid.
inline RawValues scatteredAmplitude(std::int64_t side)
{
    const auto n = static_cast<std::size_t>(side);
    RawValues raw(n, n);
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= n; ++j) {
            raw(i, j) = std::abs(scatteredField(
                static_cast<double>(side), static_cast<double>(i - 1), static_cast<double>(j - 1)));
        }
    }
    return raw;
}

} // namespace kvx::bench
