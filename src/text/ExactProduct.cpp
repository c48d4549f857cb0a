// The exact product of two whole numbers as decimal digits.
#include "text/ExactProduct.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kvx {
namespace {

constexpr int kMantissaBits = 53;

// Decimal digits, the least significant first.
using Digits = std::vector<std::uint8_t>;

// factor is below 2^53, so digit × factor + carry stays far below 2^64.
void multiply(Digits& digits, std::uint64_t factor)
{
    std::uint64_t carry = 0;
    for (std::uint8_t& digit : digits) {
        const std::uint64_t product = digit * factor + carry;
        digit = static_cast<std::uint8_t>(product % 10);
        carry = product / 10;
    }
    for (; carry != 0; carry /= 10) {
        digits.push_back(static_cast<std::uint8_t>(carry % 10));
    }
}

// Multiplies by a whole, non-negative double: its 53-bit mantissa, then its
// power of two a byte at a time.
void multiply(Digits& digits, double whole)
{
    int exponent = 0;
    const double fraction = std::frexp(whole, &exponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, kMantissaBits));
    int shift = exponent - kMantissaBits;
    for (; shift < 0 && mantissa != 0 && mantissa % 2 == 0; ++shift) {
        mantissa /= 2;
    }
    assert((shift >= 0 || mantissa == 0) && "the factor is a whole number");
    multiply(digits, mantissa);
    for (; shift > 0; shift -= 8) {
        multiply(digits, std::uint64_t{1} << std::min(shift, 8));
    }
}

} // namespace

std::string exactProductText(double a, double b)
{
    Digits digits{1};
    multiply(digits, std::fabs(a));
    multiply(digits, std::fabs(b));
    while (digits.size() > 1 && digits.back() == 0) {
        digits.pop_back();
    }
    const bool negative = (a < 0) != (b < 0) && !(digits.size() == 1 && digits[0] == 0);
    std::string text = negative ? "-" : "";
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        text.push_back(static_cast<char>('0' + *digit));
    }
    return text;
}

} // namespace kvx
