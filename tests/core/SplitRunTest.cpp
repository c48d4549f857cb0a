// A run split among tasks: each task's block of frames, the series' scale
// kept in a file, and where the largest value lies.
#include "frames/SplitRun.h"
#include "explorer/PictureLimits.h"
#include "explorer/ValueLimits.h"
#include "frames/FrameShard.h"
#include "frames/ScaleFile.h"
#include "grid/SeriesScale.h"
#include "support/Failure.h"
#include "support/Hdf5Files.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace kvx {
namespace {

using testing::TempFolder;

// For each run of F frames in N shards, walks shards 1 to N in order. Each block must start where
// the previous one ended, the last must end at F, and block sizes may differ by at most one. For
// example, 7 frames in 3 shards must split into sizes 2, 2 and 3 in some order.
TEST(FrameShardTest, ShardsCoverEveryFrameOnceInBlocksThatDifferByAtMostOne)
{
    // The runs include as many shards as frames, where every block is a single frame, and a frame
    // count that no shard count here divides.
    const std::pair<std::uint64_t, std::uint64_t> runs[]
        = {{48, 1}, {48, 2}, {48, 5}, {48, 48}, {7, 3}, {200, 7}, {3, 3}, {1000003, 97}};
    for (const auto& [frames, shards] : runs) {
        std::uint64_t next = 0;
        // smallest starts at the frame count, an upper bound for any block, and largest at zero,
        // so the first block sets both.
        std::uint64_t smallest = frames;
        std::uint64_t largest = 0;
        for (std::uint64_t k = 1; k <= shards; ++k) {
            const FrameBlock block = shardBlock({k, shards}, frames);
            EXPECT_EQ(block.first, next) << k << "/" << shards << " of " << frames;
            next = block.first + block.count;
            smallest = std::min(smallest, block.count);
            largest = std::max(largest, block.count);
        }
        EXPECT_EQ(next, frames) << shards << " shards of " << frames;
        EXPECT_LE(largest - smallest, 1u) << shards << " shards of " << frames;
    }
    // No overflow where K·F would pass 64 bits.
    const std::uint64_t huge = std::uint64_t{1} << 62;
    const FrameBlock first = shardBlock({1, 1000000}, huge);
    const FrameBlock last = shardBlock({1000000, 1000000}, huge);
    EXPECT_EQ(first.first, 0u);
    EXPECT_EQ(last.first + last.count, huge);
    EXPECT_LE(std::max(first.count, last.count) - std::min(first.count, last.count), 1u);
}

TEST(FrameShardTest, TheShardIsReadFromItsTextOrTheJobArraysTask)
{
    using Variables = std::map<std::string, std::string>;
    // Fakes the process environment with a fixed map, so each case can set its own SLURM
    // variables; unset names give nullopt.
    const auto environment = [](const Variables& variables) -> Environment {
        return [variables](const char* name) -> std::optional<std::string> {
            const auto found = variables.find(name);
            return found == variables.end() ? std::nullopt : std::optional<std::string>(found->second);
        };
    };
    const Variables none;
    // K/N is read as shard K of N, and leading zeros are allowed. For slurm, the position is (ID −
    // MIN) / STEP + 1, with STEP taken as 1 when unset. So ID 7 with MIN 4 is task 4 of 4, and ID
    // 5 with MIN 1 and STEP 2 is task 3 of 5. ID 10 with MIN 1 and COUNT 3 would be task 10 of 3
    // and is refused. An ID below MIN is refused too.
    const struct {
        std::string text;
        Variables variables;
        // Zero is never a valid 1-based shard index, so it marks a case that must be refused with
        // exactly the refusal text.
        std::uint64_t index; // 0: refused
        std::uint64_t count;
        const char* refusal;
    } cases[] = {
        {"1/1", none, 1, 1, ""},
        {"3/8", none, 3, 8, ""},
        {"08/16", none, 8, 16, ""}, // seq -w numbers
        {"0/4", none, 0, 0, "--shard takes K/N with 1 <= K <= N <= 1000000, or slurm, not \"0/4\""},
        {"5/4", none, 0, 0, "--shard takes K/N with 1 <= K <= N <= 1000000, or slurm, not \"5/4\""},
        {"2", none, 0, 0, "--shard takes K/N with 1 <= K <= N <= 1000000, or slurm, not \"2\""},
        {"-1/4", none, 0, 0, "--shard takes K/N with 1 <= K <= N <= 1000000, or slurm, not \"-1/4\""},
        {"1/4x", none, 0, 0, "--shard takes K/N with 1 <= K <= N <= 1000000, or slurm, not \"1/4x\""},
        {"1/2000000", none, 0, 0,
            "--shard takes K/N with 1 <= K <= N <= 1000000, or slurm, not \"1/2000000\""},
        {"slurm",
            {{"SLURM_ARRAY_TASK_ID", "0"}, {"SLURM_ARRAY_TASK_MIN", "0"}, {"SLURM_ARRAY_TASK_COUNT", "4"}}, 1,
            4, ""},
        {"slurm",
            {{"SLURM_ARRAY_TASK_ID", "7"}, {"SLURM_ARRAY_TASK_MIN", "4"}, {"SLURM_ARRAY_TASK_COUNT", "4"}}, 4,
            4, ""},
        // --array=1-9:2 runs tasks 1, 3, 5, 7, 9.
        {"slurm",
            {{"SLURM_ARRAY_TASK_ID", "5"}, {"SLURM_ARRAY_TASK_MIN", "1"}, {"SLURM_ARRAY_TASK_COUNT", "5"},
                {"SLURM_ARRAY_TASK_STEP", "2"}},
            3, 5, ""},
        {"slurm", none, 0, 0,
            "--shard slurm needs SLURM_ARRAY_TASK_ID, SLURM_ARRAY_TASK_MIN and SLURM_ARRAY_TASK_COUNT: run "
            "it "
            "as a task of a job array (sbatch --array)"},
        // --array=1,2,10: ids that are not evenly stepped.
        {"slurm",
            {{"SLURM_ARRAY_TASK_ID", "10"}, {"SLURM_ARRAY_TASK_MIN", "1"}, {"SLURM_ARRAY_TASK_COUNT", "3"}},
            0, 0,
            "--shard slurm: task 10 is not one of the 3 tasks of an evenly stepped job array; give the array "
            "as "
            "A-B or A-B:S"},
        {"slurm",
            {{"SLURM_ARRAY_TASK_ID", "3"}, {"SLURM_ARRAY_TASK_MIN", "4"}, {"SLURM_ARRAY_TASK_COUNT", "3"}}, 0,
            0,
            "--shard slurm cannot read the job array's task: SLURM_ARRAY_TASK_ID=3, SLURM_ARRAY_TASK_MIN=4, "
            "SLURM_ARRAY_TASK_STEP=1"},
        // Each value from the environment is range-checked and named: none
        // may wrap the task's number.
        {"slurm",
            {{"SLURM_ARRAY_TASK_ID", "x"}, {"SLURM_ARRAY_TASK_MIN", "1"}, {"SLURM_ARRAY_TASK_COUNT", "3"}}, 0,
            0, "--shard slurm: SLURM_ARRAY_TASK_ID=x is not a whole number from 0 to 4294967295"},
        {"slurm",
            {{"SLURM_ARRAY_TASK_ID", "18446744073709551615"}, {"SLURM_ARRAY_TASK_MIN", "0"},
                {"SLURM_ARRAY_TASK_COUNT", "4"}},
            0, 0,
            "--shard slurm: SLURM_ARRAY_TASK_ID=18446744073709551615 is not a whole number from 0 to "
            "4294967295"},
        {"slurm",
            {{"SLURM_ARRAY_TASK_ID", "1"}, {"SLURM_ARRAY_TASK_MIN", "-1"}, {"SLURM_ARRAY_TASK_COUNT", "4"}},
            0, 0, "--shard slurm: SLURM_ARRAY_TASK_MIN=-1 is not a whole number from 0 to 4294967295"},
        {"slurm",
            {{"SLURM_ARRAY_TASK_ID", "1"}, {"SLURM_ARRAY_TASK_MIN", "1"}, {"SLURM_ARRAY_TASK_COUNT", "0"}}, 0,
            0, "--shard slurm: SLURM_ARRAY_TASK_COUNT=0 is not a whole number from 1 to 1000000"},
        {"slurm",
            {{"SLURM_ARRAY_TASK_ID", "1"}, {"SLURM_ARRAY_TASK_MIN", "1"}, {"SLURM_ARRAY_TASK_COUNT", "4\nx"}},
            0, 0, "--shard slurm: SLURM_ARRAY_TASK_COUNT=4\\nx is not a whole number from 1 to 1000000"},
        {"slurm",
            {{"SLURM_ARRAY_TASK_ID", "1"}, {"SLURM_ARRAY_TASK_MIN", "1"}, {"SLURM_ARRAY_TASK_COUNT", "4"},
                {"SLURM_ARRAY_TASK_STEP", "0"}},
            0, 0, "--shard slurm: SLURM_ARRAY_TASK_STEP=0 is not a whole number from 1 to 4294967295"},
        {std::string(1000, '1') + "/2", none, 0, 0,
            "--shard takes K/N with 1 <= K <= N <= 1000000, or slurm, not "
            "\"1111111111111111111111111111111111111111…\""},
    };
    for (const auto& c : cases) {
        // failureOf gives the error text of a failed Result and an empty string for a success, so
        // it serves both for the refusal check and for the message on an unexpected failure.
        const Result<FrameShard> shard = frameShardOf(c.text, environment(c.variables));
        if (c.index == 0) {
            EXPECT_EQ(failureOf(shard), c.refusal) << c.text;
            continue;
        }
        // ASSERT stops the whole test on an unexpected refusal, so shard is never dereferenced
        // without a value.
        ASSERT_TRUE(shard.has_value()) << c.text << ": " << failureOf(shard);
        EXPECT_EQ(shard->index, c.index) << c.text;
        EXPECT_EQ(shard->count, c.count) << c.text;
    }
}

// ez[i, j, t]: a bump whose peak moves and grows from frame to frame, the
// largest at frame 3, point (5, 2).
constexpr hsize_t kX = 6;
// The dataset is 6 × 4 points over 5 frames.
constexpr hsize_t kY = 4;
constexpr hsize_t kFrames = 5;

// A Gaussian bump centred at zero-based (t, 1), scaled by heights[t] and lowered by 0.25·t. Its
// tops by frame are 1.0, 1.25, 0.0, 1.5 and 1.0, so the maximum is 1.5, at frame 3, zero-based
// point (3, 1). The minimum lies just above −1.0, in frame 4 far from the bump.
double field(hsize_t i, hsize_t j, hsize_t t)
{
    const double heights[] = {1.0, 1.5, 0.5, 2.25, 2.0};
    const double di = static_cast<double>(i) - static_cast<double>(t);
    const double dj = static_cast<double>(j) - 1.0;
    return heights[t] * std::exp(-(di * di + dj * dj)) - 0.25 * static_cast<double>(t);
}

class ShardPlanTest : public ::testing::Test {
protected:
    // Values are pushed with t varying fastest and i slowest, the row-major order of the
    // dimensions {kX, kY, kFrames}. EXPECT rather than ASSERT is used here, so a failed write is
    // reported without leaving the constructor early.
    ShardPlanTest()
    {
        testing::Hdf5DatasetSpec spec{"ez", {kX, kY, kFrames}, {}, {}};
        for (hsize_t i = 0; i < kX; ++i) {
            for (hsize_t j = 0; j < kY; ++j) {
                for (hsize_t t = 0; t < kFrames; ++t) {
                    spec.real.push_back(field(i, j, t));
                }
            }
        }
        EXPECT_TRUE(testing::writeHdf5File(folder.file("run.h5"), {spec}));
    }

