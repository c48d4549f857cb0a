// A run over frames split among tasks.
#include "SplitRun.h"

#include "frames/FrameShard.h"
#include "frames/ScaleFile.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <utility>

namespace kvx::batch {
namespace {

// FNV-1a: a short name for a run's inputs, the same in every task.
std::uint64_t fingerprint(std::string_view bytes, std::uint64_t hash = 14695981039346656037ULL)
{
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// What makes the tasks' pictures one run's: the parameter file, the
// settings, the frames and the animation's look. Parts of runs that
// differ in any of them are not joined.
std::string runIdentity(const BatchOptions& options, const ScaleIdentity& data)
{
    std::ifstream in(options.parameterFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf() << '\n';
    for (const auto& [name, value] : options.settings) {
        text << name << '=' << value << '\n';
    }
    text << options.frames.value_or("") << '\n'
         << options.phases.value_or(0) << '\n'
         << options.ownFrameScale << '\n'
         << options.animationWidth << 'x' << options.animationHeight << '@' << options.framesPerSecond << '\n'
         << static_cast<int>(options.colour.map) << ' '
         << static_cast<int>(options.colour.colourMap.value_or(ColourMapName::Viridis)) << ' '
         << options.colour.colourMap.has_value() << ' ' << options.colour.wireframe << '\n'
         << data.frameCount << ' ' << data.dataBytes.value_or(0) << '\n';
    std::ostringstream hex;
    hex << std::hex;
    hex.width(16);
    hex.fill('0');
    hex << fingerprint(text.str());
    return hex.str();
}

// The shard --shard asks for.
Result<FrameShard> taskShard(const BatchOptions& options)
{
    return frameShardOf(*options.shard, processEnvironment());
}

} // namespace

Result<void> writeScaleFile(
    const BatchOptions& options, std::unique_ptr<FramePlan> whole, const FrameProgress& progress)
{
    ScaleRecord record;
    record.identity = scaleIdentity(*whole);
    std::unique_ptr<FramePlan> plan = std::move(whole);
    if (options.shard) {
        Result<FrameShard> shard = taskShard(options);
        if (!shard) {
            return failure(std::move(shard.error()));
        }
        Result<std::unique_ptr<FramePlan>> part = shardPlan(std::move(plan), *shard);
        if (!part) {
            return failure(std::move(part.error()));
        }
        plan = std::move(*part);
    }
    Result<SeriesScan> scan = plan->scanFrames(0, plan->size(), progress);
    if (!scan) {
        return failure(std::move(scan.error()));
    }
    record.scanned = {plan->runPosition(0), plan->size()};
    record.scan = *scan;
    if (scan->peakI > 0) {
        record.peakLabel = plan->info(scan->peakFrame).label;
    }
    return saveScaleFile(record, *options.scanScale);
}

namespace {

// The scale of the --scale files, each made for this run, together
// covering every frame once.
Result<std::optional<SeriesScan>> givenScale(const BatchOptions& options, const ScaleIdentity& identity)
{
    if (options.scaleFiles.empty()) {
        return std::optional<SeriesScan>();
    }
    std::vector<ScaleRecord> parts;
    for (const std::string& path : options.scaleFiles) {
        Result<ScaleRecord> record = loadScaleFile(path);
        if (!record) {
            return failure(std::move(record.error()));
        }
        if (Result<void> fits = checkScaleIdentity(record->identity, identity, path); !fits) {
            return failure(std::move(fits.error()));
        }
        parts.push_back(std::move(*record));
    }
    Result<ScaleRecord> combined = combinedScale(parts, options.scaleFiles);
    if (!combined) {
        return failure(std::move(combined.error()));
    }
    return std::optional<SeriesScan>(combined->scan);
}

} // namespace

Result<TaskFrames> taskFrames(
    const BatchOptions& options, std::unique_ptr<FramePlan> whole, bool explorerPictures)
{
    const ScaleIdentity identity = scaleIdentity(*whole);
    Result<std::optional<SeriesScan>> given = givenScale(options, identity);
    if (!given) {
        return failure(std::move(given.error()));
    }
    const std::optional<SeriesScan>& scale = *given;
    TaskFrames task;
    if (options.shard) {
        Result<FrameShard> shard = taskShard(options);
        if (!shard) {
            return failure(std::move(shard.error()));
        }
        // Phases find their scale from the one file each task reads anyway.
        if (!scale && !options.phases && (whole->needsScale() || explorerPictures)) {
            const std::string why = whole->needsScale()
                ? "with Normalization or the decibel transformation on, every shard must take the whole "
                  "series' scale"
                : "the Explorer's pictures of every shard must share the whole series' square";
            return failure("--shard needs --scale FILE, written once by --scan-scale FILE: " + why);
        }
        const FrameBlock block = shardBlock(*shard, whole->size());
        if (options.animation) {
            task.segment
                = SegmentTag{block.first, block.count, whole->size(), runIdentity(options, identity)};
        }
        Result<std::unique_ptr<FramePlan>> part = shardPlan(std::move(whole), *shard);
        if (!part) {
            return failure(std::move(part.error()));
        }
        task.plan = std::move(*part);
    } else {
        task.plan = std::move(whole);
    }
    if (scale) {
        task.plan->useScan(*scale);
    }
    return task;
}

} // namespace kvx::batch
