// The wireframe of a large grid, with and without hidden lines, drawn on a
// recording surface.
#include "form/ParameterSet.h"
#include "grid/ValueGrid.h"
#include "overview/StepOptions.h"
#include "support/Grids.h"
#include "support/RecordingFigures.h"
#include "view3d/ComputeVisibility.h"
#include "view3d/DrawWireframe.h"
#include "view3d/GridProjection.h"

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
    return testing::makeGrid(count, count, 1, 1, [pi](std::int64_t i, std::int64_t j) {
        const auto x = static_cast<double>(i - 1);
        const auto y = static_cast<double>(j - 1);
        const double r2 = ((x - 500) * (x - 500) + (y - 480) * (y - 480)) / (350.0 * 350.0);
        return std::cos(2 * pi * x / 31) * std::cos(2 * pi * y / 43) * std::exp(-r2);
    });
}

void drawWireframe(benchmark::State& state, bool hiddenLine)
{
    const ValueGrid grid = waveGrid(state.range(0));
    ParameterSet parameters;
    parameters.Azimuthal = 225;
    parameters.Elevation = 45;
    parameters.HeightFactor = 10;
    const GridProjection view = ComputeProjection(grid, projectionOptions(parameters));
    const Visibility visibility
        = hiddenLine ? ComputeVisibility(grid, view, projectionOptions(parameters)).visibility : Visibility();
    for (auto _ : state) {
        RecordingSurface surface;
        DrawWireframe({{&surface}, hiddenLine}, grid, projectionOptions(parameters), view, visibility);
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
