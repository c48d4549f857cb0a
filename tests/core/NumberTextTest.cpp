// Text forms of numbers.
#include "text/NumberText.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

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

// printf's own digits for a finite value other than zero.
std::string printfText(double value)
{
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.15G", value);
    return text.data();
}

// Values whose 15-digit rounding is easy to get wrong: ties between two
// 15-digit neighbours (exact in binary, or the doubles nearest to a decimal
// tie and their neighbours), the edges of the decades and of the fixed form,
// and the far ends of the double range.
std::vector<double> awkwardValues(std::mt19937_64& random)
{
    std::vector<double> values{4.9406564584124654e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 1e-4,
        9.99999999999999e-5, 9.999999999999995e-5, 1e15, 999999999999999.5, 999999999999999.4, 1e-13,
        9.99999999999999e-14, 1e41, 1e42, 123456789012345.5, 123456789012344.5, 0.5, 5e-324};
    for (int power = -330; power <= 310; ++power) {
        for (const char* digits : {"1", "9.999999999999995", "9.99999999999999", "5.000000000000005"}) {
            const double value
                = std::strtod((std::string(digits) + "e" + std::to_string(power)).c_str(), nullptr);
            values.insert(values.end(), {value, std::nextafter(value, 0.0), std::nextafter(value, HUGE_VAL)});
        }
    }
    std::uniform_int_distribution<std::uint64_t> sixteenDigits(1'000'000'000'000'000, 9'999'999'999'999'999);
    std::uniform_int_distribution<int> power(-40, 40);
    for (int n = 0; n < 20000; ++n) {
        // A decimal tie: 16 digits ending in 5, and the doubles around it.
        const std::string tie
            = std::to_string(sixteenDigits(random) / 10 * 10 + 5) + "e" + std::to_string(power(random));
        const double value = std::strtod(tie.c_str(), nullptr);
        values.insert(values.end(), {value, std::nextafter(value, 0.0), std::nextafter(value, HUGE_VAL)});
        // A whole number below 2^53 over a power of two: exact, often a tie.
        const auto whole = static_cast<double>(random() >> (11 + random() % 40));
        values.push_back(std::ldexp(whole, static_cast<int>(random() % 80) - 60));
    }
    return values;
}

TEST(NumberTextTest, AgreesWithPrintfOnRandomAndAwkwardValues)
{
    std::mt19937_64 random(20240612);
    std::vector<double> values = awkwardValues(random);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int n = 0; n < 100000; ++n) {
        // Any bit pattern, and plot coordinates of every size and sign.
        values.push_back(std::bit_cast<double>(random()));
        values.push_back((unit(random) - 0.5) * std::pow(10.0, static_cast<double>(random() % 34) - 16));
    }
    int compared = 0;
    for (const double value : values) {
        if (!std::isfinite(value) || value == 0.0) {
            continue;
        }
        for (const double each : {value, -value}) {
            ASSERT_EQ(numberText(each), printfText(each)) << std::hexfloat << each;
            ++compared;
        }
    }
    EXPECT_GT(compared, 400000);
}

TEST(NumberTextTest, WritesInPlaceWithinTheLongestText)
{
    // Scratch room behind the text is used; nothing beyond the longest text.
    for (const double value : {-1.23456789012345e-300, -0.000123456789012345, 123456789012345.0, -7.0, 0.0}) {
        std::array<char, kMaxNumberTextLength + 8> buffer;
        buffer.fill('#');
        char* end = writeNumberText(buffer.data(), value);
        EXPECT_EQ(std::string(buffer.data(), end), numberText(value));
        EXPECT_EQ(std::string(buffer.data() + kMaxNumberTextLength, buffer.end()), "########") << value;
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
