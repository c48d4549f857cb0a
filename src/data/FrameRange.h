// Which frames of an axis or a series of files a run shows: "A:B", "A:B:S"
// or "all", indices as NumPy reads them.
#pragma once

#include "text/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kvx {

// Frames start, start + step, … : `count` of them, at least one.
struct FrameRange {
    std::uint64_t start = 0;
    std::uint64_t step = 1;
    std::uint64_t count = 0;
    [[nodiscard]] std::uint64_t at(std::uint64_t k) const { return start + k * step; }
};

// The frames `text` picks of `length`: B is exclusive, A and B count from
// the end when negative, either may be left out (":B", "A:"), and S is 1 or
// more. A range beyond the axis is refused rather than cut short:
// `holder` ends the message, as in "frames 0:20, but ez has 12 along axis 2".
[[nodiscard]] Result<FrameRange> parseFrameRange(
    std::string_view text, std::uint64_t length, const std::string& holder);

// The refusals of parseFrameRange that need no axis: a text that is no
// range, or a step below 1.
[[nodiscard]] Result<void> checkFrameRangeForm(std::string_view text);

} // namespace kvx
