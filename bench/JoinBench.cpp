// Joining the segments of a split run into one video: 100 MP4 segments of
// 10 frames of 1280 x 640 line drawings, their packets copied. The segments
// are encoded once, before the timed runs.
#include "WavePicture.h"
#include "support/TempFolder.h"
#include "video/AnimationJoin.h"
#include "video/AnimationWriter.h"
#include "video/SegmentTag.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kvx {
namespace {

// 100 segments × 10 frames give 1000 frames in all, drawn from a cycle of 12 pictures.
constexpr int kSegments = 100;
constexpr int kFramesPerSegment = 10;
constexpr int kPictures = 12;

// Writes the segments into the folder; their paths in order, or none with
// the error.
std::vector<std::string> writeSegments(const testing::TempFolder& folder, std::string& error)
{
    std::vector<std::vector<std::uint32_t>> pictures;
    for (int k = 0; k < kPictures; ++k) {
        // Picture k is drawn at phase 2πk / 12, which spreads the 12 phases evenly over one
        // period.
        pictures.push_back(bench::picture(2 * 3.141592653589793 * k / kPictures));
    }
    constexpr auto total = static_cast<std::uint64_t>(kSegments * kFramesPerSegment);
    std::vector<std::string> paths;
    for (int s = 0; s < kSegments; ++s) {
        // Segment s starts at global frame s × 10; for example, segment 3 starts at frame 30.
        const auto first = static_cast<std::uint64_t>(s * kFramesPerSegment);
        VideoSettings settings{bench::kWidth, bench::kHeight, 12,
            {bench::kWhite, bench::kGrey, bench::kFrame, bench::kBlue, bench::kGreen, bench::kMagenta,
                bench::kBlack},
            2, segmentComment({first, kFramesPerSegment, total, "5e9a7c1d"})};
        char name[32];
        // Zero-padded names run from part-0001.mp4 to part-0100.mp4, so they also sort in order.
        std::snprintf(name, sizeof name, "part-%04d.mp4", s + 1);
        paths.push_back(folder.file(name));
        Result<std::unique_ptr<AnimationWriter>> writer = openAnimation(paths.back(), settings);
        if (!writer) {
            error = writer.error();
            return {};
        }
        for (int k = 0; k < kFramesPerSegment; ++k) {
            const std::vector<std::uint32_t>& picture
                = pictures[(first + static_cast<std::uint64_t>(k)) % kPictures];
            if (Result<void> written = (*writer)->write({picture.data(), bench::kWidth}); !written) {
                error = written.error();
                return {};
            }
        }
        // finish has to succeed before the segment counts as written; any failure returns an empty
        // list, along with the error.
        if (Result<void> finished = (*writer)->finish(); !finished) {
            error = finished.error();
            return {};
        }
    }
    return paths;
}

void BM_JoinSegments(benchmark::State& state)
{
    const testing::TempFolder folder;
    std::string error;
    const std::vector<std::string> parts = writeSegments(folder, error);
    // A successful run always yields 100 paths, so an empty list means an error was set.
    if (parts.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The segment sizes are summed once, outside the timed loop.
    std::uintmax_t partBytes = 0;
    for (const std::string& part : parts) {
        partBytes += std::filesystem::file_size(part);
    }
    const std::string joined = folder.file("joined.mp4");
    for (auto _ : state) {
        // Manual timing measures only joinAnimations. The loop writes the same joined path in
        // every iteration.
        const auto start = std::chrono::steady_clock::now();
        const Result<JoinedAnimation> join = joinAnimations(joined, parts);
        if (!join) {
            state.SkipWithError(join.error().c_str());
            return;
        }
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count());
    }
    state.counters["MB_parts"] = static_cast<double>(partBytes) / 1e6;
    state.counters["MB_joined"] = static_cast<double>(std::filesystem::file_size(joined)) / 1e6;
}
BENCHMARK(BM_JoinSegments)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
} // namespace kvx
