// MP4 (H.264) and WebM (VP9) videos through FFmpeg's libraries, muxed into
// an AtomicFile.
#pragma once

#include "export/AtomicFile.h"
#include "video/AnimationWriter.h"

namespace kvx::video {

// Starts a video of `format` (Mp4 or WebM) in `file`, opened for its
// target; the settings are checked.
[[nodiscard]] Result<std::unique_ptr<AnimationWriter>> openVideo(
    AtomicFile file, VideoFormat format, const VideoSettings& settings);

} // namespace kvx::video
