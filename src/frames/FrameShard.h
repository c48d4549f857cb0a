// One task's part of a run over frames: the K-th of N contiguous blocks, so
// that N tasks of a job array or of GNU parallel each render their own
// frames, and together every frame once.
#pragma once

#include "frames/FramePlan.h"
#include "text/Result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kvx {

struct FrameShard {
    std::uint64_t index = 1; // K, from 1
    std::uint64_t count = 1; // N
};

// An environment variable's value, or none; getenv's, or a test's.
using Environment = std::function<std::optional<std::string>(const char* name)>;
[[nodiscard]] Environment processEnvironment();

// "K/N" with 1 ≤ K ≤ N, or "slurm": the task of a Slurm job array, from
// SLURM_ARRAY_TASK_ID, _MIN, _COUNT and _STEP.
[[nodiscard]] Result<FrameShard> frameShardOf(std::string_view text, const Environment& environment);

// The frames of shard K of N among `frames`: from ⌊(K − 1)·F / N⌋ up to
// ⌊K·F / N⌋, so that sizes differ by at most one frame.
[[nodiscard]] FrameBlock shardBlock(const FrameShard& shard, std::uint64_t frames);

// The whole run's frames cut to the shard's block: frames keep their own
// numbers and labels; the scale and range are the whole run's (found by a
// pass over all frames, or given with useScan). Refuses a shard without
// frames.
[[nodiscard]] Result<std::unique_ptr<FramePlan>> shardPlan(
    std::unique_ptr<FramePlan> whole, const FrameShard& shard);

} // namespace kvx
