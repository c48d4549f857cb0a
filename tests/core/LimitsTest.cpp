// Limits of the Explorer's colours and heights: read from their text, the
// percentile found by selection (which a singular source cannot move), the
// scale they leave with the sides they clip, the heights clipped, and a
// series' percentile found in the pass for its scale.
#include "explorer/PictureLimits.h"
#include "explorer/ValueLimits.h"
#include "grid/Percentile.h"
#include "grid/SeriesScale.h"
#include "support/Failure.h"
#include "support/Grids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kvx {
namespace {

TEST(ValueLimitsTest, ReadFromTheirTextAndBackAgain)
{
    const struct {
        const char* text;
        ValueLimits limits;
        const char* written;
    } cases[] = {
        {"-0.5:0.5", {LimitKind::Manual, -0.5, 0.5}, "-0.5:0.5"},
        {" -40 : +1e1", {LimitKind::Manual, -40, 10}, "-40:10"},
        {"symmetric", {LimitKind::Symmetric}, "symmetric"},
        {"99.5%", {LimitKind::Percentile, 0.0, 1.0, 99.5}, "99.5%"},
        {"100%", {LimitKind::Percentile, 0.0, 1.0, 100}, "100%"},
        {"none", {}, "none"},
    };
    for (const auto& c : cases) {
        const Result<ValueLimits> read = valueLimitsNamed(c.text);
        ASSERT_TRUE(read.has_value()) << c.text << ": " << failureOf(read);
        EXPECT_EQ(*read, c.limits) << c.text;
        EXPECT_EQ(valueLimitsText(*read), c.written);
        EXPECT_EQ(valueLimitsNamed(valueLimitsText(*read)), read) << c.text;
    }
}

TEST(ValueLimitsTest, WhatIsNoLimitIsRefusedInOneLine)
{
    const std::string kinds = " are not LOW:HIGH, symmetric, a percentile such as 99.5% or none";
    const struct {
        const char* text;
        std::string message;
    } cases[] = {
        {"0.5:-0.5", "The lower limit 0.5 is not below the upper limit -0.5"},
        {"1:1", "The lower limit 1 is not below the upper limit 1"},
        {"0%", "The limits' percentile \"0%\" is not above 0 % and at most 100 %"},
        {"100.5%", "The limits' percentile \"100.5%\" is not above 0 % and at most 100 %"},
        {"abc", "Limits \"abc\"" + kinds},
        {"1:", "Limits \"1:\"" + kinds},
        {"1:2:3", "Limits \"1:2:3\"" + kinds},
        {"nan:1", "Limits \"nan:1\"" + kinds},
        {"%", "Limits \"%\"" + kinds},
        {"Symmetric", "Limits \"Symmetric\"" + kinds},
        {"", "Limits \"\"" + kinds},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf(valueLimitsNamed(c.text)), c.message) << c.text;
    }
}

TEST(PercentileTest, NearestRankBySelection)
{
    const struct {
        double percent;
        double value;
    } cases[] = {{50, 3}, {100, 5}, {20, 1}, {20.0001, 2}, {0.001, 1}, {80, 4}};
    for (const auto& c : cases) {
        std::vector<double> values{5, 1, 4, 2, 3};
        EXPECT_EQ(percentileOf(values, c.percent), c.value) << c.percent;
    }
    EXPECT_EQ(percentileOf({}, 50), 0.0);
}

double ramp(std::int64_t i)
{
    return (static_cast<double>(i) - 10.5) / 25;
}

// A signed field within ±0.38 (|value| 0.38 along two edges, 40 of 400
// points) with one singular point.
ValueGrid singularField(double spike)
{
    return testing::makeGrid(
        20, 20, 1, 1, [spike](std::int64_t i, std::int64_t j) { return i == 5 && j == 5 ? spike : ramp(i); });
}

