// Encoding one frame of a saved animation at the batch tool's default size,
// 1280 x 640, a wave's picture (WavePicture.h).
#include "WavePicture.h"
#include "support/TempFolder.h"
#include "video/AnimationWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace kvx {
namespace {

using bench::kBlack;
using bench::kBlue;
using bench::kFrame;
using bench::kGreen;
using bench::kGrey;
using bench::kHeight;
using bench::kMagenta;
using bench::kWhite;
using bench::kWidth;
using bench::picture;

// Each run saves a 2-second animation (24 frames) and counts as its time
// per frame, so that the frames the encoder holds until the end, and the
// end itself, are part of the cost.
void encodeFrames(benchmark::State& state, const char* extension)
{
    constexpr int kPictures = 12;
    constexpr int kFrames = 24;
    std::vector<std::vector<std::uint32_t>> pictures;
    for (int k = 0; k < kPictures; ++k) {
        pictures.push_back(picture(2 * 3.141592653589793 * k / kPictures));
    }
    const testing::TempFolder folder;
    const std::string path = folder.file(std::string("bench") + extension);
    const VideoSettings settings{
        kWidth, kHeight, 12, {kWhite, kGrey, kFrame, kBlue, kGreen, kMagenta, kBlack}, 2, {}};
    // What the encoder's threads spend, which other work on the same cores
    // would have had: processor time of the whole process per frame.
    const std::clock_t cpuStart = std::clock();
    std::int64_t frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Result<std::unique_ptr<AnimationWriter>> writer = openAnimation(path, settings);
        if (!writer) {
            state.SkipWithError(writer.error().c_str());
            return;
        }
        for (int k = 0; k < kFrames; ++k) {
            const std::vector<std::uint32_t>& frame = pictures[static_cast<std::size_t>(k % kPictures)];
            if (const Result<void> written = (*writer)->write({frame.data(), kWidth}); !written) {
                state.SkipWithError(written.error().c_str());
                return;
            }
        }
        if (const Result<void> finished = (*writer)->finish(); !finished) {
            state.SkipWithError(finished.error().c_str());
            return;
        }
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count() / kFrames);
        frames += kFrames;
    }
    state.counters["cpu_ms_per_frame"] = 1000.0 * static_cast<double>(std::clock() - cpuStart)
        / CLOCKS_PER_SEC / static_cast<double>(frames);
    state.counters["kB_per_frame"] = static_cast<double>(std::filesystem::file_size(path)) / 1000.0 / kFrames;
}

void BM_EncodeFrame_mp4(benchmark::State& state)
{
    encodeFrames(state, ".mp4");
}
void BM_EncodeFrame_webm(benchmark::State& state)
{
    encodeFrames(state, ".webm");
}
void BM_EncodeFrame_gif(benchmark::State& state)
{
    encodeFrames(state, ".gif");
}
BENCHMARK(BM_EncodeFrame_mp4)->Name("BM_EncodeFrame/mp4")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_EncodeFrame_webm)->Name("BM_EncodeFrame/webm")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_EncodeFrame_gif)->Name("BM_EncodeFrame/gif")->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
} // namespace kvx
