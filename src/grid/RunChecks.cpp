// The limits an Overview run checks before it draws or writes anything.
#include "grid/RunChecks.h"

#include "grid/ValueGrid.h"
#include "text/NumberText.h"

#include <cmath>

namespace kvx {
// PositiveLevelCount 3 gives 4 levels (0 to 3) and NegativeLevelCount −3 gives 2 (−1 and −2), 6 in
// all. A PositiveLevelCount below 0, or a NegativeLevelCount of −1 or 0, adds nothing.
double tracedLevelCount(const ValueGrid& grid)
{
    double levels = 0.0;
    if (grid.PositiveLevelCount >= 0.0) {
        levels += grid.PositiveLevelCount + 1.0;
    }
    if (-grid.NegativeLevelCount - 1.0 > 0.0) {
        levels += -grid.NegativeLevelCount - 1.0;
    }
    return levels;
}

Result<void> checkPreparedGrid(const ValueGrid& grid, double contourInterval)
{
    // Scans in sampling order and reports only the first value that is not finite, with its
    // sampled i and j.
    for (std::int64_t i = 1; i <= grid.CountX; ++i) {
        const double* column = grid.Z.column(static_cast<std::size_t>(i));
        for (std::int64_t j = 1; j <= grid.CountY; ++j) {
            if (!std::isfinite(column[j])) {
                return failure("The prepared value at i " + std::to_string(i) + ", j " + std::to_string(j)
                    + " is not finite; the data or Lower Cutoff are too extreme");
            }
        }
    }
    if (!std::isfinite(grid.MinValue) || !std::isfinite(grid.MaxValue)) {
        return failure(
            std::string("The smallest or largest prepared value is not finite; Lower Cutoff is too extreme"));
    }
    // An infinite quotient stays infinite after floor, so it is caught here before it is counted.
    if (!std::isfinite(grid.PositiveLevelCount) || !std::isfinite(grid.NegativeLevelCount)) {
        return failure(
            "Contour Interval " + numberText(contourInterval) + " gives an endless number of contour levels");
    }
    const double levels = tracedLevelCount(grid);
    // Exactly kMaxTracedLevels passes; anything above it is refused.
    if (levels > kMaxTracedLevels) {
        return failure("Contour Interval " + numberText(contourInterval) + " gives " + numberText(levels)
            + " contour levels; at most 100000 can be traced");
    }
    return {};
}

} // namespace kvx