TEST(PictureLimitsTest, ByHandSymmetricAndAtAPercentileWithTheSidesTheyClip)
{
    const double edge = ramp(20); // the largest |value| but the spike's
    const double inner = ramp(18); // 75 % of |value| are this or less
    for (const double spike : {3.16, 316.0}) {
        const struct {
            const char* limits;
            ColourMapName map;
            double low;
            double high;
            bool clippedLow;
            bool clippedHigh;
        } cases[] = {
            {"none", ColourMapName::Viridis, -edge, spike, false, false},
            {"none", ColourMapName::CoolWarm, -spike, spike, false, false},
            {"-0.2:0.3", ColourMapName::Viridis, -0.2, 0.3, true, true},
            {"-1:500", ColourMapName::Viridis, -1, 500, false, false},
            {"symmetric", ColourMapName::Viridis, -spike, spike, false, false},
            // The spike is one point in 400: above the 99.5th percentile,
            // however high it is.
            {"99.5%", ColourMapName::Viridis, -edge, edge, false, true},
            {"99.5%", ColourMapName::CoolWarm, -edge, edge, false, true},
            {"100%", ColourMapName::Viridis, -edge, spike, false, false},
            {"75%", ColourMapName::Viridis, -inner, inner, true, true},
        };
        const ValueGrid grid = singularField(spike);
        for (const auto& c : cases) {
            const ValueLimits limits = *valueLimitsNamed(c.limits);
            const ColourScale own = colourScale(grid, GridOptions{}, c.map);
            const ColourScale scale = limitedScale(own, limits, gridLimitBasis(grid, own, limits));
            EXPECT_EQ(scale.low, c.low) << c.limits << " " << spike;
            EXPECT_EQ(scale.high, c.high) << c.limits << " " << spike;
            EXPECT_EQ(scale.clippedLow, c.clippedLow) << c.limits << " " << spike;
            EXPECT_EQ(scale.clippedHigh, c.clippedHigh) << c.limits << " " << spike;
        }
    }
}

// In decibels the percentile is of the levels, which rise with |value|: a
// spike above 0 dB leaves the field's own top level.
TEST(PictureLimitsTest, InDecibelsTheLimitsAreLevels)
{
    const ValueGrid grid = testing::makeGrid(20, 20, 1, 1, [](std::int64_t i, std::int64_t j) {
        return i == 5 && j == 5 ? 20.0 : -3.0 * static_cast<double>(i);
    });
    GridOptions decibels{};
    decibels.dbTransformation = 1;
    decibels.lowerCutoff = -60;
    const ColourScale own = colourScale(grid, decibels, ColourMapName::Viridis);
    ASSERT_TRUE(own.decibels);
    const ValueLimits percentile = *valueLimitsNamed("99.5%");
    const ColourScale clipped = limitedScale(own, percentile, gridLimitBasis(grid, own, percentile));
    EXPECT_EQ(clipped.low, -60);
    EXPECT_EQ(clipped.high, -3);
    EXPECT_FALSE(clipped.clippedLow);
    EXPECT_TRUE(clipped.clippedHigh);

    // Normalized decibels are held as fractions of the cutoff: limits in dB
    // clip the heights at −30 dB and −10 dB, −0.75 and −0.25 of 40 dB.
    const ValueGrid fractions = testing::makeGrid(
        4, 1, 1, 1, [](std::int64_t i, std::int64_t) { return -1.0 + 0.25 * static_cast<double>(i); });
    GridOptions normalized = decibels;
    normalized.normalization = 1;
    normalized.lowerCutoff = -40;
    const ColourScale shown = colourScale(fractions, normalized, ColourMapName::Viridis);
    const ValueLimits byHand = *valueLimitsNamed("-30:-10");
    const ColourScale limited = limitedScale(shown, byHand, gridLimitBasis(fractions, shown, byHand));
    EXPECT_EQ(limited, (ColourScale{-30, -10, 40, true, false, true}));
    const ValueGrid heights = clippedGrid(fractions, limited);
    const double expected[] = {-0.75, -0.5, -0.25, -0.25};
    for (std::size_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(heights.Z(i, 1), expected[i - 1]) << i;
    }
}

