// The batch tool's side of a run split among tasks: the shard --shard and
// the environment name, the scale files of --scale and --scan-scale, and
// the run's identity from its options; frames/SplitRun holds the rules.
#pragma once

#include "BatchOptions.h"

#include "frames/FramePlan.h"
#include "frames/SplitRun.h"
#include "text/Result.h"

#include <memory>
#include <optional>
#include <string>

namespace kvx::batch {

// Finds the series' scale of all frames, or of the shard's, in one pass and
// writes it to --scan-scale's file.
[[nodiscard]] Result<void> writeScaleFile(
    const BatchOptions& options, std::unique_ptr<FramePlan> whole, const FrameProgress& progress);

// The whole run's frames, or the shard's, with the scale of --scale when
// given (refused when made for other data or settings, or when the parts
// of a split scan leave frames out). A shard whose
// frames need the whole series' scale, for normalization, decibels or the
// Explorer's one square, is refused without --scale.
[[nodiscard]] Result<TaskFrames> taskFrames(
    const BatchOptions& options, std::unique_ptr<FramePlan> whole, bool explorerPictures);

} // namespace kvx::batch
