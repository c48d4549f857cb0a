// The levels a contour map traces, in tracing order, and the ones a cell's
// value range can reach.
#pragma once

#include <cstddef>
#include <vector>

namespace kvx {

// The traced levels: m × spacing for m = 0 … positiveLevelCount (from 0
// upwards), then −m × spacing for m = 1 … −negativeLevelCount − 1 (below 0).
// Either run may be empty.
class ContourLevels {
public:
    // The counts are whole numbers; the run checks their number beforehand.
    ContourLevels(double positiveLevelCount, double negativeLevelCount, double spacing);

    // Every level in tracing order.
    [[nodiscard]] const std::vector<double>& values() const { return m_values; }

    // Index ranges into values() of the two runs, cut down to the levels that
    // lie within [low, high]; the runs keep their tracing order.
    struct Range {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    struct Candidates {
        Range fromZero;
        Range belowZero;
    };
    [[nodiscard]] Candidates within(double low, double high) const;

private:
    // A run of levels in tracing order: the level at index begin + n is
    // about first + n / perStep.
    struct Run {
        std::size_t begin = 0;
        std::size_t end = 0;
        double first = 0.0;
        double perStep = 0.0; // 1 / (next level − level), negative when falling
    };
    template <typename Before> std::size_t partitionPoint(const Run& run, double at, Before before) const;
    [[nodiscard]] Range rangeWithin(const Run& run, double low, double high) const;

    std::vector<double> m_values;
    Run m_fromZero;
    Run m_belowZero;
};

} // namespace kvx