TEST(PictureLimitsTest, HeightsBeyondAreDrawnAtTheLimitAndTheExtremesStay)
{
    const ValueGrid grid = singularField(3.16);
    const ValueLimits limits = *valueLimitsNamed("99.5%");
    const ColourScale own = colourScale(grid, GridOptions{}, ColourMapName::Viridis);
    const ColourScale scale = limitedScale(own, limits, gridLimitBasis(grid, own, limits));
    const ValueGrid clipped = clippedGrid(grid, scale);
    for (std::size_t i = 1; i <= 20; ++i) {
        for (std::size_t j = 1; j <= 20; ++j) {
            const double expected = i == 5 && j == 5 ? ramp(20) : grid.Z(i, j);
            EXPECT_EQ(clipped.Z(i, j), expected) << i << "," << j;
        }
    }
    EXPECT_EQ(clipped.MaxValue, 3.16) << "the caption's Zmax is the data's";
    // Colours saturate: the spike takes the top colour, as the edge does.
    const ValueColours colours = gridValueColours(ColourMapName::Viridis, scale);
    EXPECT_EQ(colours(3.16), colours(ramp(20)));
    EXPECT_NE(colours(0.3), colours(ramp(20)));
    // Limits that clip nothing leave the grid as it is.
    const ValueLimits wide = *valueLimitsNamed("-10:10");
    const ValueGrid same = clippedGrid(grid, limitedScale(own, wide, gridLimitBasis(grid, own, wide)));
    EXPECT_EQ(same.Z(5, 5), 3.16);
}

// A series' percentile is each frame's own, the largest of them, as its
// frames show it: normalized by the series' maximum, in decibels.
TEST(PictureLimitsTest, ASeriesSharesItsPercentileFoundInThePassForItsScale)
{
    GridOptions options{};
    options.dataX = 3;
    options.dataY = 3;
    const FrameLoader load = [](std::size_t frame) -> Result<RawValues> {
        RawValues raw(3, 3);
        for (std::size_t i = 1; i <= 3; ++i) {
            for (std::size_t j = 1; j <= 3; ++j) {
                // Frame 0: −1 … −9; frame 1: 10 … 18.
                const double k = static_cast<double>((i - 1) * 3 + j);
                raw(i, j) = frame == 0 ? -k : 9 + k;
            }
        }
        return raw;
    };
    const Result<SeriesScan> scan = scanSeries(2, load, options, {}, 50.0);
    ASSERT_TRUE(scan.has_value()) << failureOf(scan);
    EXPECT_EQ(scan->range.percentile, (SeriesPercentile{50, 14}));
    EXPECT_FALSE(scanSeries(2, load, options)->range.percentile);

    const SampledRange range{-0.5, 2.0, SeriesPercentile{99.5, 0.8}};
    const ValueLimits limits = *valueLimitsNamed("99.5%");
    const auto percentileShown = [&](int normalization, int decibels) {
        GridOptions shown{};
        shown.normalization = normalization;
        shown.dbTransformation = decibels;
        shown.lowerCutoff = -40;
        const ColourScale scale = seriesColourScale(range, shown, ColourMapName::Viridis);
        return *seriesLimitBasis(range, shown, ValueGrid{}, scale, limits).percentile;
    };
    EXPECT_EQ(percentileShown(0, 0), 0.8);
    EXPECT_EQ(percentileShown(1, 0), 0.4);
    EXPECT_DOUBLE_EQ(percentileShown(0, 1), 20 * std::log10(0.8));
    EXPECT_DOUBLE_EQ(percentileShown(1, 1), 20 * std::log10(0.4));
    // Another percent than the pass found: the frame's own.
    const ValueGrid frame = singularField(3.16);
    const ValueLimits other = *valueLimitsNamed("75%");
    const ColourScale scale = seriesColourScale(range, GridOptions{}, ColourMapName::Viridis);
    EXPECT_EQ(*seriesLimitBasis(range, GridOptions{}, frame, scale, other).percentile, ramp(18));
}

} // namespace
} // namespace kvx
