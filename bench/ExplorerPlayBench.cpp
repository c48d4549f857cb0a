// One frame the Explorer plays: frame k of an HDF5 time series read and
// prepared on the series scale, its wireframe with hidden lines and contour
// map drawn in the series' square, and both rendered smooth at the size the
// Explorer opens at: what each exact played picture costs.
#include "explorer/ExplorerData.h"
#include "explorer/ExplorerPicture.h"
#include "overview/OverviewRequest.h"
#include "render/ExplorerRenderer.h"
#include "support/Hdf5Files.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <future>
#include <string>

namespace kvx {
namespace {

constexpr hsize_t kFrames = 8;

// The Overview benchmark's scattered wave, as the real field of each of
// kFrames phases of one period: a wave moving across the grid.
testing::Hdf5DatasetSpec movingWave(hsize_t side)
{
    const double pi = 3.141592653589793;
    const double k = 2 * pi / 20.0;
    const double c = std::cos(40 * pi / 180);
    const double s = std::sin(40 * pi / 180);
    const double scale = static_cast<double>(side - 1) / 1000;
    testing::Hdf5DatasetSpec spec{"ez", {side, side, kFrames}, {}, {}};
    spec.real.reserve(side * side * kFrames);
    for (hsize_t i = 0; i < side; ++i) {
        for (hsize_t j = 0; j < side; ++j) {
            const auto x = static_cast<double>(i);
            const auto y = static_cast<double>(j);
            const double r = std::hypot(x - 520.0 * scale, y - 430.0 * scale);
            const std::complex<double> unit(0, 1);
            std::complex<double> f
                = std::exp(unit * k * (x * c + y * s)) - 0.7 * std::exp(unit * k * (x * c - y * s));
            f += 0.8 * std::exp(unit * k * r) / std::sqrt(1.0 + r / 20.0);
            for (hsize_t t = 0; t < kFrames; ++t) {
                const double phase = 2 * pi * static_cast<double>(t) / kFrames;
                spec.real.push_back((f * std::exp(-unit * phase)).real());
            }
        }
    }
    return spec;
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Real value, normalized on the series scale, Height Factor 10, Contour
// Interval 0.1, hidden lines, rendered at the Explorer's opening size.
void BM_ExplorerPlayFrame(benchmark::State& state)
{
    const auto side = static_cast<hsize_t>(state.range(0));
    testing::TempFolder folder;
    const std::string path = folder.file("series.h5");
    if (!testing::writeHdf5File(path, {movingWave(side)})) {
        state.SkipWithError("cannot write the series");
        return;
    }
    const auto data = static_cast<double>(side);
    OverviewRequest request;
    request.data.source = {path, data, data, Quantity::RealValue};
    request.data.options = GridOptions{data, data, 1, 1.0, -40, 0.1, 1, 0};
    // The series' largest value: |E| bounds every phase.
    request.data.options.scaleMaximum = 2.5;
    FigureSettings settings;
    settings.viewing = {225, 45, 10};
    settings.hiddenLine = true;
    settings.spacing = 0.1;
    settings.dimension = Dimension::View3D;
    const SampledRange range{-2.5, 2.5};
    // The canvas of a 960 × 520 Explorer, under its frame bar and status line.
    const render::ExplorerLayout layout = render::explorerLayout(QSize(960, 460));
    const render::RenderStyle style = render::explorerStyle(1);
    double load = 0;
    double draw = 0;
    double rendered = 0;
    hsize_t frame = 0;
    for (auto _ : state) {
        request.data.source.path = path + ":ez[:,:," + std::to_string(frame) + "]";
        request.inputText = request.data.source.path;
        frame = (frame + 1) % kFrames;
        auto start = std::chrono::steady_clock::now();
        const ExplorerLoad loaded = loadExplorerData(request);
        if (!loaded) {
            state.SkipWithError(loaded.error().c_str());
            return;
        }
        load += millisecondsSince(start);
        start = std::chrono::steady_clock::now();
        const ValueGrid& grid = (*loaded)->grid;
        const ExplorerPicture picture = drawExplorerPicture(
            grid, settings, seriesCoordinates(grid, settings.viewing, range, request.data.options));
        draw += millisecondsSince(start);
        start = std::chrono::steady_clock::now();
        // As the Explorer's thread renders them: one figure on each core.
        std::future<QImage> map = std::async(std::launch::async, [&] {
            return render::renderExplorerFigure(picture.contourMap->list(), layout.contourMap.size(), style);
        });
        const QImage wireframe
            = render::renderExplorerFigure(picture.wireframe->list(), layout.wireframe.size(), style);
        benchmark::DoNotOptimize(map.get().constBits());
        benchmark::DoNotOptimize(wireframe.constBits());
        rendered += millisecondsSince(start);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["load_ms"] = load / iterations;
    state.counters["draw_ms"] = draw / iterations;
    state.counters["render_ms"] = rendered / iterations;
}
BENCHMARK(BM_ExplorerPlayFrame)->Arg(301)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace kvx
