// One frame of a saved animation, from reading its plane of an HDF5 time
// series to the encoded MP4 frame at 1280 x 640: as the export runs it, and
// one stage after another with what each costs: read, prepare (on the
// series' scale), draw (projection, visibility, wireframe and contour map),
// render, encode (the time the encoder takes the picture in; it encodes on
// threads of its own).
#include "OffscreenQt.h"
#include "SeriesField.h"
#include "animation/AnimationExport.h"
#include "commands/FormCommands.h"
#include "data/LoadFieldData.h"
#include "explorer/ExplorerPicture.h"
#include "form/FormModel.h"
#include "grid/PrepareGrid.h"
#include "model/StatusReporter.h"
#include "overview/FormRequest.h"
#include "overview/WireframeAndMap.h"
#include "render/ExplorerRenderer.h"
#include "support/TempFolder.h"
#include "video/AnimationWriter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace kvx {
namespace {

constexpr hsize_t kSteps = 8;

double millisecondsSince(std::chrono::steady_clock::time_point& start)
{
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double, std::milli>(now - start).count();
    start = now;
    return elapsed;
}

// Real values, normalized on the series' scale, Height Factor 10, view
// 225/45, Contour Interval 0.1, hidden lines: the Overview benchmark's view.
// Each iteration saves the whole series as an MP4; the time is per frame.
void BM_AnimationFrame(benchmark::State& state)
{
    bench::startOffscreenQt();
    const auto side = static_cast<hsize_t>(state.range(0));
    const testing::TempFolder folder;
    const std::string path = folder.file("series.h5");
    if (!bench::writeFieldSeries(path, side, kSteps)) {
        state.SkipWithError("cannot write the series");
        return;
    }
    SilentStatus status;
    FormModel form(status);
    startUp(form);
    const std::string data = std::to_string(side);
    for (const auto& [field, text] :
        {std::pair{TextField::InputFileName, path + ":ez[:,:,0]"}, std::pair{TextField::DataX, data},
            std::pair{TextField::DataY, data}, std::pair{TextField::HeightFactor, std::string("10")},
            std::pair{TextField::Azimuthal, std::string("225")},
            std::pair{TextField::Elevation, std::string("45")},
            std::pair{TextField::Contour, std::string("0.1")}}) {
        form.setText(field, text);
    }
    form.select(OptionButton::RealValue);
    form.setChecked(CheckBox::Normalization, true);
    form.setChecked(CheckBox::DBTransformation, false);
    form.setChecked(CheckBox::HiddenLine, true);
    const RequestOutcome oneFrame = overviewRequest(form, OverviewMode::OverviewDrawOnly);
    Result<std::unique_ptr<FramePlan>> plan
        = oneFrame ? framePlan(*oneFrame, FrameChoice{"all", {}, false}) : failure(oneFrame.error());
    if (!plan) {
        state.SkipWithError(plan.error().c_str());
        return;
    }
    // The pass that finds the scale is made once for the series.
    if (const Result<SampledRange> range = (*plan)->findRange(); !range) {
        state.SkipWithError(range.error().c_str());
        return;
    }
    animation::AnimationOptions animation;
    animation.path = folder.file("series.mp4");
    animation.view = oneFrame->view;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const KindedResult<std::uint64_t> written = animation::exportAnimation(**plan, animation);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (!written) {
            state.SkipWithError(written.error().message.c_str());
            return;
        }
        state.SetIterationTime(spent.count() / static_cast<double>(*written));
    }
}
BENCHMARK(BM_AnimationFrame)->Arg(301)->Arg(1001)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same frames one stage after another, each stage's mean time a counter.
void BM_AnimationStages(benchmark::State& state)
{
    bench::startOffscreenQt();
    const auto side = static_cast<hsize_t>(state.range(0));
    const testing::TempFolder folder;
    const std::string path = folder.file("series.h5");
    if (!bench::writeFieldSeries(path, side, kSteps)) {
        state.SkipWithError("cannot write the series");
        return;
    }
    const auto data = static_cast<double>(side);
    GridOptions options{data, data, 1, 1.0, -40, 0.1, 1, 0};
    options.scaleMaximum = 2.5; // above every value the series reaches
    FigureSettings settings;
    settings.viewing = {225, 45, 10};
    settings.hiddenLine = true;
    settings.spacing = 0.1;
    settings.dimension = Dimension::View3D;
    animation::AnimationOptions animation;
    animation.path = folder.file("series.mp4");
    Result<std::unique_ptr<AnimationWriter>> writer
        = openAnimation(animation.path, animation::animationSettings(animation));
    if (!writer) {
        state.SkipWithError(writer.error().c_str());
        return;
    }
    std::array<double, 5> spent{}; // read, prepare, draw, render, encode
    std::optional<UserCoordinates> square;
    hsize_t step = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const FieldSource source{
            path + ":ez[:,:," + std::to_string(step++ % kSteps) + "]", data, data, Quantity::RealValue};
        Result<RawValues> raw = LoadFieldData(source);
        spent[0] += millisecondsSince(start);
        Result<ValueGrid> grid = raw ? PrepareGrid(std::move(*raw), options, source.path)
                                     : Result<ValueGrid>(failure(raw.error()));
        spent[1] += millisecondsSince(start);
        if (!grid) {
            state.SkipWithError(grid.error().c_str());
            return;
        }
        if (!square) {
            square = seriesCoordinates(*grid, ProjectionOptions{.heightFactor = 10}, {-2.5, 2.5}, options);
        }
        const ExplorerPicture picture = drawExplorerPicture(*grid, settings, *square);
        spent[2] += millisecondsSince(start);
        render::ExplorerScene scene;
        scene.wireframe = &picture.wireframe->list();
        scene.contourMap = &picture.contourMap->list();
        scene.caption = {QString::fromStdString(source.path), "Real value, normalized"};
        const QImage image = render::renderExplorerImage(scene, animation.size, 1);
        spent[3] += millisecondsSince(start);
        const Result<void> written = (*writer)->write(
            {reinterpret_cast<const std::uint32_t*>(image.constBits()), image.bytesPerLine() / 4});
        spent[4] += millisecondsSince(start);
        if (!written) {
            state.SkipWithError(written.error().c_str());
            return;
        }
    }
    const auto frames = static_cast<double>(state.iterations());
    const char* const names[] = {"read_ms", "prepare_ms", "draw_ms", "render_ms", "encode_ms"};
    for (std::size_t k = 0; k < spent.size(); ++k) {
        state.counters[names[k]] = spent[k] / frames;
    }
    if (const Result<void> finished = (*writer)->finish(); !finished) {
        state.SkipWithError(finished.error().c_str());
    }
}
BENCHMARK(BM_AnimationStages)->Arg(301)->Arg(1001)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace kvx
