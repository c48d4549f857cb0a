// A run over frames split among tasks.
#include "SplitRun.h"

#include "explorer/ValueLimits.h"
#include "frames/FrameShard.h"
#include "frames/ScaleFile.h"
#include "frames/SplitRun.h"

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
    // Runs without limits keep the identity they always had.
    if (options.colour.limits.any()) {
        text << "limits " << valueLimitsText(options.colour.limits) << '\n';
    }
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
    std::optional<FrameShard> shard;
    if (options.shard) {
        Result<FrameShard> given = taskShard(options);
        if (!given) {
            return failure(std::move(given.error()));
        }
        shard = *given;
    }
    Result<ScaleRecord> record = scanRecord(std::move(whole), shard, progress);
    if (!record) {
        return failure(std::move(record.error()));
    }
    return saveScaleFile(*record, *options.scanScale);
}

Result<TaskFrames> taskFrames(
    const BatchOptions& options, std::unique_ptr<FramePlan> whole, bool explorerPictures)
{
    const ScaleIdentity identity = scaleIdentity(*whole);
    Result<std::optional<SeriesScan>> scale = givenScale(options.scaleFiles, identity);
    if (!scale) {
        return failure(std::move(scale.error()));
    }
    std::optional<FrameShard> shard;
    if (options.shard) {
        Result<FrameShard> given = taskShard(options);
        if (!given) {
            return failure(std::move(given.error()));
        }
        shard = *given;
        if (Result<void> alone = checkShardAlone(*whole, options.phases.has_value(), explorerPictures);
            !*scale && !alone) {
            return failure("--shard needs --scale FILE, written once by --scan-scale FILE: " + alone.error());
        }
    }
    if (const ValueLimits& limits = options.colour.limits; *scale && limits.kind == LimitKind::Percentile) {
        // Every shard clips at the whole run's percentile, never at its own.
        const std::optional<SeriesPercentile>& found = (*scale)->range.percentile;
        if (!found || found->percent != limits.percent) {
            return failure("The scale files hold no " + valueLimitsText(limits)
                + " limit; scan the frames with --scan-scale FILE --limits " + valueLimitsText(limits));
        }
    }
    std::optional<std::string> run;
    if (options.animation) {
        run = runIdentity(options, identity);
    }
    return kvx::taskFrames(std::move(whole), shard, *scale, run);
}

} // namespace kvx::batch
