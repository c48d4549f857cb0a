// The scaled surface and, for one view, the highest and lowest surface
// height a sight line can still meet from each grid cell on.
#pragma once

#include "grid/LargeArrays.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace kvx {

struct ProjectionOptions;
struct ValueGrid;
struct GridProjection;

class SightBounds {
public:
    // Nothing when the grid or the view lies outside what the bounds can
    // vouch for: coordinates off the (i − 1) × step lattice, steps or counts
    // out of range, heights or tolerances that are not finite or so large
    // that the interpolation could overflow, direction components so small
    // that crossing coordinates could underflow.
    [[nodiscard]] static std::optional<SightBounds> build(
        const ValueGrid& grid, const GridProjection& view, const ProjectionOptions& viewing);

    // HeightScale(Z(i, j)) at i × stride() + j.
    [[nodiscard]] const double* heights() const { return m_heights.data(); }
    [[nodiscard]] std::size_t stride() const { return m_stride; }

    // True when a sight line at height `rise` over the cell at index `at`
    // (its lower column and row lines) will, at every later crossing, lie
    // more than both tolerances above the surface (looking level or up) or
    // below it (looking level or down).
    [[nodiscard]] bool cleared(double rise, std::size_t at) const
    {
        return (!m_ceiling.empty() && rise - m_ceiling[at] > m_above)
            || (!m_floor.empty() && rise - m_floor[at] < m_below);
    }

private:
    SightBounds() = default;

    std::size_t m_stride = 0;
    // Written whole before they are read, so left uncleared when made.
    using Table = std::vector<double, ArrayAllocator<double>>;
    Table m_heights;
    Table m_ceiling; // empty when looking down
    Table m_floor; // empty when looking up
    double m_above = 0.0; // the larger of the two tolerances
    double m_below = 0.0; // the smaller
};

} // namespace kvx
