// The exact product of two whole numbers as decimal digits, for counts that
// no integer type holds (a grid of 1E+20 by 61 points).
#pragma once

#include <string>

namespace kvx {

// All the digits of a × b, with a minus sign when the product is negative.
// Both are whole and finite doubles, so the product is a whole number,
// however large.
[[nodiscard]] std::string exactProductText(double a, double b);

} // namespace kvx
