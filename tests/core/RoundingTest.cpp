// Rounding to whole numbers with ties to even, and the 16-bit range.
#include "text/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvx {
namespace {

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
    EXPECT_FALSE(std::signbit(roundHalfEven(-0.3))) << "a rounded zero has no sign";
}

TEST(RoundingTest, SixteenBitRangeIsTestedAfterRounding)
{
    EXPECT_EQ(toInt16(32767.4), 32767);
    EXPECT_EQ(toInt16(32767.5), std::nullopt);
    EXPECT_EQ(toInt16(-32768.5), -32768);
    EXPECT_EQ(toInt16(-32769), std::nullopt);
    EXPECT_EQ(toInt16(70000), std::nullopt);
    EXPECT_EQ(toInt16(2.5), 2);
    EXPECT_TRUE(isInInt16Range(-32768));
    EXPECT_FALSE(isInInt16Range(32768));
}

} // namespace
} // namespace kvx
