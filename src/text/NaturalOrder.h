// File names in the order a person reads them: "ez-2.h5" before "ez-10.h5".
#pragma once

#include <string_view>

namespace kvx {

// Runs of digits compare by their value, and digits after a point that
// follows digits compare as a fraction ("t-0.25" before "t-0.5"); everything
// else compares byte by byte. Names equal so ("a01", "a1") fall back to byte
// order, so that the order is total.
[[nodiscard]] bool naturalLess(std::string_view a, std::string_view b);

} // namespace kvx
