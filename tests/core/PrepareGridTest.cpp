// Grid preparation: sampling, extent, extremes, transformations, level counts.
#include "grid/PrepareGrid.h"
#include "support/Failure.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

namespace kvx {
namespace {

// Every grid gets contour interval 0.1. Step X is a 16-bit integer and Step Y a double, which may
// be fractional.
GridOptions optionsFor(double dataX, double dataY, std::int16_t stepX = 1, double stepY = 1)
{
    GridOptions options;
    options.dataX = dataX;
    options.dataY = dataY;
    options.stepX = stepX;
    options.stepY = stepY;
    options.contour = 0.1;
    return options;
}

// Indices run from 1 to dataX and 1 to dataY; `value` receives them as doubles.
RawValues rawOf(std::size_t dataX, std::size_t dataY, const std::function<double(double, double)>& value)
{
    RawValues raw(dataX, dataY);
    for (std::size_t i = 1; i <= dataX; ++i) {
        for (std::size_t j = 1; j <= dataY; ++j) {
            raw(i, j) = value(static_cast<double>(i), static_cast<double>(j));
        }
    }
    return raw;
}

ValueGrid prepare(RawValues raw, const GridOptions& options)
{
    // "run1.dat" is the file name the refusal messages quote.
    Result<ValueGrid> outcome = PrepareGrid(std::move(raw), options, "run1.dat");
    EXPECT_TRUE(outcome.has_value()) << failureOf(outcome);
    return std::move(*outcome);
}

TEST(PrepareGridTest, SamplesEveryStepXthColumnAndRoundedStepYRows)
{
    // With 50 columns and step 3 the grid takes columns 1, 4, …, 49, which is (50 − 1) / 3 + 1 =
    // 17 columns.
    const GridOptions p = optionsFor(50, 40, 3, 1);
    const ValueGrid g = prepare(rawOf(50, 40, [](auto i, auto j) { return i * 100.0 + j; }), p);
    EXPECT_EQ(g.CountX, 17);
    EXPECT_EQ(g.CountY, 40);
    // The last coordinates are (17 − 1) × 3 = 48 and (40 − 1) × 1 = 39.
    EXPECT_EQ(g.XLast, 48.0);
    EXPECT_EQ(g.YLast, 39.0);
    // Column 17 is file column 1 + 16 × 3 = 49, so the value is 49 × 100 + 40.
    EXPECT_EQ(g.Z(17, 40), 4940.0); // file column 49, row 40

    // Step Y 1.5 takes rows 1, 2, 4, 6, 7, 8, 10 (2.5 and 8.5 round to even).
    const ValueGrid h
        = prepare(rawOf(3, 10, [](auto i, auto j) { return i * 100.0 + j; }), optionsFor(3, 10, 1, 1.5));
    // Row j is taken from 1 + (j − 1) × 1.5 rounded half to even. So 2.5 gives 2, 5.5 gives 6 and
    // 8.5 gives 8, which makes 7 rows for 10.
    ASSERT_EQ(h.CountY, 7);
    const double rows[] = {1, 2, 4, 6, 7, 8, 10};
    for (std::size_t j = 1; j <= 7; ++j) {
        EXPECT_EQ(h.Z(2, j), 200.0 + rows[j - 1]) << j;
        // The coordinates keep the unrounded step, so YLast is 6 × 1.5 = 9.
        EXPECT_EQ(h.Y[j], static_cast<double>(j - 1) * 1.5);
    }
    EXPECT_EQ(h.YLast, 9.0);
}

TEST(PrepareGridTest, TheGridKeepsItsSamplingAndRemainders)
{
    // Data as given; remainders (Data − 1) mod Step of the values rounded
    // half to even, so Data X 10.5 counts as 10 and Step Y 1.5 as 2.
    const struct {
        double dataX;
        double dataY;
        std::int16_t stepX;
        double stepY;
        std::int64_t remainderX;
        std::int64_t remainderY;
    } cases[] = {
        {50, 40, 3, 1, 1, 0},
        {10.5, 10, 3, 1.5, 0, 1},
        {11, 11, 5, 1.1, 0, 0},
        {7, 12, 2, 2.5, 0, 1},
    };
    // Traced: 10.5 counts as 10, so (10 − 1) mod 3 = 0; Step Y 1.5 counts as 2, so (10 − 1) mod 2
    // = 1. Step Y 1.1 counts as 1, so 10 mod 1 = 0, and 2.5 counts as 2, so 11 mod 2 = 1.
    for (const auto& c : cases) {
        // Under the default rounding mode `nearbyint` also rounds ties to even, so the raw data
        // for Data X 10.5 has 10 columns.
        const auto maxI = static_cast<std::size_t>(std::nearbyint(c.dataX));
        const auto maxJ = static_cast<std::size_t>(std::nearbyint(c.dataY));
        const ValueGrid g = prepare(rawOf(maxI, maxJ, [](auto i, auto j) { return i + j; }),
            optionsFor(c.dataX, c.dataY, c.stepX, c.stepY));
        // The grid reports Data and Step exactly as given, without the rounding used for the
        // remainders.
        EXPECT_EQ(g.DataX, c.dataX);
        EXPECT_EQ(g.DataY, c.dataY);
        EXPECT_EQ(g.StepX, c.stepX);
        EXPECT_EQ(g.StepY, c.stepY);
        EXPECT_EQ(g.RemainderX, c.remainderX) << c.dataX << " / " << c.stepX;
        EXPECT_EQ(g.RemainderY, c.remainderY) << c.dataY << " / " << c.stepY;
    }
}

TEST(PrepareGridTest, ExtentDependsOnDataXAlone)
{
    const struct {
        double dataX;
        std::int64_t high;
        const char* highText;
        const char* lowScaled;
    } cases[] = {
        {5, 5, "5", "-7.00280112044818"},
        {50, 28, "28", "-39.2156862745098"},
        {51, 29, "29", "-40.6162464985994"},
        {101, 53, "53", "-74.2296918767507"},
    };
    // Step X 7 is used throughout; it does not change the extent.
    for (const auto& c : cases) {
        const auto n = static_cast<std::size_t>(c.dataX);
        const ValueGrid g
            = prepare(rawOf(n, 4, [](auto i, auto j) { return double(i + j); }), optionsFor(c.dataX, 4, 7));
        EXPECT_EQ(g.ExtentHigh, c.high) << c.dataX;
        EXPECT_EQ(g.ExtentLow, -c.high);
        EXPECT_EQ(g.ExtentHighText, c.highText);
        EXPECT_EQ(g.ExtentLowText, "-" + std::string(c.highText));
        // The scaled texts carry 15 significant digits, and the high text is the low text without
        // its minus sign.
        EXPECT_EQ(g.ExtentLowScaledText, c.lowScaled);
        EXPECT_EQ(g.ExtentHighScaledText, std::string(c.lowScaled).substr(1));
    }
}

TEST(PrepareGridTest, FirstSearchKeepsTheFirstOfEqualMaxima)
{
    // The value 9 sits at (2, 1), (3, 1) and (1, 3); (1, 3) wins, so the search runs over j within
    // each i and keeps the first equal maximum.
    const ValueGrid g = prepare(
        rawOf(3, 3, [](auto i, auto j) { return (i >= 2 && j == 1) || (i == 1 && j == 3) ? 9.0 : 1.0; }),
        optionsFor(3, 3));
    EXPECT_EQ(g.MaxI, 1);
    EXPECT_EQ(g.MaxJ, 3);
    EXPECT_EQ(g.MaxValue, 9.0);
    // Traced: floor(9 / 0.1) = 90.
    EXPECT_EQ(g.PositiveLevelCount, 90.0);

    // The extreme searches start at −1e9 and 1e9, so a grid wholly beyond those seeds reports the
    // seed itself.
    EXPECT_EQ(prepare(rawOf(2, 2, [](auto, auto) { return -2e9; }), optionsFor(2, 2)).MaxValue, -1e9);
    EXPECT_EQ(prepare(rawOf(2, 2, [](auto, auto) { return 2e9; }), optionsFor(2, 2)).MinValue, 1e9);
}

TEST(PrepareGridTest, LevelCountsRoundDown)
{
    // Traced: 0.25 / 0.1 = 2.5 floors to 2, and −0.35 / 0.1 = −3.5 floors to −4, which is rounding
    // down, not toward zero.
    const ValueGrid g = prepare(
        rawOf(2, 2, [](auto i, auto j) { return i == 1 && j == 1 ? -0.35 : 0.25; }), optionsFor(2, 2));
    EXPECT_EQ(g.PositiveLevelCount, 2.0);
    EXPECT_EQ(g.NegativeLevelCount, -4.0);
}

// Each transformation of a 2 x 2 grid: raw and prepared values in the
// order (1, 1), (1, 2), (2, 1), (2, 2).
TEST(PrepareGridTest, Transformations)
{
    const double dbFloor = -39.99999999999999; // the cutoff -40 dB, formed as 20 × ln, then / ln 10
    const struct {
        const char* name;
        int normalization;
        int dbTransformation;
        double contour;
        std::array<double, 4> raw;
        std::array<double, 4> prepared;
        double maxValue;
        double minValue;
        double positiveLevels;
        double negativeLevels;
        std::int64_t maxI; // the maximum's place, found before transforming
        std::int64_t maxJ;
    } cases[] = {
        // Values below the cutoff, zero and negative ones too, are raised to it.
        {"decibels", 0, 1, 0.1, {1.0, 0.001, 0.0, -5.0}, {0.0, dbFloor, dbFloor, dbFloor}, 0.0, dbFloor, 0.0,
            std::floor(dbFloor / 0.1), 1, 1},
        // Divided by the cutoff's magnitude: between -1 and 0; the minimum
        // stays in decibels, and the level counts follow the interval.
        {"normalized decibels", 1, 1, 0.25, {4.0, 0.04, 0.0399, -1.0}, {0.0, -0.9999999999999998, -1.0, -1.0},
            0.0, dbFloor, 0.0, -160.0, 1, 1},
        // The extremes are searched again; the maximum keeps its place.
        {"normalized", 1, 0, 0.1, {1.0, -2.0, 4.0, 1.0}, {0.25, -0.5, 1.0, 0.25}, 1.0, -0.5, 10.0, -5.0, 2,
            1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridOptions options = optionsFor(2, 2);
        options.normalization = c.normalization;
        options.dbTransformation = c.dbTransformation;
        options.lowerCutoff = -40;
        options.contour = c.contour;
        const ValueGrid g = prepare(
            rawOf(
                2, 2, [&](auto i, auto j) { return c.raw[static_cast<std::size_t>((i - 1) * 2 + (j - 1))]; }),
            options);
        for (std::size_t k = 0; k < 4; ++k) {
            // k / 2 + 1 and k % 2 + 1 invert that mapping.
            EXPECT_EQ(g.Z(k / 2 + 1, k % 2 + 1), c.prepared[k]) << "value " << k;
        }
        EXPECT_EQ(g.MaxValue, c.maxValue);
        EXPECT_EQ(g.MinValue, c.minValue);
        EXPECT_EQ(g.PositiveLevelCount, c.positiveLevels);
        EXPECT_EQ(g.NegativeLevelCount, c.negativeLevels);
        EXPECT_EQ(g.MaxI, c.maxI);
        EXPECT_EQ(g.MaxJ, c.maxJ);
    }
}

TEST(PrepareGridTest, RefusesTransformationsTheMaximumCannotCarry)
{
    GridOptions normalized = optionsFor(2, 2);
    normalized.normalization = 1;
    // An all-zero grid cannot be normalized, and the refusal names the file and its largest value.
    Result<ValueGrid> zero = PrepareGrid(rawOf(2, 2, [](auto, auto) { return 0.0; }), normalized, "run1.dat");
    EXPECT_FALSE(zero.has_value());
    EXPECT_EQ(failureOf(zero),
        "Normalization needs a largest value other than 0, and the largest value of run1.dat is 0");

    GridOptions decibel = optionsFor(2, 2);
    decibel.dbTransformation = 1;
    Result<ValueGrid> negative
        = PrepareGrid(rawOf(2, 2, [](auto i, auto) { return -double(i); }), decibel, "run1.dat");
    EXPECT_FALSE(negative.has_value());
    EXPECT_EQ(failureOf(negative),
        "DB-Transformation needs a positive largest value, and the largest value of run1.dat is -1");
}

TEST(PrepareGridTest, ReleasesTheRawValues)
{
    RawValues raw = rawOf(2, 2, [](auto, auto) { return 1.0; });
    const Result<ValueGrid> outcome = PrepareGrid(std::move(raw), optionsFor(2, 2), "run1.dat");
    EXPECT_TRUE(outcome.has_value());
    // `PrepareGrid` leaves the caller's moved-from raw values empty.
    EXPECT_TRUE(raw.empty()); // NOLINT(bugprone-use-after-move): released, not just moved from
}

} // namespace
} // namespace kvx
