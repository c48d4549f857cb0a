// Reading a 1001 x 1001 complex field data file and preparing its grid.
#include "LoadLoop.h"
#include "commands/FormCommands.h"
#include "data/LoadFieldData.h"
#include "form/FormModel.h"
#include "grid/PrepareGrid.h"
#include "model/StatusReporter.h"
#include "overview/FormRequest.h"
#include "overview/StepOptions.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Discards every status message, so setting up the form prints nothing.
class SilentStatus : public kvx::StatusReporter {
public:
    void showStatus(const std::string&) override { }
};

constexpr int kSide = 1001;

// "re,im" per line with %.8E numbers, as simulation codes write them; about
// 32 MB, written once per machine into the temporary folder.
const std::string& complexFieldFile()
{
    // The file is written once per process, and only when it is not already in the temporary
    // folder; if it exists, it is reused without any check of its contents.
    static const std::string path = [] {
        const std::string target = (std::filesystem::temp_directory_path() / "kvx-bench-1001.dat").string();
        if (std::filesystem::exists(target)) {
            return target;
        }
        std::FILE* out = std::fopen(target.c_str(), "w");
        // A header line with both dimensions, then one line for each of the 1001 × 1001 cells,
        // with i outermost.
        std::fprintf(out, "%d %d\n", kSide, kSide);
        for (int i = 1; i <= kSide; ++i) {
            for (int j = 1; j <= kSide; ++j) {
                const double r = std::hypot(i - 500.5, j - 480.25) / 40.0;
                std::fprintf(out, "%.8E,%.8E\n", std::cos(r) * std::exp(-r / 8), std::sin(r) / (1 + r));
            }
        }
        std::fclose(out);
        return target;
    }();
    return path;
}

// startUp comes first; the fields set after it then describe the file as 1001 × 1001 amplitude.
void setUpForm(kvx::FormModel& form)
{
    kvx::startUp(form);
    form.setText(kvx::TextField::InputFileName, complexFieldFile());
    form.setText(kvx::TextField::DataY, std::to_string(kSide));
    form.setText(kvx::TextField::DataX, std::to_string(kSide));
    form.select(kvx::OptionButton::Amplitude);
}

void BM_LoadFieldData(benchmark::State& state)
{
    // The file's size in bytes serves as the bytes processed by each load.
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(complexFieldFile()));
    kvx::bench::timeLoads(state, {complexFieldFile(), kSide, kSide, kvx::Quantity::Amplitude}, bytes);
}
BENCHMARK(BM_LoadFieldData)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrepareGrid(benchmark::State& state)
{
    SilentStatus status;
    kvx::FormModel form(status);
    setUpForm(form);
    // dB transformation with a lower cutoff of −40.
    form.setChecked(kvx::CheckBox::DBTransformation, true);
    form.setText(kvx::TextField::LowerCutoff, "-40");
    for (auto _ : state) {
        // Building the parameters and loading the file are excluded from the timing; a new load is
        // needed in each iteration because PrepareGrid takes the raw values by move.
        state.PauseTiming();
        const kvx::ParameterSet p = kvx::runParameters(form);
        kvx::Result<kvx::RawValues> loaded
            = kvx::LoadFieldData({complexFieldFile(), kSide, kSide, kvx::Quantity::Amplitude});
        state.ResumeTiming();
        kvx::Result<kvx::ValueGrid> prepared = kvx::PrepareGrid(std::move(*loaded), gridOptions(p), "bench");
        benchmark::DoNotOptimize(prepared->MaxValue);
    }
}
// Without UseRealTime, the reported time is CPU time.
BENCHMARK(BM_PrepareGrid)->Unit(benchmark::kMillisecond);

} // namespace
