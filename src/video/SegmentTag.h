// The line a segment of a split animation carries in its container's
// comment: which frames of which run it holds, so that a join can check the
// segments fit together.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvx {

// Frames first ... first + count - 1 of a run of `total` frames; `run` is a
// short lower-case hex identity of the run's data and settings.
struct SegmentTag {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
    std::uint64_t total = 0;
    std::string run;

    friend bool operator==(const SegmentTag&, const SegmentTag&) = default;
};

// "kovane-batch segment: frames 0-99 of 200, run 1a2b3c4d5e6f7a8b"
[[nodiscard]] std::string segmentComment(const SegmentTag& tag);

// The tag that segmentComment() wrote, or nullopt for any other text
// (another comment, a count of 0, frames beyond the total, a run that is
// not hex, numbers with leading zeros or signs).
[[nodiscard]] std::optional<SegmentTag> segmentTagOf(std::string_view comment);

} // namespace kvx
