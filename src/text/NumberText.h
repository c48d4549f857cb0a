// Text forms of numbers: up to 15 significant digits, as the output files and
// the window's fields show them.
#pragma once

#include <cstddef>
#include <string>

namespace kvx {

// Digits of printf's "%.15G": trailing zeros dropped, no point for whole
// values, exponent form (E, sign, two or more digits) below 1E-04 or from
// 1E+15 on; a leading 0 before the point; negative zero as "0".
[[nodiscard]] std::string numberText(double value);

// numberText with one blank in the sign's place for a non-negative value
// (" 41", "-3"), the form numeric fields and plot data numbers use.
[[nodiscard]] std::string signSlotText(double value);

// Six significant digits, the shortest form (to_chars' general): what a
// readout or a caption needs to tell values apart ("0.000416345").
[[nodiscard]] std::string shortNumberText(double value);

// Appends the shortest digits that read back as the same double, as
// tables of values (CSV) hold them.
void appendRoundTripNumber(std::string& out, double value);

// Appends numberText(value) to out without allocating for the digits.
void appendNumberText(std::string& out, double value);

// The longest text numberText gives ("-1.23456789012346E-308" and the like).
inline constexpr std::size_t kMaxNumberTextLength = 24;

// Writes numberText(value) at `at`, which has room for kMaxNumberTextLength
// characters, and returns the end of what it wrote.
char* writeNumberText(char* at, double value);

} // namespace kvx
