// Rounding to whole numbers with ties to even, and the 16-bit range.
#include "text/Rounding.h"
#include "text/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvx {
namespace {

// 4503599627370495.5 is 2^52 − 0.5, exactly representable, and its tie goes to the even 2^52.
TEST(RoundingTest, TiesGoToTheEvenNeighbour)
{
    const struct {
        double value;
        double expected;
    } cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-1.5, -2},
        {-2.5, -2},
        {0.5, 0},
        {1.5, 2},
        {2.4999, 2},
        {2.5000001, 3},
        {-2.5000001, -3},
        {7, 7},
        {-0.3, 0},
        {1e20, 1e20},
        {4503599627370495.5, 4503599627370496},
        {32767.5, 32768},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundHalfEven(c.value), c.expected) << c.value;
    }
    // −0.3 rounds to +0, not −0.
    EXPECT_FALSE(std::signbit(roundHalfEven(-0.3))) << "a rounded zero has no sign";
}

TEST(RoundingTest, SixteenBitRangeIsTestedAfterRounding)
{
    // The range check follows rounding: 32767.5 rounds to 32768 and fails, while −32768.5 rounds
    // to the even −32768 and passes.
    EXPECT_EQ(toInt16(32767.4), 32767);
    EXPECT_EQ(toInt16(32767.5), std::nullopt);
    EXPECT_EQ(toInt16(-32768.5), -32768);
    EXPECT_EQ(toInt16(-32769), std::nullopt);
    EXPECT_EQ(toInt16(70000), std::nullopt);
    EXPECT_EQ(toInt16(2.5), 2);
    EXPECT_TRUE(isInInt16Range(-32768));
    EXPECT_FALSE(isInInt16Range(32768));
}

// Each value is rounded to `digits` significant digits and then printed. 9.99961 becomes 10.00,
// shown as "10", and small or large values switch to an E form with a signed two-digit exponent.
TEST(RoundingTest, SignificantDigitsGiveTheShortTextTheyName)
{
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {38.14697265625, 4, "38.15"},
        {12.5, 4, "12.5"},
        {15.625, 4, "15.62"}, // an exact tie goes to the even digit
        {0.0000123456, 4, "1.235E-05"},
        {-98765.4321, 4, "-98770"},
        {9.99961, 4, "10"},
        {1e300 * 1.23456, 4, "1.235E+300"},
        {-0.0, 4, "0"},
        {2.0 / 3.0, 1, "0.7"},
        {2.0 / 3.0, 17, "0.666666666666667"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberText(roundToSignificant(c.value, c.digits)), c.text) << c.value;
    }
    EXPECT_FALSE(std::signbit(roundToSignificant(-0.0, 4)));
    // Infinity and NaN pass through unchanged.
    EXPECT_TRUE(std::isinf(roundToSignificant(HUGE_VAL, 4)));
    EXPECT_TRUE(std::isnan(roundToSignificant(NAN, 4)));
}

} // namespace
} // namespace kvx
