// Writing plot data files: segment records through the buffered atomic file.
#include "export/PlotDataFile.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace kvx {
namespace {

namespace fs = std::filesystem;

// Coordinates like a projected 1001 x 1001 grid's: fractions with all
// fifteen digits, both signs.
void BM_WriteSegmentRecords(benchmark::State& state)
{
    const kvx::testing::TempFolder folder;
    const std::string path = (folder.path() / "run1.xyb").string();
    const std::string header = plotDataHeaderLine("-500", "500");
    const auto records = static_cast<int>(state.range(0));
    std::int64_t bytes = 0;
    for (auto _ : state) {
        Result<OpenedPlotDataFile> opened = PlotDataFile::open(path, header, "", "");
        if (!opened) {
            state.SkipWithError("cannot open the plot data file");
            return;
        }
        for (int n = 0; n < records; ++n) {
            const double u = (n % 1001) * 0.7071067811865476 - 353.5;
            const double v = (n / 1001) * 0.35355339059327373 + (n % 7) * 0.1;
            opened->file->segment(u, v, u + 0.7071067811865476, -v / 3.0);
        }
        if (!opened->file->close()) {
            state.SkipWithError("cannot close the plot data file");
            return;
        }
        bytes += static_cast<std::int64_t>(fs::file_size(path));
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * records);
}
// Wall time: the file is written and synced to disk.
BENCHMARK(BM_WriteSegmentRecords)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The number texts and padding alone, without the file, to tell formatting
// time from writing time.
void BM_AppendPointLines(benchmark::State& state)
{
    std::string buffer;
    buffer.reserve(1 << 17);
    std::int64_t bytes = 0;
    int n = 0;
    for (auto _ : state) {
        const double u = (n % 1001) * 0.7071067811865476 - 353.5;
        const double v = (n / 1001) * 0.35355339059327373 + (n % 7) * 0.1;
        appendPointLine(buffer, u, v);
        buffer += "\r\n";
        ++n;
        if (buffer.size() >= (1 << 16)) {
            bytes += static_cast<std::int64_t>(buffer.size());
            benchmark::DoNotOptimize(buffer.data());
            buffer.clear();
        }
    }
    state.SetBytesProcessed(bytes + static_cast<std::int64_t>(buffer.size()));
}
BENCHMARK(BM_AppendPointLines);

} // namespace
} // namespace kvx
