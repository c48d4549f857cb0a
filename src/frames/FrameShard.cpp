// One task's part of a run over frames.
#include "frames/FrameShard.h"

#include "text/MessageText.h"

#include <charconv>
#include <cstdlib>
#include <utility>

namespace kvx {
namespace {

// Job arrays and parallel runs beyond this are not told apart in practice,
// and it keeps K·F within 64 bits for any frame count a file can hold.
constexpr std::uint64_t kMostShards = 1000000;

// Parses the whole text as an unsigned decimal. std::from_chars takes no sign, space or prefix for
// an unsigned type and reports a value beyond 64 bits as out of range, so "", "+3", "-3", " 3",
// "3x" and "18446744073709551616" all give none.
std::optional<std::uint64_t> wholeNumber(std::string_view text)
{
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) {
        return std::nullopt;
    }
    return value;
}

// Task ids beyond 32 bits are no job array's, and below this bound the
// arithmetic on them cannot wrap.
constexpr std::uint64_t kMostTaskId = 4294967295;

// A job array's value from the environment, refused naming the variable
// when it is no whole number from `least` to `most`.
Result<std::uint64_t> arrayValue(
    const char* name, const std::string& text, std::uint64_t least, std::uint64_t most)
{
    const std::optional<std::uint64_t> value = wholeNumber(text);
    if (!value || *value < least || *value > most) {
        return failure("--shard slurm: " + std::string(name) + "=" + messageExcerpt(text)
            + " is not a whole number from " + std::to_string(least) + " to " + std::to_string(most));
    }
    return *value;
}

// Turns a Slurm array task into K of N, where K is the task's place among MIN, MIN+STEP,
// MIN+2·STEP and so on, counted from 1. Example: ID=7, MIN=3, STEP=2 and COUNT=4 give (7 − 3)/2 +
// 1 = 3, so FrameShard{3, 4}.
Result<FrameShard> slurmShard(const Environment& environment)
{
    const std::optional<std::string> id = environment("SLURM_ARRAY_TASK_ID");
    const std::optional<std::string> low = environment("SLURM_ARRAY_TASK_MIN");
    const std::optional<std::string> tasks = environment("SLURM_ARRAY_TASK_COUNT");
    if (!id || !low || !tasks) {
        return failure("--shard slurm needs SLURM_ARRAY_TASK_ID, SLURM_ARRAY_TASK_MIN and "
                       "SLURM_ARRAY_TASK_COUNT: run it as a task of a job array (sbatch --array)");
    }
    // An unset step counts as 1, meaning the ids are consecutive.
    const std::string stepText = environment("SLURM_ARRAY_TASK_STEP").value_or("1");
    const Result<std::uint64_t> task = arrayValue("SLURM_ARRAY_TASK_ID", *id, 0, kMostTaskId);
    const Result<std::uint64_t> first = arrayValue("SLURM_ARRAY_TASK_MIN", *low, 0, kMostTaskId);
    const Result<std::uint64_t> count = arrayValue("SLURM_ARRAY_TASK_COUNT", *tasks, 1, kMostShards);
    const Result<std::uint64_t> step = arrayValue("SLURM_ARRAY_TASK_STEP", stepText, 1, kMostTaskId);
    // All four are parsed before any is tested, so the failure reports the first bad one in the
    // order ID, MIN, COUNT, STEP.
    for (const Result<std::uint64_t>* value : {&task, &first, &count, &step}) {
        if (!*value) {
            return failure(value->error());
        }
    }
    // An id below MIN, or one that is not on MIN's step grid, has no place in the array. The
    // `*task < *first` test comes first so that the subtraction cannot wrap.
    if (*task < *first || (*task - *first) % *step != 0) {
        return failure("--shard slurm cannot read the job array's task: SLURM_ARRAY_TASK_ID=" + *id
            + ", SLURM_ARRAY_TASK_MIN=" + *low + ", SLURM_ARRAY_TASK_STEP=" + stepText);
    }
    const std::uint64_t index = (*task - *first) / *step + 1;
    // Example: MIN=0, STEP=1, COUNT=4 and ID=6 give index 7, which is above 4 and refused.
    if (index > *count) {
        return failure("--shard slurm: task " + *id + " is not one of the " + *tasks
            + " tasks of an evenly stepped job array; give the array as A-B or A-B:S");
    }
    return FrameShard{index, *count};
}

} // namespace

// Each call reads the variable anew and copies its value into a std::string, so a later change to
// the environment does not alter a string already returned.
Environment processEnvironment()
{
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr) {
            return std::nullopt;
        }
        return std::string(value);
    };
}

