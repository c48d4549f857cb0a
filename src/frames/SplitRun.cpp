// A run over frames split among tasks.
#include "frames/SplitRun.h"

#include <utility>

namespace kvx {

// The identity is taken from the whole plan before any cut, so every shard's record names the same
// run, and checkScaleIdentity and combinedScale can match the parts. runPosition(0) places the
// scanned block within the whole run.
Result<ScaleRecord> scanRecord(
    std::unique_ptr<FramePlan> whole, const std::optional<FrameShard>& shard, const FrameProgress& progress)
{
    ScaleRecord record;
    record.identity = scaleIdentity(*whole);
    std::unique_ptr<FramePlan> plan = std::move(whole);
    if (shard) {
        Result<std::unique_ptr<FramePlan>> part = shardPlan(std::move(plan), *shard);
        if (!part) {
            return failure(std::move(part.error()));
        }
        plan = std::move(*part);
    }
    // A ShardPlan returns peakFrame in the shard's own numbering, so info(peakFrame) below takes
    // the right frame's label.
    Result<SeriesScan> scan = plan->scanFrames(0, plan->size(), progress);
    if (!scan) {
        return failure(std::move(scan.error()));
    }
    record.scanned = {plan->runPosition(0), plan->size()};
    record.scan = *scan;
    if (scan->peakI > 0) {
        record.peakLabel = plan->info(scan->peakFrame).label;
    }
    return record;
}

Result<std::optional<SeriesScan>> givenScale(
    const std::vector<std::string>& scaleFiles, const ScaleIdentity& identity)
{
    // No files gives an empty optional, not a failure.
    if (scaleFiles.empty()) {
        return std::optional<SeriesScan>();
    }
    std::vector<ScaleRecord> parts;
    // Each file is loaded and checked against the run before anything is combined; the first
    // failure stops with that file's message.
    for (const std::string& path : scaleFiles) {
        Result<ScaleRecord> record = loadScaleFile(path);
        if (!record) {
            return failure(std::move(record.error()));
        }
        if (Result<void> fits = checkScaleIdentity(record->identity, identity, path); !fits) {
            return failure(std::move(fits.error()));
        }
        parts.push_back(std::move(*record));
    }
    Result<ScaleRecord> combined = combinedScale(parts, scaleFiles);
    if (!combined) {
        return failure(std::move(combined.error()));
    }
    return std::optional<SeriesScan>(combined->scan);
}

Result<void> checkShardAlone(const FramePlan& whole, bool phases, bool explorerPictures)
{
    // Phases pass before the other checks, whatever needsScale or explorerPictures say.
    if (phases) {
        return {};
    }
    if (whole.needsScale()) {
        return failure("with Normalization or the decibel transformation on, every shard must take the whole "
                       "series' scale");
    }
    if (explorerPictures) {
        return failure("the Explorer's pictures of every shard must share the whole series' square");
    }
    return {};
}

Result<TaskFrames> taskFrames(std::unique_ptr<FramePlan> whole, const std::optional<FrameShard>& shard,
    const std::optional<SeriesScan>& scale, const std::optional<std::string>& run)
{
    TaskFrames task;
    if (shard) {
        // The block is computed before `whole` is moved into shardPlan, which cuts the same block.
        // The segment carries the block's start and length and the whole run's frame count.
        const FrameBlock block = shardBlock(*shard, whole->size());
        if (run) {
            task.segment = SegmentTag{block.first, block.count, whole->size(), *run};
        }
        Result<std::unique_ptr<FramePlan>> part = shardPlan(std::move(whole), *shard);
        if (!part) {
            return failure(std::move(part.error()));
        }
        task.plan = std::move(*part);
    } else {
        task.plan = std::move(whole);
    }
    // The scale is set on the plan the task draws, which is the shard's plan when there is a
    // shard.
    if (scale) {
        task.plan->useScan(*scale);
    }
    return task;
}

} // namespace kvx
