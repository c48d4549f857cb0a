// A percentile of values.
#include "grid/Percentile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kvx {

double percentileOf(std::span<double> values, double percent)
{
    if (values.empty()) {
        return 0.0;
    }
    const auto count = static_cast<double>(values.size());
    const double rank = std::ceil(percent / 100.0 * count);
    const auto index = static_cast<std::size_t>(std::clamp(rank, 1.0, count)) - 1;
    // Selection is linear in the count, where a sort of a 1001² field costs
    // several times as much.
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

double sampledMagnitudePercentile(const RawValues& raw, const GridOptions& p, double percent)
{
    // The sampling loop as preparation runs it.
    const double stepX = p.stepX;
    std::vector<double> magnitudes;
    magnitudes.reserve(
        static_cast<std::size_t>(p.dataX / stepX + 1) * static_cast<std::size_t>(p.dataY / p.stepY + 1));
    for (std::int64_t i = 1; static_cast<double>(i - 1) * stepX + 1.0 <= p.dataX; ++i) {
        const double* column = raw.column(sampledColumn(i, stepX));
        for (std::int64_t j = 1; static_cast<double>(j - 1) * p.stepY + 1.0 <= p.dataY; ++j) {
            magnitudes.push_back(std::fabs(column[sampledRow(j, p.stepY)]));
        }
    }
    return percentileOf(magnitudes, percent);
}

} // namespace kvx
