// Step X as a 16-bit whole number, read the same way by the field rule, Save
// and Overview.
#pragma once

#include "text/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kvx {

// The leading number of the Step X text rounded half to even, refused with a
// message when it lies outside -32768 to 32767.
[[nodiscard]] Result<std::int16_t> readStepX(std::string_view text);

} // namespace kvx
