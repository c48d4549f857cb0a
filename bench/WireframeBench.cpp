// The wireframe of a large grid, with and without hidden lines, drawn on a
// recording surface.
#include "app/StepOptions.h"
#include "data/ValueGrid.h"
#include "model/ParameterSet.h"
#include "support/RecordingFigures.h"
#include "view3d/ComputeVisibility.h"
#include "view3d/DrawWireframe.h"
#include "view3d/ViewProjection.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kvx {
namespace {

// A standing wave under a broad envelope, -1 … 1, at the start-up view.
ValueGrid waveGrid(std::int64_t count)
{
    const double pi = 3.141592653589793;
    ValueGrid grid;
    const auto size = static_cast<std::size_t>(count);
    grid.Z = GridArray<double>(size, size);
    grid.X.assign(size + 1, 0.0);
    grid.Y.assign(size + 1, 0.0);
    grid.CountX = count;
    grid.CountY = count;
    for (std::size_t k = 0; k <= size; ++k) {
        grid.X[k] = static_cast<double>(k) - 1;
        grid.Y[k] = static_cast<double>(k) - 1;
    }
    grid.MinValue = 1e9;
    grid.MaxValue = -1e9;
    for (std::size_t i = 1; i <= size; ++i) {
        for (std::size_t j = 1; j <= size; ++j) {
            const double x = grid.X[i];
            const double y = grid.Y[j];
            const double r2 = ((x - 500) * (x - 500) + (y - 480) * (y - 480)) / (350.0 * 350.0);
            const double z = std::cos(2 * pi * x / 31) * std::cos(2 * pi * y / 43) * std::exp(-r2);
            grid.Z(i, j) = z;
            grid.MinValue = std::min(grid.MinValue, z);
            grid.MaxValue = std::max(grid.MaxValue, z);
        }
    }
    grid.XLast = grid.X[size];
    grid.YLast = grid.Y[size];
    return grid;
}

void drawWireframe(benchmark::State& state, bool hiddenLine)
{
    const ValueGrid grid = waveGrid(state.range(0));
    ParameterSet parameters;
    parameters.Azimuthal = 225;
    parameters.Elevation = 45;
    parameters.HeightFactor = 10;
    parameters.StepX = 1;
    parameters.StepY = 1;
    const ViewProjection view = ComputeProjection(grid, viewOptions(parameters));
    const Visibility visibility
        = hiddenLine ? ComputeVisibility(grid, view, viewOptions(parameters)).visibility : Visibility();
    for (auto _ : state) {
        RecordingSurface surface;
        DrawWireframe({{&surface}, hiddenLine}, grid, viewOptions(parameters), view, visibility);
        benchmark::DoNotOptimize(surface.lines().data());
    }
}

// With hidden lines each partly hidden segment asks the point-by-point test
// for its midpoint.
void BM_DrawWireframe_HiddenLine(benchmark::State& state)
{
    drawWireframe(state, true);
}
BENCHMARK(BM_DrawWireframe_HiddenLine)->Arg(1001)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawWireframe_AllLines(benchmark::State& state)
{
    drawWireframe(state, false);
}
BENCHMARK(BM_DrawWireframe_AllLines)->Arg(1001)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace kvx
