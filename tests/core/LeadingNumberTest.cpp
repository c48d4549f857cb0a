// The leading number of field texts.
#include "text/LeadingNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace kvx {
namespace {

struct LeadingCase {
    std::string text;
    double expected;
};

void PrintTo(const LeadingCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class LeadingNumberTest : public testing::TestWithParam<LeadingCase> { };

TEST_P(LeadingNumberTest, ReadsTheLongestNumberPrefix)
{
    const LeadingCase& c = GetParam();
    const double value = LeadingNumber(c.text);
    EXPECT_EQ(value, c.expected) << '"' << c.text << '"';
    EXPECT_FALSE(std::isnan(value));
}

INSTANTIATE_TEST_SUITE_P(Texts, LeadingNumberTest,
    testing::Values(LeadingCase{"12abc", 12}, LeadingCase{"", 0}, LeadingCase{"abc", 0},
        LeadingCase{"  \t-3.5e2x", -350}, LeadingCase{".5", 0.5}, LeadingCase{"5.", 5},
        LeadingCase{"-.5", -0.5}, LeadingCase{"+7", 7}, LeadingCase{"2E3", 2000}, LeadingCase{"2e-3", 0.002},
        LeadingCase{"2e+3", 2000},
        // an exponent letter without digits ends the number before it
        LeadingCase{"1e", 1}, LeadingCase{"1e+", 1}, LeadingCase{"1ex5", 1}, LeadingCase{"1D2", 1},
        LeadingCase{"1.5.6", 1.5}, LeadingCase{" 1 2", 1}, LeadingCase{"-", 0}, LeadingCase{".", 0},
        LeadingCase{"+", 0}, LeadingCase{"-e5", 0},
        // beyond the range of a double
        LeadingCase{"1e400", 0}, LeadingCase{"-1e400", 0}, LeadingCase{"1e-400", 0},
        // not numbers here, though other parsers take them
        LeadingCase{"nan", 0}, LeadingCase{"inf", 0}, LeadingCase{"0x1A", 0},
        LeadingCase{"\xE3\x80\x80"
                    "5",
            0},
        LeadingCase{"\n5", 0}, LeadingCase{"0.1", 0.1}, LeadingCase{"225", 225},
        LeadingCase{"1e-310", 1e-310}));

} // namespace
} // namespace kvx