    // Each call builds a fresh plan over run.h5 from a frame range, a column step, the
    // normalization flag and an optional percentile limit. The input names frame 0's slice, and
    // the range chooses the frames, whose labels read ez[:,:,k].
    std::unique_ptr<FramePlan> plan(const std::string& range = "all", double stepX = 1,
        bool normalized = true, std::optional<double> limitPercent = std::nullopt) const
    {
        OverviewRequest request;
        request.inputText = folder.file("run.h5") + ":ez[:,:,0]";
        request.data.source.path = request.inputText;
        request.data.source.quantity = Quantity::RealValue;
        request.data.source.dataX = kX;
        request.data.source.dataY = kY;
        request.data.options.dataX = kX;
        request.data.options.dataY = kY;
        // Step X is stored as a 16-bit integer, so only small whole steps such as 1 and 2 are
        // meaningful here.
        request.data.options.stepX = static_cast<std::int16_t>(stepX);
        request.data.options.normalization = normalized ? 1 : 0;
        request.outputStem = "out/ez";
        FrameChoice choice;
        choice.range = range;
        choice.limitPercent = limitPercent;
        Result<std::unique_ptr<FramePlan>> made = framePlan(request, choice);
        EXPECT_TRUE(made.has_value()) << failureOf(made);
        // Returns nullptr after a failure that EXPECT has already reported; callers dereference
        // the result directly.
        return made ? std::move(*made) : nullptr;
    }

