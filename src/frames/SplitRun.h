// A run over frames split among tasks (a job array, GNU parallel): the
// series' scale found once and kept in files, each task's block of the
// frames, and the tag that lets its animation be joined with the others'.
#pragma once

#include "frames/FramePlan.h"
#include "frames/FrameShard.h"
#include "frames/ScaleFile.h"
#include "text/Result.h"
#include "video/SegmentTag.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvx {

// The scan of all frames of `whole`, or of the shard's, as a scale file
// records it.
[[nodiscard]] Result<ScaleRecord> scanRecord(
    std::unique_ptr<FramePlan> whole, const std::optional<FrameShard>& shard, const FrameProgress& progress);

// The series' scale the scale files hold together, each made for the run
// `identity` names and together covering every frame once; none without
// files. The failure names the file.
[[nodiscard]] Result<std::optional<SeriesScan>> givenScale(
    const std::vector<std::string>& scaleFiles, const ScaleIdentity& identity);

// Whether a shard of `whole` can be drawn without the whole series' scale
// found before the shards: not with Normalization or the decibel
// transformation on, nor with the Explorer's pictures, which share the
// series' square. Phases (`phases`) need no pass: each task finds their
// scale from the one file it reads anyway. The failure says why.
[[nodiscard]] Result<void> checkShardAlone(const FramePlan& whole, bool phases, bool explorerPictures);

// The frames one task draws and, when it writes an animation of a shard,
// the segment that animation is.
struct TaskFrames {
    std::unique_ptr<FramePlan> plan;
    std::optional<SegmentTag> segment;
};

// The whole run's frames, or the shard's, with `scale` when given; a shard
// of an animation is the segment of the run `run` names.
[[nodiscard]] Result<TaskFrames> taskFrames(std::unique_ptr<FramePlan> whole,
    const std::optional<FrameShard>& shard, const std::optional<SeriesScan>& scale,
    const std::optional<std::string>& run);

} // namespace kvx
