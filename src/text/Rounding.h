// Whole numbers from reals: rounding with ties to even, and the 16-bit range;
// reals rounded to a number of significant digits.
#pragma once

#include <cstdint>
#include <optional>

namespace kvx {

// Nearest whole number; a value halfway between goes to the even neighbour
// (2.5 gives 2, 3.5 gives 4, -1.5 gives -2). Independent of the FPU's mode.
[[nodiscard]] double roundHalfEven(double value);

// True when a whole number lies within -32768 to 32767.
[[nodiscard]] bool isInInt16Range(double wholeNumber);

// The value rounded half to even, when that lies in the 16-bit range.
[[nodiscard]] std::optional<std::int16_t> toInt16(double value);

// The double nearest to `value` written with at most `digits` significant
// decimal digits (1 to 17), so that its text form shows no more: 38.1469…
// to 4 digits is 38.15. Values that are not finite come back as they are.
[[nodiscard]] double roundToSignificant(double value, int digits);

} // namespace kvx
