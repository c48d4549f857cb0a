// The structure's outline at 1001 × 1001 points: traced once per structure,
// then projected and painted for each view, against the redraw of
// BM_ExplorerRedraw that every view costs anyway.
#include "OffscreenQt.h"
#include "explorer/StructureOutline.h"
#include "render/ExplorerRenderer.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdint>
#include <vector>

namespace kvx {
namespace {

// A disc of 4 in a background of 1, and a block of 2.25 beside it: a
// dielectric structure of three values.
ValueGrid structureGrid(std::int64_t side)
{
    // X and Y get count + 1 entries, k - 1 for k from 0, so side 1001 gives -1 … 1000.
    const auto count = static_cast<std::size_t>(side);
    ValueGrid grid;
    grid.Z = GridArray<double>(count, count);
    grid.X.resize(count + 1);
    grid.Y.resize(count + 1);
    for (std::size_t k = 0; k <= count; ++k) {
        grid.X[k] = static_cast<double>(k) - 1.0;
        grid.Y[k] = static_cast<double>(k) - 1.0;
    }
    grid.CountX = side;
    grid.CountY = side;
    grid.DataX = static_cast<double>(side);
    grid.DataY = static_cast<double>(side);
    // The disc's radius is a quarter of the side: for 1001 the centre is 500.5 and the radius
    // 250.25.
    const double centre = static_cast<double>(side) / 2.0;
    for (std::size_t i = 1; i <= count; ++i) {
        for (std::size_t j = 1; j <= count; ++j) {
            const double di = static_cast<double>(i) - centre;
            const double dj = static_cast<double>(j) - centre;
            double value = std::sqrt(di * di + dj * dj) < centre / 2 ? 4.0 : 1.0;
            // Integer division places the block: for 1001, i from 1 to 199 and j from 334 to 666.
            // It overrides whatever value the disc test gave.
            if (i < count / 5 && j > count / 3 && j < 2 * count / 3) {
                value = 2.25;
            }
            grid.Z(i, j) = value;
        }
    }
    // The range is set from the three known values instead of being scanned.
    grid.MinValue = 1.0;
    grid.MaxValue = 4.0;
    return grid;
}

// Once per structure (and grid or region).
void BM_StructureTrace(benchmark::State& state)
{
    const ValueGrid grid = structureGrid(state.range(0));
    std::size_t segments = 0;
    for (auto _ : state) {
        // The outline uses default options. The counter keeps the last run's segment count, or 0
        // if tracing failed.
        const Result<StructureOutline> outline = traceStructureOutline(grid, {});
        segments = outline ? outline->segments.size() : 0;
        benchmark::DoNotOptimize(segments);
    }
    state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_StructureTrace)->Arg(1001)->Unit(benchmark::kMillisecond)->UseRealTime();

// Per view: the outline projected and painted in both figures of a
// 1280 × 640 picture.
void BM_StructureOutlineView(benchmark::State& state)
{
    bench::startOffscreenQt();
    const std::int64_t side = state.range(0);
    const ValueGrid grid = structureGrid(side);
    // Tracing happens once, outside the loop, so only projection and painting are timed.
    const Result<StructureOutline> outline = traceStructureOutline(grid, {});
    if (!outline) {
        state.SkipWithError(outline.error().c_str());
        return;
    }
    QImage image(1280, 640, QImage::Format_RGB32);
    const render::ExplorerLayout layout
        = render::explorerLayout(QSize(1280, 640), render::ColourBarPlace::None);
    // The coordinates span -side … side, and the view's centre is at side / 2, 500.5 for 1001.
    const double half = static_cast<double>(side);
    const UserCoordinates coordinates{-half, -half, half, half};
    int turn = 0;
    for (auto _ : state) {
        GridProjection view;
        // turn % 20 steps the azimuth by 2.5 degrees from 225 to 272.5, then starts again, so each
        // iteration projects a new view.
        const double azimuth = (225 + (turn % 20) * 2.5) * kDegreesToRadians;
        ++turn;
        // U is the ground's direction across the screen. V is turned a quarter turn from it and
        // scaled by 0.7.
        view.UX = std::cos(azimuth);
        view.UY = -std::sin(azimuth);
        view.VX = 0.7 * std::sin(azimuth);
        view.VY = 0.7 * std::cos(azimuth);
        view.XCentre = half / 2;
        view.YCentre = half / 2;
        const std::vector<ProjectedPoint> projected = projectStructureOutline(*outline, view);
        std::vector<PlotPoint> points;
        points.reserve(projected.size());
        for (const ProjectedPoint& p : projected) {
            points.push_back({p.u, p.v});
        }
        // Each iteration paints over the same image with a new painter. end() finishes the
        // painting before the pixels are marked as used.
        QPainter painter(&image);
        render::paintStructureOutline(painter, layout.wireframe, coordinates, points);
        render::paintStructureOutline(painter, layout.contourMap, coordinates, points);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["segments"] = static_cast<double>(outline->segments.size());
}
BENCHMARK(BM_StructureOutlineView)->Arg(1001)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace kvx
