// The join's pieces shared by its formats: what the checks read from each
// part before anything is written, and the copiers for each format.
#pragma once

#include "export/AtomicFile.h"
#include "text/Result.h"
#include "video/AnimationWriter.h"
#include "video/SegmentTag.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvx::video {

// What a part's header says, read without reading all of it.
struct PartHeader {
    std::string comment; // "" when it has none
    std::string codec;
    int width = 0;
    int height = 0;
    int rateNumerator = 0; // frames per second; 0 when the format keeps none
    int rateDenominator = 1;
    std::string setup; // the codec's set-up bytes (H.264's parameter sets)
    std::optional<std::uint64_t> frames; // when the header counts them
    bool startsWhole = false; // on a key frame, or with a whole picture
};

// A part that passed the checks.
struct JoinPart {
    std::string path;
    SegmentTag tag;
};

// "Cannot read <path>: <reason>" on failure.
[[nodiscard]] Result<PartHeader> readVideoHeader(const std::string& path);
[[nodiscard]] Result<PartHeader> readGifHeader(const std::string& path);

// Copies the parts into `file` (opened for the target, committed by the
// caller), refusing a part whose frames are not the count its tag names.
[[nodiscard]] Result<void> copyVideos(
    AtomicFile& file, VideoFormat format, const std::vector<JoinPart>& parts);
[[nodiscard]] Result<void> copyGifs(AtomicFile& file, const std::vector<JoinPart>& parts);

// The joined file at `path` (the target's temporary file) read back: every
// frame there, `total` in all, one a frame time apart from 0 on (a video's
// packets' timestamps; each frame of a GIF decoded). "Cannot write
// <target>: ..." when it is not so.
[[nodiscard]] Result<void> checkJoinedVideo(
    const std::string& path, const std::string& target, std::uint64_t total);
[[nodiscard]] Result<void> checkJoinedGif(
    const std::string& path, const std::string& target, std::uint64_t total);

// The refusal of a part that holds `frames` frames, or success when its
// tag names as many.
[[nodiscard]] Result<void> checkFrameCount(const JoinPart& part, std::uint64_t frames);

} // namespace kvx::video
