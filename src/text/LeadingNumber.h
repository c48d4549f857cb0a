// The value of the number a field text begins with.
#pragma once

#include <string_view>

namespace kvx {

// Blanks and tabs are skipped; then an optional sign, digits with an optional
// point, and an optional exponent (E or e, optional sign, digits). The longest
// such prefix is the value; a text without one, or a value beyond the range of
// a double, gives 0. "12abc" gives 12, "abc" and "" give 0.
[[nodiscard]] double LeadingNumber(std::string_view text);

} // namespace kvx
