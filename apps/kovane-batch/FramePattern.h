// Image names that number frames, printf style: "frame-%04d.png" names
// frame 7 "frame-0007.png"; "%%" stands for a "%".
#pragma once

#include "text/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kvx::batch {

class FramePattern {
public:
    // The name of frame `number`.
    [[nodiscard]] std::string name(std::uint64_t number) const;

private:
    friend Result<FramePattern> framePattern(std::string_view text);
    std::string m_before; // with each "%%" made "%"
    std::string m_after;
    int m_digits = 0; // at least this many, zeros in front
};

// Whether the name holds a frame number, %d or %0Nd.
[[nodiscard]] bool numbersFrames(std::string_view text);

// The pattern, or why the text is none: no number, two numbers, or a "%"
// that begins neither %d, %0Nd nor %%.
[[nodiscard]] Result<FramePattern> framePattern(std::string_view text);

} // namespace kvx::batch
