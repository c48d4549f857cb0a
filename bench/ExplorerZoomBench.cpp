// The Explorer while the wheel or a pan is at work: one frame of the kept
// picture moved and scaled (ground, both figures, caption) as the window
// paints it, and the exact picture rendered at the zoom when the mouse rests.
#include "OffscreenQt.h"
#include "ScatteredAmplitude.h"
#include "explorer/ExplorerPicture.h"
#include "figures/FigureZoom.h"
#include "grid/PrepareGrid.h"
#include "overview/WireframeAndMap.h"
#include "render/ExplorerRenderer.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace kvx {
namespace {

// The window's size when it opens: 960 × 520, less its status line.
const QSize kCanvas(960, 490);

// The Explorer benchmark's picture: amplitude of the scattered wave, normalized, hidden lines.
ExplorerPicture scatteredPicture(std::int64_t side)
{
    const auto data = static_cast<double>(side);
    Result<ValueGrid> grid = PrepareGrid(
        bench::scatteredAmplitude(side), GridOptions{data, data, 1, 1.0, -40, 0.1, 1, 0}, "field");
    FigureSettings settings;
    settings.viewing = {225, 45, 10};
    settings.hiddenLine = true;
    settings.spacing = 0.1;
    settings.dimension = Dimension::View3D;
    return drawExplorerPicture(
        *grid, settings, explorerCoordinates(*grid, ProjectionOptions{.heightFactor = 10}, 1.0));
}

// The zoom of frame k of a wheel turned in and out over a point, then moved.
FigureZoom zoomOfFrame(int k)
{
    const FigureZoom zoomed = zoomedAbout({}, std::pow(1.25, 1 + k % 8), 0.6, 0.4);
    return pannedBy(zoomed, 0.01 * (k % 5), -0.01 * (k % 3));
}

void BM_ExplorerZoomFrame(benchmark::State& state)
{
    bench::startOffscreenQt();
    const ExplorerPicture picture = scatteredPicture(state.range(0));
    const render::ExplorerLayout layout = render::explorerLayout(kCanvas);
    const render::RenderStyle style = render::explorerStyle(1);
    const QImage wireframe
        = render::renderExplorerFigure(picture.wireframe->list(), layout.wireframe.size(), style);
    const QImage map
        = render::renderExplorerFigure(picture.contourMap->list(), layout.contourMap.size(), style);
    const QStringList caption{"field.dat", "Amplitude, normalized   azimuth 225°   elevation 45°"};
    QImage screen(kCanvas, QImage::Format_RGB32);
    int k = 0;
    for (auto _ : state) {
        const FigureZoom shown = zoomOfFrame(k++);
        QPainter painter(&screen);
        render::paintExplorerGround(painter, kCanvas, layout);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        render::paintZoomedFigure(painter, layout.wireframe, wireframe, {}, shown);
        render::paintZoomedFigure(painter, layout.contourMap, map, {}, shown);
        render::paintExplorerCaption(painter, layout, caption);
        painter.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_ExplorerZoomFrame)->Arg(1001)->Unit(benchmark::kMillisecond)->UseRealTime();

// The exact figures when the mouse rests: both lists rendered at the zoom.
void BM_ExplorerZoomExact(benchmark::State& state)
{
    bench::startOffscreenQt();
    const ExplorerPicture picture = scatteredPicture(state.range(0));
    const render::ExplorerLayout layout = render::explorerLayout(kCanvas);
    const render::RenderStyle style = render::explorerStyle(1);
    int k = 0;
    for (auto _ : state) {
        const FigureZoom shown = zoomOfFrame(k++);
        const QImage wireframe = render::renderExplorerFigure(
            picture.wireframe->list(), layout.wireframe.size(), style, nullptr, shown);
        const QImage map = render::renderExplorerFigure(
            picture.contourMap->list(), layout.contourMap.size(), style, nullptr, shown);
        benchmark::DoNotOptimize(wireframe.constBits());
        benchmark::DoNotOptimize(map.constBits());
    }
}
BENCHMARK(BM_ExplorerZoomExact)->Arg(1001)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace kvx
