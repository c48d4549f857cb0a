// The Explorer's redraw after a view change: projection, visibility,
// wireframe with hidden lines and contour map of a prepared grid, from the
// new view to finished display lists.
#include "ScatteredAmplitude.h"
#include "explorer/ExplorerData.h"
#include "explorer/ExplorerPicture.h"
#include "explorer/ExplorerProbe.h"
#include "grid/PrepareGrid.h"
#include "overview/WireframeAndMap.h"
#include "render/ExplorerRenderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <optional>

namespace kvx {
namespace {

// Amplitude, normalized, Height Factor 10, Contour Interval 0.1, hidden
// lines: the settings of the Overview benchmark. The second argument asks
// for the map in colour (1; 2: the wireframe's lines in colour too): the
// lists, then the map's colour image laid onto its square of a 1280 × 640
// picture, as the window's thread renders it.
void BM_ExplorerRedraw(benchmark::State& state)
{
    const std::int64_t side = state.range(0);
    const bool colour = state.range(1) != 0;
    const auto data = static_cast<double>(side);
    GridOptions options{data, data, 1, 1.0, -40, 0.1, 1, 0};
    Result<ValueGrid> prepared = PrepareGrid(bench::scatteredAmplitude(side), options, "field");
    if (!prepared) {
        state.SkipWithError(prepared.error().c_str());
        return;
    }
    const auto grid = std::make_shared<const ValueGrid>(std::move(*prepared));
    FigureSettings settings;
    settings.viewing = {225, 45, 10};
    settings.hiddenLine = true;
    settings.spacing = 0.1;
    settings.dimension = Dimension::View3D;
    std::optional<PictureColour> mapColour;
    if (colour) {
        mapColour = PictureColour{};
        mapColour->choice.map = MapMode::Colour;
        mapColour->choice.wireframe = state.range(1) == 2;
        mapColour->map = ColourMapName::Viridis;
        mapColour->scale = colourScale(*grid, options, mapColour->map);
        mapColour->grid = grid;
    }
    const QSize mapSize
        = render::explorerLayout(QSize(1280, 640), render::ColourBarPlace::BesideMap).contourMap.size();
    // Every redraw is of another view, as while the view is being turned.
    int turn = 0;
    std::size_t lines = 0;
    for (auto _ : state) {
        settings.viewing.azimuthal = 225 + (turn % 20) * 2.5;
        settings.viewing.elevation = 45 - (turn % 7) * 1.5;
        ++turn;
        const ExplorerPicture picture = drawExplorerPicture(
            *grid, settings, explorerCoordinates(*grid, settings.viewing, 1.0), mapColour);
        lines = picture.wireframe->list().lineCount() + picture.contourMap->list().lineCount();
        benchmark::DoNotOptimize(lines);
        if (colour) {
            const QImage map = render::renderExplorerFigure(
                picture.contourMap->list(), mapSize, render::explorerStyle(1), &*picture.colour);
            benchmark::DoNotOptimize(map.constBits());
        }
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ExplorerRedraw)
    ->ArgNames({"side", "colour"})
    ->Args({301, 0})
    ->Args({1001, 0})
    ->Args({301, 1})
    ->Args({1001, 1})
    ->Args({1001, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The map's colour alone, as a view change costs it on top of the lists:
// the values' image, laid onto the projected ground plane of the map's
// square of a 1280 × 640 picture, under the frame.
void BM_ExplorerMapColour(benchmark::State& state)
{
    const std::int64_t side = state.range(0);
    const auto size = static_cast<double>(side);
    const GridOptions options{size, size, 1, 1.0, -40, 0.1, 1, 0};
    Result<ValueGrid> prepared = PrepareGrid(bench::scatteredAmplitude(side), options, "field");
    const auto grid = std::make_shared<const ValueGrid>(std::move(*prepared));
    FigureSettings settings;
    settings.viewing = {225, 45, 10};
    settings.spacing = 0.1;
    PictureColour colour;
    colour.choice.map = MapMode::Colour;
    colour.scale = colourScale(*grid, options, colour.map);
    colour.grid = grid;
    const ExplorerPicture picture
        = drawExplorerPicture(*grid, settings, explorerCoordinates(*grid, settings.viewing, 1.0), colour);
    const QSize mapSize
        = render::explorerLayout(QSize(1280, 640), render::ColourBarPlace::BesideMap).contourMap.size();
    for (auto _ : state) {
        const QImage map = render::renderExplorerFigure(
            picture.contourMap->list(), mapSize, render::explorerStyle(1), &*picture.colour);
        benchmark::DoNotOptimize(map.constBits());
    }
}
BENCHMARK(BM_ExplorerMapColour)->Arg(1001)->Unit(benchmark::kMillisecond)->UseRealTime();

// The probe over the wireframe, as each mouse move asks it: the front-most
// cell under a point of the surface, among every cell of the grid.
void BM_ExplorerProbe(benchmark::State& state)
{
    const std::int64_t side = state.range(0);
    const auto size = static_cast<double>(side);
    Result<ValueGrid> prepared = PrepareGrid(
        bench::scatteredAmplitude(side), GridOptions{size, size, 1, 1.0, -40, 0.1, 1, 0}, "field");
    ExplorerData data;
    data.grid = std::move(*prepared);
    FigureSettings settings;
    settings.viewing = {225, 45, 10};
    settings.hiddenLine = true;
    settings.spacing = 0.1;
    const ExplorerPicture picture
        = drawExplorerPicture(data.grid, settings, explorerCoordinates(data.grid, settings.viewing, 1.0));
    std::int64_t k = 0;
    for (auto _ : state) {
        const std::int64_t i = 1 + (k * 37) % side;
        const std::int64_t j = 1 + (k * 53) % side;
        ++k;
        benchmark::DoNotOptimize(probeWireframe(data, picture, wireframePlace(data, picture, {i, j})));
    }
}
BENCHMARK(BM_ExplorerProbe)->Arg(1001)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace kvx
