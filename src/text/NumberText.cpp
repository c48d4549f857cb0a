// Text forms of numbers: up to 15 significant digits.
#include "text/NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

namespace kvx {
namespace {

__extension__ using Wide = unsigned __int128;

constexpr std::uint64_t kLowest15 = 100'000'000'000'000; // 10^14: the smallest 15-digit number
constexpr std::uint64_t kBeyond15 = 1'000'000'000'000'000; // 10^15
constexpr int kMostPowerOf5 = 27; // 5^27 is the largest power of 5 below 2^64

constexpr std::array<std::uint64_t, kMostPowerOf5 + 1> kPowersOf5 = [] {
    std::array<std::uint64_t, kMostPowerOf5 + 1> powers{};
    powers[0] = 1;
    for (std::size_t k = 1; k < powers.size(); ++k) {
        powers[k] = powers[k - 1] * 5;
    }
    return powers;
}();

// The doubles nearest to 10^-13 … 10^42, the range of the exact path.
constexpr int kFirstPowerOf10 = -13;
constexpr std::array<double, 56> kPowersOf10 = {1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5,
    1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14,
    1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31,
    1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39, 1e40, 1e41, 1e42};

// A finite non-zero magnitude as mantissa × 2^exponent, the mantissa whole.
struct Binary {
    std::uint64_t mantissa = 0;
    int exponent = 0;
};

Binary binaryOf(double magnitude)
{
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0) {
        return {fraction, -1074};
    }
    return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

// The whole part of mantissa × 2^exponent × 10^power and whether rounding
// it half to even goes up, in exact integer arithmetic; nothing when the
// power or the numbers leave what 128 bits hold.
struct Scaled {
    std::uint64_t whole = 0;
    bool up = false;
};

// numerator / 2^shift, shift 0 … 126: the bit below the whole part is the
// half, the bits below that decide a tie.
Scaled shiftedDown(Wide numerator, int shift)
{
    if (shift == 0) {
        return {static_cast<std::uint64_t>(numerator), false};
    }
    const Wide withHalf = numerator >> (shift - 1);
    const auto whole = static_cast<std::uint64_t>(withHalf >> 1);
    const auto half = static_cast<unsigned>(withHalf & 1);
    const auto beyondHalf = static_cast<unsigned>((withHalf << (shift - 1)) != numerator);
    // Bitwise, not branching: which way a rounding goes is a coin toss.
    return {whole, (half & (beyondHalf | static_cast<unsigned>(whole & 1))) != 0};
}

std::optional<Scaled> scaled(Binary b, int power)
{
    if (power > kMostPowerOf5 || power < -kMostPowerOf5) {
        return std::nullopt;
    }
    // 10^power = 5^power × 2^power: the twos join the binary exponent.
    const int twos = b.exponent + power;
    // The whole part is below 10^16, or the estimate of the exponent was off
    // by far more than it can be.
    constexpr Wide kLargest = Wide{kBeyond15} * 10;
    if (power >= 0) {
        // A whole number times a power of two: shifts only.
        const Wide numerator = Wide{b.mantissa} * kPowersOf5[static_cast<std::size_t>(power)];
        if (twos >= 0) {
            if (twos > 63 || (numerator >> (127 - twos)) != 0 || (numerator << twos) >= kLargest) {
                return std::nullopt;
            }
            return Scaled{static_cast<std::uint64_t>(numerator << twos), false};
        }
        if (-twos > 126 || (numerator >> -twos) >= kLargest) {
            return std::nullopt;
        }
        return shiftedDown(numerator, -twos);
    }
    Wide numerator = b.mantissa;
    Wide denominator = kPowersOf5[static_cast<std::size_t>(-power)];
    if (twos > 63 || twos < -63) {
        return std::nullopt;
    }
    if (twos >= 0) {
        numerator <<= twos;
    } else {
        denominator <<= -twos;
    }
    const Wide whole = numerator / denominator;
    if (whole >= kLargest) {
        return std::nullopt;
    }
    const Wide twiceRest = (numerator % denominator) << 1;
    const bool up = twiceRest > denominator || (twiceRest == denominator && (whole & 1) != 0);
    return Scaled{static_cast<std::uint64_t>(whole), up};
}

// The magnitude rounded half to even to 15 significant digits: digits in
// [10^14, 10^15) and the decimal exponent of the first, as printf's %.15E
// forms them. Nothing for magnitudes the exact arithmetic cannot reach.
struct Rounded {
    std::uint64_t digits = 0;
    int exponent = 0;
};

std::optional<Rounded> roundTo15(double magnitude)
{
    const Binary b = binaryOf(magnitude);
    // floor(log10) from the binary exponent is at most one too low; the
    // nearest doubles to the powers of ten nearly always settle it, and the
    // exact digits below catch the rest.
    const int log2 = 63 - std::countl_zero(b.mantissa) + b.exponent;
    int exponent = (log2 * 78913) >> 18;
    if (exponent + 1 >= kFirstPowerOf10
        && exponent + 1 < kFirstPowerOf10 + static_cast<int>(kPowersOf10.size())
        && magnitude >= kPowersOf10[static_cast<std::size_t>(exponent + 1 - kFirstPowerOf10)]) {
        ++exponent;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::optional<Scaled> s = scaled(b, 14 - exponent);
        if (!s) {
            return std::nullopt;
        }
        if (s->whole >= kBeyond15) {
            ++exponent;
            continue;
        }
        if (s->whole < kLowest15) {
            --exponent;
            continue;
        }
        const std::uint64_t digits = s->whole + (s->up ? 1 : 0);
        if (digits == kBeyond15) {
            return Rounded{kLowest15, exponent + 1};
        }
        return Rounded{digits, exponent};
    }
    return std::nullopt;
}

// The usual case on its own: a normal magnitude from 1E-13 to 1E+14, whose
// 15 digits come from one product of 64-bit words and a shift of less than
// a word. Nothing when the magnitude is not such a case, or when its digits
// reach the next power of ten; roundTo15 then works it out in general.
std::optional<Rounded> roundTo15Quickly(double magnitude)
{
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const auto biased = static_cast<int>(bits >> 52);
    if (biased == 0 || biased == 0x7FF) {
        return std::nullopt;
    }
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    int exponent = ((biased - 1023) * 78913) >> 18;
    // Without a branch: whether a binade's numbers lie above its power of
    // ten is as good as random from one number to the next.
    const int next = exponent + 1 - kFirstPowerOf10;
    const int clamped = std::clamp(next, 0, static_cast<int>(kPowersOf10.size()) - 1);
    exponent += static_cast<int>(next == clamped)
        & static_cast<int>(magnitude >= kPowersOf10[static_cast<std::size_t>(clamped)]);
    const int power = 14 - exponent;
    // magnitude = mantissa × 2^(biased − 1075); 10^power = 5^power × 2^power.
    const int shift = 1075 - biased - power;
    if (power < 0 || power > kMostPowerOf5 || shift < 1 || shift > 63) {
        return std::nullopt;
    }
    const Wide numerator = Wide{mantissa} * kPowersOf5[static_cast<std::size_t>(power)];
    const auto high = static_cast<std::uint64_t>(numerator >> 64);
    const auto low = static_cast<std::uint64_t>(numerator);
    if ((high >> shift) != 0) {
        return std::nullopt;
    }
    const std::uint64_t whole = (low >> shift) | (high << (64 - shift));
    const std::uint64_t rest = low << (64 - shift); // the fraction, from its top bit
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    const auto up = static_cast<unsigned>(rest > kHalf)
        | (static_cast<unsigned>(rest == kHalf) & static_cast<unsigned>(whole & 1));
    const std::uint64_t digits = whole + up;
    if (digits < kLowest15 || digits >= kBeyond15) {
        return std::nullopt;
    }
    return Rounded{digits, exponent};
}

constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t n = 0; n < 100; ++n) {
        pairs[2 * n] = static_cast<char>('0' + n / 10);
        pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}();

// The two digits of 0 … 99 as two bytes of a word, the first in the lower.
constexpr std::array<std::uint16_t, 100> kPairValues = [] {
    std::array<std::uint16_t, 100> pairs{};
    for (std::size_t n = 0; n < pairs.size(); ++n) {
        pairs[n] = static_cast<std::uint16_t>(n / 10 + (n % 10) * 256);
    }
    return pairs;
}();

// The eight digits of a number below 10^8 as the bytes of a word, the first
// digit in the lowest byte, each byte 0 … 9: four pairs looked up at once.
[[gnu::always_inline]] inline std::uint64_t eightDigitValues(std::uint32_t value)
{
    const std::uint32_t high = value / 10000;
    const std::uint32_t low = value % 10000;
    return std::uint64_t{kPairValues[high / 100]} | (std::uint64_t{kPairValues[high % 100]} << 16)
        | (std::uint64_t{kPairValues[low / 100]} << 32) | (std::uint64_t{kPairValues[low % 100]} << 48);
}

// Writes the 15 digits of a number from 10^14 to below 10^15 at at[1 … 15]
// (at[0] is a '0', at[16 …] scratch) and returns how many remain without the
// trailing zeros.
std::size_t writeFifteenDigits(char* at, std::uint64_t digits)
{
    const std::uint64_t high = eightDigitValues(static_cast<std::uint32_t>(digits / 100'000'000));
    const std::uint64_t low = eightDigitValues(static_cast<std::uint32_t>(digits % 100'000'000));
    constexpr std::uint64_t kZeroCharacters = 0x3030303030303030;
    const std::uint64_t highText = high | kZeroCharacters;
    const std::uint64_t lowText = low | kZeroCharacters;
    std::memcpy(at, &highText, 8);
    std::memcpy(at + 8, &lowText, 8);
    // A zero digit is a zero byte, the last digit the top byte; the first
    // digit is never 0, so the high word is never all zeros.
    const int zeros = low != 0 ? std::countl_zero(low) / 8 : 8 + std::countl_zero(high) / 8;
    return 15 - static_cast<std::size_t>(zeros);
}

// printf's %G with precision 15 from the rounded digits: fixed notation for
// exponents -4 … 14, otherwise d.ddd, E, the sign and at least two digits.
// Pieces are copied in fixed widths into scratch room and cut to length, so
// the digits take no loop of their own.
char* writeRounded(char* at, Rounded r)
{
    // The 15 digits with a leading zero before them, and room behind.
    std::array<char, 32> all{};
    const std::size_t used = writeFifteenDigits(all.data(), r.digits);
    const char* d = all.data() + 1;

    std::array<char, 48> text{};
    std::size_t length = 0;
    if (r.exponent >= 0 && r.exponent < 15) {
        const auto whole = static_cast<std::size_t>(r.exponent) + 1;
        std::memcpy(text.data(), d, 16);
        text[whole] = '.';
        std::memcpy(text.data() + whole + 1, d + whole, 16);
        length = used > whole ? used + 1 : whole;
    } else if (r.exponent < 0 && r.exponent >= -4) {
        const auto leading = static_cast<std::size_t>(-r.exponent - 1);
        std::memcpy(text.data(), "0.000000", 8);
        std::memcpy(text.data() + 2 + leading, d, 16);
        length = 2 + leading + used;
    } else {
        text[0] = d[0];
        text[1] = '.';
        std::memcpy(text.data() + 2, d + 1, 16);
        length = used > 1 ? used + 1 : 1;
        text[length++] = 'E';
        text[length++] = r.exponent < 0 ? '-' : '+';
        const int magnitude = r.exponent < 0 ? -r.exponent : r.exponent;
        if (magnitude >= 100) {
            text[length++] = static_cast<char>('0' + magnitude / 100);
        }
        std::memcpy(text.data() + length, &kDigitPairs[static_cast<std::size_t>(magnitude % 100) * 2], 2);
        length += 2;
    }
    std::memcpy(at, text.data(), kMaxNumberTextLength - 1);
    return at + length;
}

// The library's own rounding, for what the exact path does not reach (the
// far ends of the double range, infinities and NaN).
char* writeByLibrary(char* at, double value)
{
    const auto result = std::to_chars(at, at + kMaxNumberTextLength, value, std::chars_format::general, 15);
    // to_chars writes the exponent letter and nan/inf in lower case.
    for (char* p = at; p != result.ptr; ++p) {
        if (*p >= 'a' && *p <= 'z') {
            *p = static_cast<char>(*p - 'a' + 'A');
        }
    }
    return result.ptr;
}

// Everything roundTo15Quickly leaves: the exact path's far ends, which
// estimate the exponent again, and what only the library reaches.
[[gnu::noinline]] char* writeOtherwise(char* at, double value, double magnitude)
{
    if (magnitude <= 1.7976931348623157e308) {
        if (const std::optional<Rounded> rounded = roundTo15(magnitude)) {
            *at = '-';
            return writeRounded(at + (value < 0.0 ? 1 : 0), *rounded);
        }
    }
    return writeByLibrary(at, value);
}

} // namespace

