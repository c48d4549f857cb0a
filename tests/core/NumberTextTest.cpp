// Text forms of numbers.
#include "text/NumberText.h"

#include <gtest/gtest.h>

#include <string>

namespace kvx {
namespace {

TEST(NumberTextTest, FifteenSignificantDigitsLikePrintfG)
{
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {1.5e-7, "1.5E-07"},
        {1e15, "1E+15"},
        {1e14, "100000000000000"},
        {0.5, "0.5"},
        {-0.0, "0"},
        {0.0, "0"},
        {1.0 / 3.0, "0.333333333333333"},
        {28 / 0.714, "39.2156862745098"},
        {-5 / 0.714, "-7.00280112044818"},
        {-28, "-28"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {-2.5e-300, "-2.5E-300"},
        {1e100, "1E+100"},
        {0.1 + 0.2, "0.3"},
        {225, "225"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberText(c.value), c.expected) << c.value;
    }
}

TEST(NumberTextTest, SignSlotHoldsABlankOrTheMinus)
{
    EXPECT_EQ(signSlotText(41), " 41");
    EXPECT_EQ(signSlotText(-3), "-3");
    EXPECT_EQ(signSlotText(0), " 0");
    EXPECT_EQ(signSlotText(-0.0), " 0");
    EXPECT_EQ(signSlotText(1.5e-7), " 1.5E-07");
    EXPECT_EQ(signSlotText(-0.5), "-0.5");
}

TEST(NumberTextTest, AppendKeepsWhatIsThere)
{
    std::string line = "xmin=";
    appendNumberText(line, -28);
    EXPECT_EQ(line, "xmin=-28");
}

} // namespace
} // namespace kvx
