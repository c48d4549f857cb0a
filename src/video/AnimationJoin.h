// Segments of one animation, written in parts (each by a task of a split
// run), joined into one file without encoding again: the videos' packets
// copied, the GIFs' frames appended.
#pragma once

#include "text/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvx {

struct JoinedAnimation {
    std::uint64_t frames = 0;
};

// Joins `parts`, in the order given, into `target` (.mp4, .webm or .gif,
// like every part), written through an AtomicFile. The parts must be
// segments of one run (see SegmentTag) of the same codec, size and rate,
// each starting on a key frame, holding the frames its tag names, and
// following one another from frame 0 to the run's last. A refusal is one
// line naming the part and the reason; a failed join writes nothing and
// leaves an old target whole.
[[nodiscard]] Result<JoinedAnimation> joinAnimations(
    const std::string& target, const std::vector<std::string>& parts);

} // namespace kvx