    TempFolder folder;
};

TEST_F(ShardPlanTest, AShardsFramesAreTheWholeRunsWithTheirNumbersAndTheWholeScale)
{
    const std::unique_ptr<FramePlan> whole = plan();
    ASSERT_TRUE(whole->findScale().has_value());
    // Shard 2 of 2 over 5 frames gets the later block of three frames, 2 to 4; its numbers,
    // labels, run positions, output stems and scale must match those frames of the whole plan.
    Result<std::unique_ptr<FramePlan>> second = shardPlan(plan(), {2, 2});
    ASSERT_TRUE(second.has_value()) << failureOf(second);
    FramePlan& part = **second;
    ASSERT_EQ(part.size(), 3u); // frames 2, 3, 4 of 5
    ASSERT_TRUE(part.findScale().has_value());
    // The shard must take the maximum scanned over all five frames; frame 3, which holds it,
    // happens to lie in this shard.
    EXPECT_EQ(part.scale(), whole->scale()) << "the whole series' maximum, not the shard's own";
    EXPECT_EQ(part.runSize(), 5u);
    for (std::uint64_t k = 0; k < part.size(); ++k) {
        EXPECT_EQ(part.info(k).number, k + 2);
        EXPECT_EQ(part.info(k).label, whole->info(k + 2).label);
        EXPECT_EQ(part.runPosition(k), k + 2);
        const OverviewRequest mine = part.request(k);
        const OverviewRequest theirs = whole->request(k + 2);
        EXPECT_EQ(mine.outputStem, theirs.outputStem);
        EXPECT_EQ(mine.data.source.path, theirs.data.source.path);
        EXPECT_EQ(mine.data.options.scaleMaximum, theirs.data.options.scaleMaximum);
    }
    // Range "1:3" leaves two frames, so shard 1 of 3 gets none, and this is refused with the
    // largest usable shard count.
    EXPECT_EQ(failureOf(shardPlan(plan("1:3"), {1, 3})),
        "Shard 1 of 3 has no frames: the run has 2 frames; use at most 2 shards");
}

// One task's part of the run: refused without the series' scale where its
// pictures need it, its block of frames with the scale the files give, and
// its animation tagged as that block of the run.
TEST_F(ShardPlanTest, ATaskTakesItsBlockTheGivenScaleAndItsSegmentsTag)
{
    // A shard run alone is refused when normalization is on or pictures are drawn without phases
    // set. It passes with all three flags set, or with all three off.
    const struct {
        bool normalized;
        bool phases;
        bool pictures;
        const char* refusal; // empty: a shard may run alone
    } alone[] = {
        {true, false, false,
            "with Normalization or the decibel transformation on, every shard must take the whole series' "
            "scale"},
        {false, false, true, "the Explorer's pictures of every shard must share the whole series' square"},
        {true, true, true, ""},
        {false, false, false, ""},
    };
    for (const auto& c : alone) {
        const Result<void> checked = checkShardAlone(*plan("all", 1, c.normalized), c.phases, c.pictures);
        EXPECT_EQ(failureOf(checked), c.refusal) << c.normalized << c.phases << c.pictures;
    }

    // Shard 2 of 2 with a tag keeps its three frames and is tagged as a segment of the five-frame
    // run; without a tag, or without a shard, there is no segment.
    Result<TaskFrames> tagged = taskFrames(plan(), FrameShard{2, 2}, std::nullopt, "run-1");
    ASSERT_TRUE(tagged.has_value()) << failureOf(tagged);
    EXPECT_EQ(tagged->plan->size(), 3u);
    EXPECT_EQ(tagged->segment, (SegmentTag{2, 3, 5, "run-1"}));
    EXPECT_FALSE(taskFrames(plan(), FrameShard{2, 2}, std::nullopt, std::nullopt)->segment);
    EXPECT_FALSE(taskFrames(plan(), std::nullopt, std::nullopt, "run-1")->segment)
        << "the whole run is no segment";

    // The scale of a scan made before, taken without a pass of this task's own.
    const Result<ScaleRecord> scanned = scanRecord(plan(), std::nullopt, {});
    ASSERT_TRUE(scanned.has_value()) << failureOf(scanned);
    const std::string path = folder.file("scale.json");
    ASSERT_TRUE(saveScaleFile(*scanned, path).has_value());
    // No scale files is no error: the result is a success holding no scan.
    EXPECT_FALSE(givenScale({}, scaleIdentity(*plan())).value());
    const Result<std::optional<SeriesScan>> given = givenScale({path}, scaleIdentity(*plan()));
    ASSERT_TRUE(given.has_value() && given->has_value()) << failureOf(given);
    // A plan over other frames refuses the file, and the refusal names the file's path.
    EXPECT_NE(failureOf(givenScale({path}, scaleIdentity(*plan("1:3")))).find(path), std::string::npos);
    // A scale unlike the frames' own shows that no pass was made.
    SeriesScan doubled = **given;
    // With the maximum doubled, the shard's scale equals the given value exactly, which shows
    // taskFrames takes the given scan instead of scanning its own frames.
    doubled.range.maximum *= 2;
    Result<TaskFrames> scaled = taskFrames(plan(), FrameShard{1, 2}, doubled, std::nullopt);
    ASSERT_TRUE(scaled.has_value()) << failureOf(scaled);
    ASSERT_TRUE(scaled->plan->findScale().has_value());
    EXPECT_EQ(scaled->plan->scale(), doubled.range.maximum);
    EXPECT_EQ(scanned->scan.range.maximum, (**given).range.maximum);
}

TEST_F(ShardPlanTest, TheScanFindsTheLargestValueItsFrameAndPlace)
{
    // findScan reports the peak's frame counted from 0 and its point counted from 1, so zero-based
    // (3, 1) reads as (4, 2).
    const Result<SeriesScan> scan = plan()->findScan();
    ASSERT_TRUE(scan.has_value()) << failureOf(scan);
    EXPECT_EQ(scan->range.maximum, field(3, 1, 3));
    EXPECT_EQ(scan->peakFrame, 3u);
    EXPECT_EQ(scan->peakI, 4); // data points count from 1
    EXPECT_EQ(scan->peakJ, 2);
    // 1e9 is above every field value, so the first value sets the minimum.
    double smallest = 1e9;
    for (hsize_t i = 0; i < kX; ++i) {
        for (hsize_t j = 0; j < kY; ++j) {
            for (hsize_t t = 0; t < kFrames; ++t) {
                smallest = std::min(smallest, field(i, j, t));
            }
        }
    }
    EXPECT_EQ(scan->range.minimum, smallest);
    // Every second column sampled: the peak's column 4 is not, so the
    // largest sampled value lies in column 3 or 5.
    const Result<SeriesScan> sampled = plan("all", 2)->findScan();
    ASSERT_TRUE(sampled.has_value());
    EXPECT_LT(sampled->range.maximum, scan->range.maximum);
    EXPECT_EQ(sampled->peakI % 2, 1);
}

TEST_F(ShardPlanTest, AScaleFileGivesBackTheScanBitForBitAndRefusesOtherRuns)
{
    const std::unique_ptr<FramePlan> whole = plan();
    Result<SeriesScan> scan = whole->findScan();
    ASSERT_TRUE(scan.has_value());
    // The record holds the identity, the scanned block of all five frames, the scan and the label
    // of the peak's frame.
    ScaleRecord record{scaleIdentity(*whole), {0, 5}, *scan, whole->info(scan->peakFrame).label};
    // A maximum that needs all 17 digits.
    record.scan.range.maximum = 0.1 + 0.2;
    const std::string path = folder.file("scale.json");
    ASSERT_TRUE(saveScaleFile(record, path).has_value());
    const Result<ScaleRecord> read = loadScaleFile(path);
    ASSERT_TRUE(read.has_value()) << failureOf(read);
    EXPECT_EQ(read->scan.range.maximum, 0.1 + 0.2);
    EXPECT_EQ(read->scan.range.minimum, scan->range.minimum);
    EXPECT_EQ(read->scan.peakI, 4);
    EXPECT_EQ(read->scan.peakJ, 2);
    EXPECT_EQ(read->peakLabel, "ez[:,:,3]");
    EXPECT_EQ(read->identity, record.identity);
    EXPECT_TRUE(checkScaleIdentity(read->identity, scaleIdentity(*plan()), "scale.json").has_value());
    // The identity records a byte count taken from the HDF5 file named before the ":ez" suffix.
    EXPECT_TRUE(read->identity.dataBytes.has_value()) << "the HDF5 file's size, not that of \"run.h5:ez\"";

    // Gives "(none)" when the file's identity fits the other plan, else the refusal text.
    const auto mismatch = [&](const FramePlan& other) {
        const Result<void> fits = checkScaleIdentity(read->identity, scaleIdentity(other), "scale.json");
        return fits ? std::string("(none)") : fits.error();
    };
    EXPECT_EQ(mismatch(*plan("1:5")),
        "Cannot use scale.json: it was made for the frames ez[:,:,0] … ez[:,:,4] (5), not ez[:,:,1] … "
        "ez[:,:,4] (4)");
    // Step X is part of the identity, so a plan sampling every second column refuses a scan made
    // with step 1.
    EXPECT_EQ(mismatch(*plan("all", 2)), "Cannot use scale.json: it was made for Step X 1, not 2");
    // Normalization does not change the values scanned.
    EXPECT_EQ(mismatch(*plan("all", 1, false)), "(none)");
    // The data changed since the scan.
    {
        // Appending bytes changes the file's size, which the identity compares; the inner scope
        // closes the stream so the bytes are written before the check.
        std::ofstream grow(folder.file("run.h5"), std::ios::app | std::ios::binary);
        grow << "more";
    }
    EXPECT_NE(mismatch(*plan()).find("it was made for a data file of "), std::string::npos)
        << mismatch(*plan());
}

TEST_F(ShardPlanTest, TheScansOfEveryShardCombineIntoTheScanOfAllFrames)
{
    const std::unique_ptr<FramePlan> whole = plan();
    const Result<SeriesScan> all = whole->findScan();
    ASSERT_TRUE(all.has_value());
    const ScaleIdentity identity = scaleIdentity(*whole);
    // Frames 0-1, 2-3 and 4 of 5, each scanned alone.
    std::vector<ScaleRecord> parts;
    // The blocks are scanned out of order and named b, a and c, so combinedScale must order parts
    // by their blocks, not by their position in the list.
    for (const FrameBlock block : {FrameBlock{2, 2}, FrameBlock{0, 2}, FrameBlock{4, 1}}) {
        Result<SeriesScan> scan = whole->scanFrames(block.first, block.count);
        ASSERT_TRUE(scan.has_value());
        parts.push_back({identity, block, *scan, whole->info(scan->peakFrame).label});
    }
    // Block {2, 2} finds its peak at index 3, counted among the whole plan's frames and not from
    // the block's start.
    EXPECT_EQ(parts[0].scan.peakFrame, 3u) << "counted among all frames";
    const std::vector<std::string> paths{"b.json", "a.json", "c.json"};
    const Result<ScaleRecord> combined = combinedScale(parts, paths);
    ASSERT_TRUE(combined.has_value()) << failureOf(combined);
    EXPECT_EQ(combined->scan.range.maximum, all->range.maximum);
    EXPECT_EQ(combined->scan.range.minimum, all->range.minimum);
    EXPECT_EQ(combined->scan.peakI, all->peakI);
    EXPECT_EQ(combined->scan.peakJ, all->peakJ);
    EXPECT_EQ(combined->peakLabel, "ez[:,:,3]");
    // The combined record must cover all five frames and give the same extremes and peak as one
    // scan of them all.
    EXPECT_EQ(combined->scanned, (FrameBlock{0, 5}));

    // A shard's own scan is that of its block: frames 3 and 4.
    Result<std::unique_ptr<FramePlan>> second = shardPlan(plan(), {3, 3});
    ASSERT_TRUE(second.has_value());
    const Result<SeriesScan> shardScan = (*second)->scanFrames(0, (*second)->size());
    ASSERT_TRUE(shardScan.has_value());
    EXPECT_EQ(shardScan->range.maximum, all->range.maximum);
    EXPECT_EQ((*second)->info(shardScan->peakFrame).label, "ez[:,:,3]");

    // Indices pick parts: 0 is b.json with frames 2-3, 1 is a.json with frames 0-1, and 2 is
    // c.json with frame 4. A gap is named after the file that precedes it, a leading gap has no
    // such file, and a repeated part is refused by name.
    const struct {
        std::vector<std::size_t> given;
        const char* refusal;
    } cases[] = {
        {{1, 2},
            "The scale files leave frames 2-3 of 5 unscanned, after a.json; give every part of the scan"},
        {{0, 2}, "The scale files leave frames 0-1 of 5 unscanned; give every part of the scan"},
        {{1, 0}, "The scale files leave frame 4 of 5 unscanned, after b.json; give every part of the scan"},
        {{1, 0, 0, 2},
            "b.json scanned frames 2-3, which b.json scanned too; give each part of the scan once"},
    };
    for (const auto& c : cases) {
        std::vector<ScaleRecord> some;
        std::vector<std::string> names;
        for (const std::size_t k : c.given) {
            some.push_back(parts[k]);
            names.push_back(paths[k]);
        }
        EXPECT_EQ(failureOf(combinedScale(some, names)), c.refusal);
    }
}

// A percentile limit is found in the scan for the scale and kept in the
// scale file, so that two shards, each given the file, draw every frame
// with the whole run's limits; the parts of a split scan combine to the
// same, and a file made without it is still read.
TEST_F(ShardPlanTest, TwoShardsDrawWithTheLimitsTheScaleFileCarries)
{
    // The 75% limit used to draw each shard's frames.
    const ValueLimits limits = *valueLimitsNamed("75%");
    const Result<ScaleRecord> scanned = scanRecord(plan("all", 1, true, 75.0), std::nullopt, {});
    ASSERT_TRUE(scanned.has_value()) << failureOf(scanned);
    ASSERT_TRUE(scanned->scan.range.percentile.has_value());
    EXPECT_EQ(scanned->scan.range.percentile->percent, 75.0);
    // The largest of the frames' own percentiles.
    double largest = 0;
    for (std::uint64_t k = 0; k < kFrames; ++k) {
        const Result<SeriesScan> one = plan("all", 1, true, 75.0)->scanFrames(k, 1);
        ASSERT_TRUE(one.has_value());
        largest = std::max(largest, one->range.percentile->magnitude);
    }
    EXPECT_EQ(scanned->scan.range.percentile->magnitude, largest);

    const std::string path = folder.file("scale.json");
    ASSERT_TRUE(saveScaleFile(*scanned, path).has_value());
    const Result<std::optional<SeriesScan>> given = givenScale({path}, scaleIdentity(*plan()));
    ASSERT_TRUE(given.has_value() && given->has_value()) << failureOf(given);
    EXPECT_EQ((**given).range.percentile, scanned->scan.range.percentile) << "bit for bit";

    // Gives one shard the scan from the file and collects the colour scale of each of its frames
    // under the 75% limits.
    const auto scalesOf = [&](const FrameShard& shard) {
        Result<TaskFrames> task = taskFrames(plan("all", 1, true, 75.0), shard, **given, std::nullopt);
        EXPECT_TRUE(task.has_value()) << failureOf(task);
        FramePlan& part = *task->plan;
        const Result<SampledRange> range = part.findRange();
        EXPECT_TRUE(range.has_value());
        std::vector<ColourScale> scales;
        for (std::uint64_t k = 0; k < part.size(); ++k) {
            scales.push_back(frameLimitedScale(
                part, part.request(k).data.options, ValueGrid{}, *range, ColourMapName::CoolWarm, limits));
        }
        return scales;
    };
    const std::vector<ColourScale> first = scalesOf({1, 2});
    const std::vector<ColourScale> second = scalesOf({2, 2});
    ASSERT_EQ(first.size() + second.size(), kFrames);
    // With normalization on, values are divided by the series maximum, so the limit becomes the
    // run's percentile over that maximum. The scale is symmetric about zero and clipped above.
    const double normalizedLimit = largest / scanned->scan.range.maximum;
    for (const ColourScale& scale : first) {
        // Every frame of both shards must get one identical scale, so shard boundaries leave no
        // trace in the pictures.
        EXPECT_EQ(scale, second.front());
        EXPECT_EQ(scale.high, normalizedLimit);
        EXPECT_EQ(scale.low, -normalizedLimit);
        EXPECT_TRUE(scale.clippedHigh);
    }
    for (const ColourScale& scale : second) {
        EXPECT_EQ(scale, first.front());
    }

    // Two parts of a split scan give the whole scan's percentile.
    const std::unique_ptr<FramePlan> whole = plan("all", 1, true, 75.0);
    std::vector<ScaleRecord> parts;
    for (const FrameBlock block : {FrameBlock{0, 2}, FrameBlock{2, 3}}) {
        Result<SeriesScan> scan = whole->scanFrames(block.first, block.count);
        ASSERT_TRUE(scan.has_value());
        parts.push_back({scaleIdentity(*whole), block, *scan, whole->info(scan->peakFrame).label});
    }
    // Blocks 0-1 and 2-4 combine to the single scan's percentile, consistent with taking the
    // larger of the two parts' values.
    const Result<ScaleRecord> combined = combinedScale(parts, {"a.json", "b.json"});
    ASSERT_TRUE(combined.has_value()) << failureOf(combined);
    EXPECT_EQ(combined->scan.range.percentile, scanned->scan.range.percentile);
    // A part without it leaves the whole without it.
    parts[1].scan.range.percentile.reset();
    EXPECT_FALSE(combinedScale(parts, {"a.json", "b.json"})->scan.range.percentile);

    // A file written before limits is read as it always was.
    ScaleRecord older = *scanned;
    older.scan.range.percentile.reset();
    const std::string text = scaleFileText(older);
    EXPECT_EQ(text.find("limit_percentile"), std::string::npos);
    const Result<ScaleRecord> read = scaleRecordOf(text, "older.json");
    ASSERT_TRUE(read.has_value()) << failureOf(read);
    EXPECT_FALSE(read->scan.range.percentile);
    EXPECT_EQ(read->scan.range.maximum, scanned->scan.range.maximum);
}

TEST(ScaleFileTest, WhatIsNotAScaleFileIsRefusedInOneLine)
{
    TempFolder folder;
    // A minimal record that must be accepted; each case below edits one part of it.
    const std::string good = R"({"format": "kovane-batch series scale", "version": 1, "input": "run.h5",
        "first_frame": "a", "last_frame": "b", "frame_count": 2, "quantity": "Real value", "data_x": 5,
        "data_y": 4, "step_x": 1, "step_y": 1, "data_bytes": null, "scanned_frames": {"first": 0, "count": 2},
        "maximum": 2, "minimum": -1})";
    ASSERT_TRUE(scaleRecordOf(good, "s.json").has_value()) << failureOf(scaleRecordOf(good, "s.json"));
    const auto edited = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        // Replaces only the first match, and the text must contain it. "\"count\": 2" matches the
        // scanned_frames count, not frame_count, whose key has no quote before "count".
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Refusals are checked word for word. They cover non-JSON input, foreign or versioned files,
    // missing keys and wrong types, ranges the record cannot hold, nesting past 16, numbers too
    // large for their field, and long values cut to a prefix with an ellipsis. The last case must
    // be accepted.
    const struct {
        std::string text;
        const char* refusal;
    } cases[] = {
        {"", "Cannot use s.json as a scale file: it is not JSON"},
        {"{\"format\": ", "Cannot use s.json as a scale file: it is not JSON"},
        {"[1, 2]", "Cannot use s.json as a scale file: it is not JSON"},
        {"{\"maximum\": 1}", "Cannot use s.json as a scale file: it was not written by --scan-scale"},
        {edited("\"version\": 1", "\"version\": 2"),
            "Cannot use s.json as a scale file: it is of another version (2)"},
        {edited("\"maximum\": 2, ", ""), "Cannot use s.json as a scale file: key 'maximum' not found"},
        {edited("\"maximum\": 2", "\"maximum\": \"2\""),
            "Cannot use s.json as a scale file: type must be number, but is string"},
        {edited("\"minimum\": -1", "\"minimum\": 3"),
            "Cannot use s.json as a scale file: its minimum is above its maximum"},
        {edited("\"frame_count\": 2", "\"frame_count\": -2"),
            "Cannot use s.json as a scale file: frame_count is not a whole number of frames"},
        {edited("\"count\": 2", "\"count\": 3"),
            "Cannot use s.json as a scale file: its scanned frames lie outside the run's"},
        {edited("\"count\": 2", "\"count\": 0"),
            "Cannot use s.json as a scale file: its scanned frames lie outside the run's"},
        // Deep enough to overflow the stack of a recursive copy or parse.
        {edited("\"version\": 1", "\"version\": " + std::string(100000, '[') + std::string(100000, ']')),
            "Cannot use s.json as a scale file: its values nest more than 16 deep"},
        {edited("\"input\": \"run.h5\"", "\"input\": " + std::string(300000, '[') + std::string(300000, ']')),
            "Cannot use s.json as a scale file: its values nest more than 16 deep"},
        // Numbers are checked before they are converted, and refused by name.
        {edited("\"data_bytes\": null", "\"data_bytes\": 1e30"),
            "Cannot use s.json as a scale file: data_bytes is not a whole number of bytes"},
        {edited("\"data_bytes\": null", "\"data_bytes\": -4"),
            "Cannot use s.json as a scale file: data_bytes is not a whole number of bytes"},
        {edited("\"minimum\": -1",
             "\"minimum\": -1, \"maximum_frame\": \"b\", \"maximum_at\": {\"i\": 1e30, \"j\": 2}"),
            "Cannot use s.json as a scale file: maximum_at.i is not a whole number from 1 to 2147483647"},
        {edited("\"minimum\": -1",
             "\"minimum\": -1, \"maximum_frame\": \"b\", \"maximum_at\": {\"i\": 3, \"j\": 2.5}"),
            "Cannot use s.json as a scale file: maximum_at.j is not a whole number from 1 to 2147483647"},
        {edited("\"minimum\": -1",
             "\"minimum\": -1, \"maximum_frame\": \"b\", \"maximum_at\": {\"i\": 0, \"j\": 2}"),
            "Cannot use s.json as a scale file: maximum_at.i is not a whole number from 1 to 2147483647"},
        // A long value is echoed as a short prefix.
        {edited("\"version\": 1", "\"version\": \"" + std::string(900000, '9') + "\""),
            "Cannot use s.json as a scale file: it is of another version "
            "(\"999999999999999999999999999999999999999…)"},
        // Brackets inside a string are no nesting.
        {edited("\"input\": \"run.h5\"", "\"input\": \"\\\"" + std::string(100, '[') + "\""), ""},
    };
    for (const auto& c : cases) {
        // Only the first 200 characters go into a failure message, since some cases run to
        // hundreds of thousands of characters.
        EXPECT_EQ(failureOf(scaleRecordOf(c.text, "s.json")), c.refusal) << c.text.substr(0, 200);
    }
    // A missing file is refused with the system's error text after the path.
    EXPECT_EQ(failureOf(loadScaleFile(folder.file("none.json"))),
        "Cannot read " + folder.file("none.json") + ": No such file or directory");
    // A scale file that cannot be written leaves the old one.
    const std::string kept = folder.write("kept.json", "old");
    // Leaving the folder readable but not writable keeps any file from being created or replaced
    // in it, so saving must fail.
    std::filesystem::permissions(
        folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const Result<void> saved = saveScaleFile(*scaleRecordOf(good, "s.json"), kept);
    // Permissions are restored before the checks so that a failed expectation cannot leave the
    // folder undeletable.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    // The superuser ignores permission bits and the save could succeed, so the checks apply only
    // to other users.
    if (::geteuid() != 0) {
        EXPECT_FALSE(saved.has_value());
        EXPECT_EQ(TempFolder::read(kept), "old");
    }
}

} // namespace
} // namespace kvx
