// Animated GIFs through giflib: one palette for all frames, each frame after
// the first only the rectangle that changed.
#pragma once

#include "export/AtomicFile.h"
#include "video/AnimationWriter.h"

namespace kvx::video {

// Starts a GIF in `file`, opened for its target; the settings are checked.
[[nodiscard]] Result<std::unique_ptr<AnimationWriter>> openGif(
    AtomicFile file, const VideoSettings& settings);

// The display time of frame `index` (from 0) in hundredths of a second: the
// whole frames' times add up to the rate's, as 8, 9, 8, 8, 9, 8, ... for 12.
[[nodiscard]] int gifDelay(std::uint64_t index, int framesPerSecond);

} // namespace kvx::video