// Why this gives printf's digits: from 1E-13 to 1E+41 the value times the
// power of ten that brings it to 15 whole digits is a product or quotient of
// integers within 128 bits, its mantissa and a power of five, shifted by the
// binary exponent. Its whole part and the side of one half its rest lies on
// are then exact, and so is the rounding half to even. The plot data files'
// numbers, from 1E-13 to 1E+14, take one 64-bit product and a shift; only
// the far ends of the range are left to the library's general conversion.
char* writeNumberText(char* at, double value)
{
    if (value == 0.0) {
        *at = '0'; // also for negative zero
        return at + 1;
    }
    if constexpr (std::endian::native != std::endian::little) {
        return writeByLibrary(at, value); // the digits are put together as little-endian words
    }
    // The sign from its bit, without a branch: signs come in no order.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t negative = bits >> 63;
    const double magnitude = std::bit_cast<double>(bits & ~(std::uint64_t{1} << 63));
    const std::optional<Rounded> rounded = roundTo15Quickly(magnitude);
    if (!rounded) {
        return writeOtherwise(at, value, magnitude);
    }
    *at = '-'; // kept only for a negative value
    return writeRounded(at + negative, *rounded);
}

void appendNumberText(std::string& out, double value)
{
    std::array<char, kMaxNumberTextLength> buffer;
    out.append(buffer.data(), writeNumberText(buffer.data(), value));
}

std::string numberText(double value)
{
    std::string text;
    appendNumberText(text, value);
    return text;
}

std::string signSlotText(double value)
{
    std::string text;
    if (!(value < 0.0)) {
        text += ' ';
    }
    appendNumberText(text, value);
    return text;
}

std::string shortNumberText(double value)
{
    std::array<char, 32> buffer{};
    const auto result
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 6);
    return {buffer.data(), result.ptr};
}

void appendRoundTripNumber(std::string& out, double value)
{
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

} // namespace kvx
