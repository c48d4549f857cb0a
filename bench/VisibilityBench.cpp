// Hidden-line visibility of a whole grid: the walk and the point-by-point test.
#include "form/ParameterSet.h"
#include "grid/ValueGrid.h"
#include "overview/StepOptions.h"
#include "support/Grids.h"
#include "view3d/ComputeVisibility.h"
#include "view3d/GridProjection.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace kvx {
namespace {

enum class Field {
    Wave, // a standing wave under a broad envelope, -1 … 1
    Decibel, // 20 log10 of a normalized amplitude, cut off at -40 dB
    Noise, // independent values 0 … 1: the roughest surface
    SteepWave, // the wave 100 times as high: sight lines rarely clear it
};

double fieldValue(Field field, double x, double y, std::mt19937_64& random)
{
    const double pi = 3.141592653589793;
    const double r2 = ((x - 500) * (x - 500) + (y - 480) * (y - 480)) / (350.0 * 350.0);
    switch (field) {
    case Field::Wave:
        return std::cos(2 * pi * x / 31) * std::cos(2 * pi * y / 43) * std::exp(-r2);
    case Field::Decibel: {
        const double amplitude
            = std::fabs(std::cos(2 * pi * x / 31) * std::cos(2 * pi * y / 43)) * std::exp(-r2);
        return 20 * std::log(std::max(amplitude, 0.01)) / std::log(10.0);
    }
    case Field::Noise:
        return std::uniform_real_distribution<double>(0, 1)(random);
    case Field::SteepWave:
        return 100 * std::cos(2 * pi * x / 31) * std::cos(2 * pi * y / 43) * std::exp(-r2);
    }
    return 0;
}

ValueGrid benchGrid(std::int64_t count, Field field)
{
    std::mt19937_64 random(7);
    return testing::makeGrid(count, count, 1, 1, [&](std::int64_t i, std::int64_t j) {
        return fieldValue(field, static_cast<double>(i - 1), static_cast<double>(j - 1), random);
    });
}

ParameterSet startUpView(double heightFactor)
{
    ParameterSet parameters;
    parameters.Azimuthal = 225;
    parameters.Elevation = 45;
    parameters.HeightFactor = heightFactor;
    return parameters;
}

// The record of the fast path, as the reference gives its own.
Visibility fastVisibility(const ValueGrid& grid, const GridProjection& view, const ProjectionOptions& viewing)
{
    return ComputeVisibility(grid, view, viewing).visibility;
}

template <typename Compute>
void runVisibility(benchmark::State& state, Field field, double heightFactor, Compute compute)
{
    const ValueGrid grid = benchGrid(state.range(0), field);
    const ProjectionOptions viewing = projectionOptions(startUpView(heightFactor));
    const GridProjection view = ComputeProjection(grid, viewing);
    std::int64_t hidden = 0;
    for (auto _ : state) {
        const Visibility visibility = compute(grid, view, viewing);
        benchmark::DoNotOptimize(visibility);
        hidden = 0;
        for (std::size_t i = 1; i <= visibility.maxI(); ++i) {
            for (std::size_t j = 1; j <= visibility.maxJ(); ++j) {
                hidden += visibility(i, j) < 0 ? 1 : 0;
            }
        }
    }
    state.counters["hidden"] = static_cast<double>(hidden);
}

// The start-up view, azimuth 225 and elevation 45, with Height Factor 10.
void BM_ComputeVisibility_Wave(benchmark::State& state)
{
    runVisibility(state, Field::Wave, 10, fastVisibility);
}
BENCHMARK(BM_ComputeVisibility_Wave)->Arg(1001)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComputeVisibility_Decibel(benchmark::State& state)
{
    runVisibility(state, Field::Decibel, 10, fastVisibility);
}
BENCHMARK(BM_ComputeVisibility_Decibel)->Arg(1001)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComputeVisibility_Noise(benchmark::State& state)
{
    runVisibility(state, Field::Noise, 10, fastVisibility);
}
BENCHMARK(BM_ComputeVisibility_Noise)->Arg(1001)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComputeVisibility_SteepWave(benchmark::State& state)
{
    runVisibility(state, Field::SteepWave, 10, fastVisibility);
}
BENCHMARK(BM_ComputeVisibility_SteepWave)->Arg(1001)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference, point by point; on a smaller grid, as it grows with the cube.
void BM_VisibilityPointByPoint_Wave(benchmark::State& state)
{
    runVisibility(state, Field::Wave, 10, computeVisibilityPointByPoint);
}
BENCHMARK(BM_VisibilityPointByPoint_Wave)->Arg(251)->Arg(501)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComputeVisibility_WaveSmall(benchmark::State& state)
{
    runVisibility(state, Field::Wave, 10, fastVisibility);
}
BENCHMARK(BM_ComputeVisibility_WaveSmall)->Arg(251)->Arg(501)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace kvx