// "slurm" is matched exactly. Anything else is split at its first slash: "2/4" gives {2, 4}, while
// "0/4", "5/4", "2/0", "2" and "2/4/1" are refused, the last because "4/1" is no whole number.
Result<FrameShard> frameShardOf(std::string_view text, const Environment& environment)
{
    if (text == "slurm") {
        return slurmShard(environment);
    }
    const std::size_t slash = text.find('/');
    const std::optional<std::uint64_t> index
        = slash == std::string_view::npos ? std::nullopt : wholeNumber(text.substr(0, slash));
    const std::optional<std::uint64_t> count
        = slash == std::string_view::npos ? std::nullopt : wholeNumber(text.substr(slash + 1));
    // Bounding N by kMostShards keeps K·r below 10^12 in shardBlock.
    if (!index || !count || *index < 1 || *index > *count || *count > kMostShards) {
        return failure("--shard takes K/N with 1 <= K <= N <= " + std::to_string(kMostShards)
            + ", or slurm, not \"" + messageExcerpt(text) + "\"");
    }
    return FrameShard{*index, *count};
}

// K·q is whole, so ⌊K·F/N⌋ = K·q + ⌊K·r/N⌋, with K·q ≤ F and r < N. Example: F = 10 and N = 3 give
// q = 3, r = 1 and boundaries 0, 3, 6, 10, so the shards are {0, 3}, {3, 3} and {6, 4}.
FrameBlock shardBlock(const FrameShard& shard, std::uint64_t frames)
{
    // ⌊K·F / N⌋ without K·F overflowing: F = q·N + r.
    const auto boundary = [&](std::uint64_t k) {
        const std::uint64_t q = frames / shard.count;
        const std::uint64_t r = frames % shard.count;
        return k * q + k * r / shard.count;
    };
    const std::uint64_t first = boundary(shard.index - 1);
    // Each block ends where the next begins, and boundary(N) is F, so the N blocks cover frames 0
    // to F − 1 once.
    return {first, boundary(shard.index) - first};
}

namespace {

// A FramePlan over one block of a plan it owns. Local frame k is frame block.first + k of the
// whole plan; size reports the shard's frames, while runPosition and runSize place them in the
// whole run.
class ShardPlan : public FramePlan {
public:
    // The base is built from the whole plan's one-frame request and limit percent. Bases
    // initialize before members, so `whole` still holds the plan here, before m_whole takes it.
    ShardPlan(std::unique_ptr<FramePlan> whole, FrameBlock block, bool ownScale)
        : FramePlan(whole->oneFrame(), ownScale, whole->limitPercent())
        , m_whole(std::move(whole))
        , m_block(block)
    {
    }
    std::uint64_t size() const override { return m_block.count; }
    FrameInfo info(std::uint64_t k) const override { return m_whole->info(m_block.first + k); }
    std::uint64_t runPosition(std::uint64_t k) const override { return m_block.first + k; }
    std::uint64_t runSize() const override { return m_whole->size(); }

protected:
    // The whole run's request, with the scale this plan sets in its place.
    OverviewRequest frameRequest(std::uint64_t k) const override
    {
        return m_whole->request(m_block.first + k);
    }
    // Every frame's, not only the shard's: what the whole run would find.
    Result<SeriesScan> seriesScan(
        const FrameProgress& progress, const std::atomic<bool>* cancelled) const override
    {
        return m_whole->findScan(progress, cancelled);
    }

public:
    Result<SeriesScan> scanFrames(std::uint64_t first, std::uint64_t count, const FrameProgress& progress,
        const std::atomic<bool>* cancelled) const override
    {
        // The whole plan scans frames offset by the block's start, and its peak comes back in
        // whole-run numbering. It is moved into the shard's numbering: block start 100 and a peak
        // at frame 130 give 30. A peakI of 0 means no peak, so peakFrame is left alone.
        Result<SeriesScan> scan = m_whole->scanFrames(m_block.first + first, count, progress, cancelled);
        if (scan && scan->peakI > 0) {
            scan->peakFrame -= static_cast<std::size_t>(m_block.first);
        }
        return scan;
    }

private:
    std::unique_ptr<FramePlan> m_whole;
    FrameBlock m_block;
};

} // namespace

// Example of a refusal: F = 2 and N = 3 give q = 0, r = 2 and boundary(1) = ⌊2/3⌋ = 0, so shard 1
// is empty and the message asks for at most 2 shards.
Result<std::unique_ptr<FramePlan>> shardPlan(std::unique_ptr<FramePlan> whole, const FrameShard& shard)
{
    const std::uint64_t frames = whole->size();
    const FrameBlock block = shardBlock(shard, frames);
    if (block.count == 0) {
        return failure("Shard " + std::to_string(shard.index) + " of " + std::to_string(shard.count)
            + " has no frames: the run has " + std::to_string(frames) + " frame" + (frames == 1 ? "" : "s")
            + "; use at most " + std::to_string(frames) + " shards");
    }
    // Read here, while `whole` still holds the plan, before it is moved into the ShardPlan.
    const bool ownScale = whole->ownScale();
    return std::unique_ptr<FramePlan>(std::make_unique<ShardPlan>(std::move(whole), block, ownScale));
}

} // namespace kvx
