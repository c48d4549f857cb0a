// A run over frames split among tasks (a job array, GNU parallel): the
// series' scale found once and kept in a file, each task's block of the
// frames, and the tag that lets its animation be joined with the others'.
#pragma once

#include "BatchOptions.h"

#include "frames/FramePlan.h"
#include "text/Result.h"
#include "video/SegmentTag.h"

#include <memory>
#include <optional>
#include <string>

namespace kvx::batch {

// Finds the series' scale of all frames, or of the shard's, in one pass and
// writes it to --scan-scale's file.
[[nodiscard]] Result<void> writeScaleFile(
    const BatchOptions& options, std::unique_ptr<FramePlan> whole, const FrameProgress& progress);

// The frames this task renders and, when it writes an animation of a
// shard, the segment that animation is.
struct TaskFrames {
    std::unique_ptr<FramePlan> plan;
    std::optional<SegmentTag> segment;
};

// The whole run's frames, or the shard's, with the scale of --scale when
// given (refused when made for other data or settings, or when the parts
// of a split scan leave frames out). A shard whose
// frames need the whole series' scale, for normalization, decibels or the
// Explorer's one square, is refused without --scale.
[[nodiscard]] Result<TaskFrames> taskFrames(
    const BatchOptions& options, std::unique_ptr<FramePlan> whole, bool explorerPictures);

} // namespace kvx::batch
