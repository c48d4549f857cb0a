// Rendering the Explorer's figures, smooth, at 1280 x 640: the display
// lists of one frame of the animation benchmarks' series to pixels. The
// second argument: 0 the wireframe's square, 1 the contour map's, 2 the
// whole picture (both figures at once, the ground and the caption).
#include "OffscreenQt.h"
#include "SeriesField.h"
#include "data/LoadFieldData.h"
#include "explorer/ExplorerPicture.h"
#include "grid/PrepareGrid.h"
#include "overview/WireframeAndMap.h"
#include "render/ExplorerRenderer.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace kvx {
namespace {

// Everything but the rendering runs once before the loop: range(0) is the grid's side, range(1)
// picks what each iteration renders, and only that rendering is timed.
void BM_RenderExplorer(benchmark::State& state)
{
    // QImage and font work need the Qt application; it is made on the first call only, so every
    // benchmark can call this.
    bench::startOffscreenQt();
    const auto side = static_cast<hsize_t>(state.range(0));
    const testing::TempFolder folder;
    const std::string path = folder.file("series.h5");
    // One step is enough, since only time step 0 is loaded below.
    if (!bench::writeFieldSeries(path, side, 1)) {
        state.SkipWithError("cannot write the series");
        return;
    }
    const auto data = static_cast<double>(side);
    GridOptions options{data, data, 1, 1.0, -40, 0.1, 1, 0};
    // The text after the path names the dataset "ez" and its first time step, as writeFieldSeries
    // lays them out.
    Result<RawValues> raw = LoadFieldData({path + ":ez[:,:,0]", data, data, Quantity::RealValue});
    // A failed load becomes a failed grid carrying its message, so the one check below reports
    // either failure.
    Result<ValueGrid> grid
        = raw ? PrepareGrid(std::move(*raw), options, path) : Result<ValueGrid>(failure(raw.error()));
    if (!grid) {
        state.SkipWithError(grid.error().c_str());
        return;
    }
    FigureSettings settings;
    settings.viewing = {225, 45, 10};
    settings.hiddenLine = true;
    settings.spacing = 0.1;
    settings.dimension = Dimension::View3D;
    const ExplorerPicture picture = drawExplorerPicture(
        *grid, settings, explorerCoordinates(*grid, ProjectionOptions{.heightFactor = 10}, 1.0));
    // Both single-figure cases render at the size the wireframe has in the whole picture's layout.
    const QSize square = render::explorerLayout({1280, 640}).wireframe.size();
    const int what = static_cast<int>(state.range(1));
    // The scene only points at the picture's display lists, so the picture must live as long as
    // the scene.
    render::ExplorerScene scene;
    scene.wireframe = &picture.wireframe->list();
    scene.contourMap = &picture.contourMap->list();
    scene.caption = {QString::fromStdString(path), "Real value, normalized"};
    for (auto _ : state) {
        // 0 renders the wireframe alone, 1 the contour map alone, and any other value the whole
        // picture with its caption.
        const QImage image = what == 0
            ? render::renderExplorerFigure(picture.wireframe->list(), square, render::explorerStyle(1))
            : what == 1
            ? render::renderExplorerFigure(picture.contourMap->list(), square, render::explorerStyle(1))
            : render::renderExplorerImage(scene, {1280, 640}, 1);
        benchmark::DoNotOptimize(image.constBits());
    }
    // Counters taken from the display lists show how much each figure draws.
    state.counters["lines"] = static_cast<double>(picture.wireframe->list().lineCount());
    state.counters["polylines"] = static_cast<double>(picture.wireframe->list().polylineCount());
    state.counters["map_lines"] = static_cast<double>(picture.contourMap->list().lineCount());
    state.counters["map_polylines"] = static_cast<double>(picture.contourMap->list().polylineCount());
}
// Six runs: sides 301 and 1001, each with what 0, 1 and 2.
BENCHMARK(BM_RenderExplorer)
    ->ArgsProduct({{301, 1001}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace kvx
