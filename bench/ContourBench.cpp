// Contour maps of a 1001 x 1001 grid with few and with many levels.
#include "contour/ContourLevels.h"
#include "contour/DrawContourMap.h"
#include "contour/TraceContours.h"
#include "form/ParameterSet.h"
#include "grid/ValueGrid.h"
#include "model/FigureSurface.h"
#include "overview/StepOptions.h"
#include "support/Grids.h"
#include "view3d/GridProjection.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

constexpr int kSide = 1001;

// Surfaces that only count their lines, so the map's own work is measured.
class CountingSurface : public kvx::FigureSurface {
public:
    void ScaleSurface(double, double, double, double) override { }
    void FitSurface(double, double, double, double) override { }
    // Clearing resets the count, so lines() reports the lines of the latest map only, not a total
    // over all iterations.
    void ClearSurface() override { m_lines = 0; }
    void DrawLine(float, float, float, float, kvx::Rgb) override { ++m_lines; }
    [[nodiscard]] std::int64_t lines() const { return m_lines; }

private:
    std::int64_t m_lines = 0;
};

struct Scene {
    kvx::ValueGrid grid;
    kvx::ParameterSet parameters;
    kvx::GridProjection view;
};

// A damped ripple around an off-centre peak, values in about [-0.4, 1],
// prepared as the loader and grid preparation leave it.
const Scene& rippleScene()
{
    // Built once, on the first call, and shared by both benchmarks, so the grid's construction is
    // never part of a timed loop.
    static const Scene scene = [] {
        Scene s;
        s.parameters.Azimuthal = 225;
        s.parameters.Elevation = 45;
        s.parameters.HeightFactor = 1;
        s.grid = kvx::testing::makeGrid(kSide, kSide, 1, 1, [](std::int64_t i, std::int64_t j) {
            const double r
                = std::hypot(static_cast<double>(i) - 500.5, static_cast<double>(j) - 480.25) / 40.0;
            return std::cos(r) * std::exp(-r / 8);
        });
        kvx::ValueGrid& g = s.grid;
        g.ExtentLow = -503;
        g.ExtentHigh = 503;
        // The projection is computed after the extents are set, so the view is derived from the
        // adjusted grid.
        s.view = kvx::ComputeProjection(g, projectionOptions(s.parameters));
        return s;
    }();
    return scene;
}

// state.range(0): levels per unit of value (10 gives 16 levels, 100 gives
// 168, 1000 gives 1679).
void BM_DrawContourMap(benchmark::State& state)
{
    const Scene& scene = rippleScene();
    // A copy, because the level counts are overwritten below and the shared scene must keep its
    // own.
    kvx::ValueGrid grid = scene.grid;
    const double contour = 1.0 / static_cast<double>(state.range(0));
    // Level counts are the grid's extremes divided by the spacing and floored: with range 10 the
    // spacing is 0.1, so a maximum of 0.998 gives 9, and a negative minimum gives a negative
    // count.
    grid.PositiveLevelCount = std::floor(grid.MaxValue / contour);
    grid.NegativeLevelCount = std::floor(grid.MinValue / contour);
    CountingSurface surface;
    kvx::ContourMapOptions options;
    options.target.surface = &surface;
    options.spacing = contour;
    for (auto _ : state) {
        // Reset before each draw so that, after the loop, the counter holds one map's lines.
        surface.ClearSurface();
        kvx::DrawContourMap(options, grid, scene.view);
    }
    // Both counters come from the last map drawn; levels are counted by rebuilding the same
    // ContourLevels the map uses.
    state.counters["levels"] = static_cast<double>(
        kvx::ContourLevels(grid.PositiveLevelCount, grid.NegativeLevelCount, contour).values().size());
    state.counters["lines"] = static_cast<double>(surface.lines());
}
BENCHMARK(BM_DrawContourMap)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The tracing alone, without projection and drawing.
void BM_TraceContours(benchmark::State& state)
{
    const Scene& scene = rippleScene();
    const double contour = 1.0 / static_cast<double>(state.range(0));
    const kvx::ContourLevels levels(
        std::floor(scene.grid.MaxValue / contour), std::floor(scene.grid.MinValue / contour), contour);
    // Computed once outside the loop, so only the tracing itself is timed.
    const double tieOffset = kvx::TieOffset(scene.grid);
    std::int64_t segments = 0;
    for (auto _ : state) {
        // Reset each iteration so the counter reports the segments of a single trace.
        segments = 0;
        kvx::traceContours(
            scene.grid, levels, tieOffset, [&](double, const kvx::GridSegment&) { ++segments; });
    }
    state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_TraceContours)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
