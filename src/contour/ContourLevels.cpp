// The levels a contour map traces and the ones a cell can reach.
#include "contour/ContourLevels.h"

#include <cassert>
#include <cmath>

namespace kvx {
namespace {

// How many whole m from first up to last.
std::size_t stepsFrom(double first, double last)
{
    assert(std::isfinite(last));
    return last >= first ? static_cast<std::size_t>(std::floor(last - first)) + 1 : 0;
}

} // namespace

ContourLevels::ContourLevels(double positiveLevelCount, double negativeLevelCount, double spacing)
{
    const std::size_t fromZero = stepsFrom(0.0, positiveLevelCount);
    const std::size_t belowZero = stepsFrom(1.0, -negativeLevelCount - 1.0);
    m_values.reserve(fromZero + belowZero);
    for (std::size_t m = 0; m < fromZero; ++m) {
        m_values.push_back(static_cast<double>(m) * spacing);
    }
    for (std::size_t m = 1; m <= belowZero; ++m) {
        m_values.push_back(-static_cast<double>(m) * spacing);
    }
    m_fromZero = {0, fromZero, 0.0, 1.0 / spacing};
    m_belowZero = {fromZero, fromZero + belowZero, -spacing, -1.0 / spacing};
}

// The first index of the run at which before(level) turns false. Products
// m × spacing with one spacing are monotone in m, so before() splits the run
// in two. The index the spacing suggests, without a division, is only a
// start, moved over the stored levels until it sits exactly on the split:
// the cells of a fine grid spend most of their time here.
template <typename Before>
std::size_t ContourLevels::partitionPoint(const Run& run, double at, Before before) const
{
    const double steps = (at - run.first) * run.perStep;
    std::size_t n = run.begin;
    if (steps >= static_cast<double>(run.end - run.begin)) {
        n = run.end;
    } else if (steps > 0.0) {
        n = run.begin + static_cast<std::size_t>(steps);
    }
    while (n > run.begin && !before(m_values[n - 1])) {
        --n;
    }
    while (n < run.end && before(m_values[n])) {
        ++n;
    }
    return n;
}

ContourLevels::Range ContourLevels::rangeWithin(const Run& run, double low, double high) const
{
    if (!(run.perStep < 0.0)) {
        return {
            partitionPoint(run, low, [low](double level) { return level < low; }),
            partitionPoint(run, high, [high](double level) { return level <= high; }),
        };
    }
    return {
        partitionPoint(run, high, [high](double level) { return level > high; }),
        partitionPoint(run, low, [low](double level) { return level >= low; }),
    };
}

ContourLevels::Candidates ContourLevels::within(double low, double high) const
{
    return {rangeWithin(m_fromZero, low, high), rangeWithin(m_belowZero, low, high)};
}

} // namespace kvx
