// Grid preparation: sampling, extent, extremes, transformations, level counts.
#include "data/PrepareGrid.h"
#include "app/StepOptions.h"

#include "model/ParameterSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace kvx {
namespace {

ParameterSet parameters(double dataX, double dataY, std::int16_t stepX = 1, double stepY = 1)
{
    ParameterSet p;
    p.DataX = dataX;
    p.DataY = dataY;
    p.StepX = stepX;
    p.StepY = stepY;
    p.Contour = 0.1;
    return p;
}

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

ValueGrid prepare(RawValues raw, const ParameterSet& p)
{
    PrepareOutcome outcome = PrepareGrid(std::move(raw), gridOptions(p), "run1.dat");
    EXPECT_TRUE(outcome.ok) << outcome.message;
    return std::move(outcome.grid);
}

TEST(PrepareGridTest, SamplesEveryStepXthColumnAndRoundedStepYRows)
{
    const ParameterSet p = parameters(50, 40, 3, 1);
    const ValueGrid g = prepare(rawOf(50, 40, [](auto i, auto j) { return i * 100.0 + j; }), p);
    EXPECT_EQ(g.CountX, 17);
    EXPECT_EQ(g.CountY, 40);
    EXPECT_EQ(g.XLast, 48.0);
    EXPECT_EQ(g.YLast, 39.0);
    EXPECT_EQ(g.Z(17, 40), 4940.0); // file column 49, row 40

    // Step Y 1.5 takes rows 1, 2, 4, 6, 7, 8, 10 (2.5 and 8.5 round to even).
    const ValueGrid h
        = prepare(rawOf(3, 10, [](auto i, auto j) { return i * 100.0 + j; }), parameters(3, 10, 1, 1.5));
    ASSERT_EQ(h.CountY, 7);
    const double rows[] = {1, 2, 4, 6, 7, 8, 10};
    for (std::size_t j = 1; j <= 7; ++j) {
        EXPECT_EQ(h.Z(2, j), 200.0 + rows[j - 1]) << j;
        EXPECT_EQ(h.Y[j], static_cast<double>(j - 1) * 1.5);
    }
    EXPECT_EQ(h.YLast, 9.0);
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
    for (const auto& c : cases) {
        const auto n = static_cast<std::size_t>(c.dataX);
        const ValueGrid g
            = prepare(rawOf(n, 4, [](auto i, auto j) { return double(i + j); }), parameters(c.dataX, 4, 7));
        EXPECT_EQ(g.ExtentHigh, c.high) << c.dataX;
        EXPECT_EQ(g.ExtentLow, -c.high);
        EXPECT_EQ(g.ExtentHighText, c.highText);
        EXPECT_EQ(g.ExtentLowText, "-" + std::string(c.highText));
        EXPECT_EQ(g.ExtentLowScaledText, c.lowScaled);
        EXPECT_EQ(g.ExtentHighScaledText, std::string(c.lowScaled).substr(1));
    }
}

TEST(PrepareGridTest, FirstSearchKeepsTheFirstOfEqualMaxima)
{
    const ValueGrid g = prepare(
        rawOf(3, 3, [](auto i, auto j) { return (i >= 2 && j == 1) || (i == 1 && j == 3) ? 9.0 : 1.0; }),
        parameters(3, 3));
    EXPECT_EQ(g.MaxI, 1);
    EXPECT_EQ(g.MaxJ, 3);
    EXPECT_EQ(g.MaxValue, 9.0);
    EXPECT_EQ(g.PositiveLevelCount, 90.0);

    EXPECT_EQ(prepare(rawOf(2, 2, [](auto, auto) { return -2e9; }), parameters(2, 2)).MaxValue, -1e9);
    EXPECT_EQ(prepare(rawOf(2, 2, [](auto, auto) { return 2e9; }), parameters(2, 2)).MinValue, 1e9);
}

TEST(PrepareGridTest, LevelCountsRoundDown)
{
    const ValueGrid g = prepare(
        rawOf(2, 2, [](auto i, auto j) { return i == 1 && j == 1 ? -0.35 : 0.25; }), parameters(2, 2));
    EXPECT_EQ(g.PositiveLevelCount, 2.0);
    EXPECT_EQ(g.NegativeLevelCount, -4.0);
}

TEST(PrepareGridTest, DecibelRaisesValuesBelowTheCutoff)
{
    ParameterSet p = parameters(2, 2);
    p.DBTransformation = 1;
    p.LowerCutoff = -40;
    const ValueGrid g = prepare(
        rawOf(2, 2, [](auto i, auto j) { return i == 1 ? (j == 1 ? 1.0 : 0.001) : (j == 1 ? 0.0 : -5.0); }),
        p);
    EXPECT_EQ(g.Z(1, 1), 0.0);
    EXPECT_EQ(g.Z(1, 2), -39.99999999999999);
    EXPECT_EQ(g.Z(2, 1), -39.99999999999999);
    EXPECT_EQ(g.Z(2, 2), -39.99999999999999);
    EXPECT_EQ(g.MaxValue, 0.0);
    EXPECT_EQ(g.MinValue, -39.99999999999999);
    EXPECT_EQ(g.NegativeLevelCount, std::floor(-39.99999999999999 / 0.1));
}

TEST(PrepareGridTest, NormalizedDecibelLiesBetweenMinusOneAndZero)
{
    ParameterSet p = parameters(2, 2);
    p.Normalization = 1;
    p.DBTransformation = 1;
    p.LowerCutoff = -40;
    p.Contour = 0.25;
    const ValueGrid g = prepare(
        rawOf(2, 2, [](auto i, auto j) { return i == 1 ? (j == 1 ? 4.0 : 0.04) : (j == 1 ? 0.0399 : -1.0); }),
        p);
    EXPECT_EQ(g.Z(1, 1), 0.0);
    EXPECT_EQ(g.Z(1, 2), -0.9999999999999998);
    EXPECT_EQ(g.Z(2, 1), -1.0);
    EXPECT_EQ(g.Z(2, 2), -1.0);
    EXPECT_EQ(g.MaxValue, 0.0);
    EXPECT_EQ(g.MinValue, -39.99999999999999);
    EXPECT_EQ(g.PositiveLevelCount, 0.0);
    EXPECT_EQ(g.NegativeLevelCount, -160.0);
}

TEST(PrepareGridTest, NormalizationSearchesAgainButKeepsTheMaximumsPlace)
{
    ParameterSet p = parameters(2, 2);
    p.Normalization = 1;
    const ValueGrid g = prepare(
        rawOf(2, 2, [](auto i, auto j) { return i == 2 && j == 1 ? 4.0 : (i == 1 && j == 2 ? -2.0 : 1.0); }),
        p);
    EXPECT_EQ(g.MaxValue, 1.0);
    EXPECT_EQ(g.MinValue, -0.5);
    EXPECT_EQ(g.PositiveLevelCount, 10.0);
    EXPECT_EQ(g.NegativeLevelCount, -5.0);
    EXPECT_EQ(g.MaxI, 2);
    EXPECT_EQ(g.MaxJ, 1);
    EXPECT_EQ(g.Z(1, 1), 0.25);
}

TEST(PrepareGridTest, RefusesTransformationsTheMaximumCannotCarry)
{
    ParameterSet normalized = parameters(2, 2);
    normalized.Normalization = 1;
    PrepareOutcome zero
        = PrepareGrid(rawOf(2, 2, [](auto, auto) { return 0.0; }), gridOptions(normalized), "run1.dat");
    EXPECT_FALSE(zero.ok);
    EXPECT_EQ(zero.message,
        "Normalization needs a largest value other than 0, and the largest value of run1.dat is 0");

    ParameterSet decibel = parameters(2, 2);
    decibel.DBTransformation = 1;
    PrepareOutcome negative
        = PrepareGrid(rawOf(2, 2, [](auto i, auto) { return -double(i); }), gridOptions(decibel), "run1.dat");
    EXPECT_FALSE(negative.ok);
    EXPECT_EQ(negative.message,
        "DB-Transformation needs a positive largest value, and the largest value of run1.dat is -1");
}

TEST(PrepareGridTest, ReleasesTheRawValues)
{
    RawValues raw = rawOf(2, 2, [](auto, auto) { return 1.0; });
    const PrepareOutcome outcome = PrepareGrid(std::move(raw), gridOptions(parameters(2, 2)), "run1.dat");
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(raw.empty()); // NOLINT(bugprone-use-after-move): released, not just moved from
}

} // namespace
} // namespace kvx
