// A limit at a percentile of |value|: the grid's magnitudes copied and the
// percentile selected (nth_element), as a picture with such a limit finds
// it; and one frame's part of a series' pass, from its raw values.
#include "ScatteredAmplitude.h"
#include "explorer/PictureLimits.h"
#include "grid/Percentile.h"
#include "grid/PrepareGrid.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>

namespace kvx {
namespace {

void BM_PercentileLimit(benchmark::State& state)
{
    const std::int64_t side = state.range(0);
    const auto data = static_cast<double>(side);
    const GridOptions options{data, data, 1, 1.0, -40, 0.1, 1, 0};
    Result<ValueGrid> prepared = PrepareGrid(bench::scatteredAmplitude(side), options, "field");
    if (!prepared) {
        state.SkipWithError(prepared.error().c_str());
        return;
    }
    const ValueLimits limits{LimitKind::Percentile, 0.0, 1.0, 99.5};
    const ColourScale own = colourScale(*prepared, options, ColourMapName::Viridis);
    for (auto _ : state) {
        const ColourScale scale = limitedScale(own, limits, gridLimitBasis(*prepared, own, limits));
        benchmark::DoNotOptimize(scale.high);
    }
}
BENCHMARK(BM_PercentileLimit)->Arg(1001)->Unit(benchmark::kMillisecond);

void BM_SeriesPercentileFrame(benchmark::State& state)
{
    const std::int64_t side = state.range(0);
    const auto data = static_cast<double>(side);
    const GridOptions options{data, data, 1, 1.0, -40, 0.1, 1, 0};
    const RawValues raw = bench::scatteredAmplitude(side);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sampledMagnitudePercentile(raw, options, 99.5));
    }
}
BENCHMARK(BM_SeriesPercentileFrame)->Arg(1001)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kvx
