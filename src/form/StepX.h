// Step X as a 16-bit whole number, read the same way by the field rule, Save
// and Overview.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvx {

struct StepXReading {
    bool ok = false;
    std::int16_t value = 0;
    std::string message; // set when !ok
};

// The leading number of the Step X text rounded half to even, refused with a
// message when it lies outside -32768 to 32767.
[[nodiscard]] StepXReading readStepX(std::string_view text);

} // namespace kvx
