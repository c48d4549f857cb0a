// The frames the Explorer plays: the sources an input offers, which frame a
// request gets, stepping and playing, how coarse played pictures get, and
// the drawing thread's frames: each read once and kept by its number, the
// next read ahead while playing, the series' range found once, every frame
// on the series scale in one square.
#include "explorer/ExplorerFrames.h"
#include "commands/FormCommands.h"
#include "explorer/ExplorerDrawer.h"
#include "explorer/ValueLimits.h"
#include "grid/Percentile.h"
#include "overview/FormRequest.h"
#include "support/Failure.h"
#include "support/Hdf5Files.h"
#include "support/ImageFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvx {
namespace {

using testing::Hdf5DatasetSpec;
using testing::TempFolder;

constexpr hsize_t kX = 6;
constexpr hsize_t kY = 5;
constexpr hsize_t kFrames = 4;

double bump(hsize_t i, hsize_t j)
{
    const double x = static_cast<double>(i) - 2.5;
    const double y = static_cast<double>(j) - 2.0;
    return 1.0 / (1.0 + x * x + y * y);
}

// ez[i, j, t] = (t + 1)·bump − 0.1·t: each frame larger than the one before.
Hdf5DatasetSpec timeSeries()
{
    Hdf5DatasetSpec spec{"ez", {kX, kY, kFrames}, {}, {}};
    for (hsize_t i = 0; i < kX; ++i) {
        for (hsize_t j = 0; j < kY; ++j) {
            for (hsize_t t = 0; t < kFrames; ++t) {
                spec.real.push_back(static_cast<double>(t + 1) * bump(i, j) - 0.1 * static_cast<double>(t));
            }
        }
    }
    return spec;
}

Hdf5DatasetSpec complexField(const char* name, std::vector<hsize_t> shape)
{
    Hdf5DatasetSpec spec{name, shape, {}, {}};
    hsize_t count = 1;
    for (const hsize_t n : shape) {
        count *= n;
    }
    for (hsize_t k = 0; k < count; ++k) {
        spec.real.push_back(std::cos(0.7 * static_cast<double>(k)));
        spec.imaginary.push_back(0.5 * std::sin(0.3 * static_cast<double>(k)));
    }
    return spec;
}

OverviewRequest requestOf(const std::string& inputText, Quantity quantity)
{
    OverviewRequest request;
    request.inputText = inputText;
    request.data.source.path = inputText;
    request.data.source.quantity = quantity;
    return request;
}

TEST(ExplorerFrameSourcesTest, EachInputOffersTheFramesItHas)
{
    TempFolder folder;
    const std::string run = folder.file("run.h5");
    ASSERT_TRUE(testing::writeHdf5File(run,
        {timeSeries(), complexField("ec", {kX, kY}), complexField("stack", {kX, kY, 3}),
            {"flat", {kX, kY}, std::vector<double>(kX * kY, 1.0), {}}}));
    ASSERT_TRUE(testing::writeHdf5File(folder.file("s-2.h5"), {{"ez", {2, 2}, {1, 2, 3, 4}, {}}}));
    ASSERT_TRUE(testing::writeHdf5File(folder.file("s-10.h5"), {{"ez", {2, 2}, {1, 2, 3, 4}, {}}}));
    const std::string text = folder.write("plain.dat", "1\n2\n3\n4\n");
    using Sources = std::vector<ExplorerFrameSource>;
    const ExplorerFrameSource phases{FrameSourceKind::Phase, 36, 0, "Phase · 36 frames"};
    const struct {
        std::string inputText;
        Quantity quantity;
        Sources expected;
    } cases[] = {
        {text, Quantity::RealValue, {}},
        {run + ":flat", Quantity::RealValue, {}},
        {run + ":ez[:,:,2]", Quantity::RealValue, {{FrameSourceKind::ArrayAxis, 4, 2, "Axis 2 · 4 frames"}}},
        // From the end, as NumPy counts.
        {run + ":ez[:,:,-1]", Quantity::RealValue, {{FrameSourceKind::ArrayAxis, 4, 3, "Axis 2 · 4 frames"}}},
        {run + ":ez[1,:,:]", Quantity::RealValue, {{FrameSourceKind::ArrayAxis, 6, 1, "Axis 0 · 6 frames"}}},
        // Complex data open as the still picture of the quantity chosen.
        {run + ":ec", Quantity::Amplitude, {{FrameSourceKind::Still, 1, 0, "Still picture"}, phases}},
        {run + ":stack[:,:,0]", Quantity::RealPart,
            {{FrameSourceKind::ArrayAxis, 3, 0, "Axis 2 · 3 frames"}, phases}},
        {folder.file("s-*.h5") + ":ez", Quantity::RealValue,
            {{FrameSourceKind::FileSeries, 2, 0, "Files · 2 frames"}}},
    };
    for (const auto& c : cases) {
        const Result<Sources> sources = explorerFrameSources(requestOf(c.inputText, c.quantity));
        ASSERT_TRUE(sources.has_value()) << c.inputText << ": " << failureOf(sources);
        EXPECT_EQ(*sources, c.expected) << c.inputText;
    }
    // A series that cannot be one run is refused by the file that breaks it.
    ASSERT_TRUE(testing::writeHdf5File(folder.file("s-3.h5"), {{"ez", {3, 2}, {1, 2, 3, 4, 5, 6}, {}}}));
    const Result<Sources> mixed
        = explorerFrameSources(requestOf(folder.file("s-*.h5") + ":ez", Quantity::RealValue));
    EXPECT_NE(failureOf(mixed).find("s-3.h5"), std::string::npos) << failureOf(mixed);
}

TEST(ExplorerFrameSourcesTest, AFrameAskedForHoldsOnlyForItsInputAndSource)
{
    const std::vector<ExplorerFrameSource> sources{
        {FrameSourceKind::ArrayAxis, 10, 4, "Axis 2 · 10 frames"}, {FrameSourceKind::Phase, 36, 0, "Phase"}};
    const std::string input = "run.h5:ez[:,:,4]";
    const struct {
        const char* name;
        std::optional<FrameAsk> ask;
        std::size_t source;
        std::uint64_t index;
        bool ownScale;
    } cases[] = {
        {"nothing asked: the frame the input shows", std::nullopt, 0, 4, false},
        {"a phase", FrameAsk{input, FrameSourceKind::Phase, 30, false, false}, 1, 30, false},
        {"beyond the last frame", FrameAsk{input, FrameSourceKind::ArrayAxis, 12, true, false}, 0, 9, true},
        {"asked of another input", FrameAsk{"run.h5:ez[:,:,0]", FrameSourceKind::Phase, 3, true, true}, 0, 4,
            true},
        {"a source no longer offered", FrameAsk{input, FrameSourceKind::FileSeries, 3, false, false}, 0, 4,
            false},
    };
    for (const auto& c : cases) {
        const FrameSelection selection = selectFrame(sources, input, c.ask);
        EXPECT_EQ(selection.source, c.source) << c.name;
        EXPECT_EQ(selection.index, c.index) << c.name;
        EXPECT_EQ(selection.ownScale, c.ownScale) << c.name;
    }
}

TEST(ExplorerFrameSourcesTest, StepsStopAtTheEndsAndPlayingGoesRound)
{
    const struct {
        std::uint64_t k;
        std::int64_t delta;
        std::uint64_t stepped;
    } steps[] = {{0, -1, 0}, {3, -1, 2}, {3, -10, 0}, {3, 1, 4}, {9, 1, 9}, {5, 100, 9}, {12, 0, 9}};
    for (const auto& s : steps) {
        EXPECT_EQ(steppedFrame(s.k, 10, s.delta), s.stepped) << s.k << " by " << s.delta;
    }
    EXPECT_EQ(playedFrame(3, 10), 4U);
    EXPECT_EQ(playedFrame(9, 10), 0U);
    EXPECT_EQ(prefetchedFrame(9, 10, true), 0U);
    EXPECT_EQ(prefetchedFrame(4, 10, false), std::nullopt);
    EXPECT_EQ(prefetchedFrame(0, 1, true), std::nullopt);
}

TEST(ExplorerFrameSourcesTest, PlayedPicturesGetAsCoarseAsTheRateNeeds)
{
    PlaybackSampling sampling;
    sampling.setRate(25); // 40 ms a frame
    const struct {
        int coarseness;
        double fixed;
        double draw;
        double render;
        int every;
    } steps[] = {
        {1, 5, 20, 10, 1}, // fits
        {1, 5, 0, 10, 1}, // drawn again at a new size: nothing learnt
        {1, 0, 50, 20, 1}, // one slow frame alone does not coarsen the rest
        {1, 10, 110, 10, 2}, // two in a row do: drawn from half the points each way
        {2, 10, 30, 10, 2}, // 130 ms exact: still too slow
        {1, 60, 20, 10, 3}, // reading alone overruns: a quarter frame is left to draw in
    };
    for (const auto& step : steps) {
        sampling.learn(step.coarseness, step.fixed, step.draw, step.render);
        EXPECT_EQ(sampling.every(), step.every) << step.fixed << " + " << step.draw << " + " << step.render;
    }
    // Cheap again: exact again after a few frames, not at the first.
    sampling.learn(2, 0, 5, 10);
    EXPECT_EQ(sampling.every(), 2);
    for (int k = 0; k < 12; ++k) {
        sampling.learn(2, 0, 5, 10);
    }
    EXPECT_EQ(sampling.every(), 1);
    sampling.learn(1, 0, 1e9, 0);
    sampling.learn(1, 0, 1e9, 0);
    EXPECT_EQ(sampling.every(), PlaybackSampling::kCoarsestEvery);
    sampling.reset();
    EXPECT_EQ(sampling.every(), 1);
    sampling.setRate(100);
    EXPECT_EQ(sampling.rate(), 60);
    sampling.setRate(0);
    EXPECT_EQ(sampling.rate(), 1);
}

TEST(ExplorerFrameSourcesTest, OnlyOtherFramesStopAPassOverThem)
{
    SilentStatus status;
    const FormModel form(status);
    const auto fields = std::make_shared<ExplorerFields>(form);
    const FrameAsk axis{"run.h5:ez[:,:,0]", FrameSourceKind::ArrayAxis, 3, false, false};
    FrameAsk later = axis;
    later.index = 7;
    later.playing = true;
    FrameAsk ownScale = axis;
    ownScale.ownScale = true;
    FrameAsk phase = axis;
    phase.source = FrameSourceKind::Phase;
    FrameAsk other = axis;
    other.inputText = "run.h5:ez[:,:,1]";
    const std::optional<FrameAsk> none;
    const ProjectionOptions view{10, 20, 3};
    const struct {
        const char* name;
        ExplorerJob running;
        ExplorerJob newer;
        bool interrupts;
    } cases[] = {
        {"new fields", {nullptr, {}, 1, axis}, {fields, {}, 1, none}, true},
        {"a new view", {nullptr, {}, 1, axis}, {nullptr, view, 1, none}, false},
        {"another frame", {nullptr, {}, 1, axis}, {nullptr, view, 1, later}, false},
        {"one scale no more", {nullptr, {}, 1, axis}, {nullptr, view, 1, ownScale}, true},
        {"phases", {nullptr, {}, 1, axis}, {nullptr, view, 1, phase}, true},
        {"another input", {nullptr, {}, 1, axis}, {nullptr, view, 1, other}, true},
        {"a frame chosen while the first is found", {fields, {}, 1, none}, {nullptr, view, 1, axis}, true},
        {"new sizes", {fields, {}, 1, none}, {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(interruptsFramePass(c.running, c.newer), c.interrupts) << c.name;
    }
}

class ExplorerFramesDrawerTest : public ::testing::Test {
protected:
    ExplorerFramesDrawerTest()
    {
        EXPECT_TRUE(testing::writeHdf5File(run, {timeSeries(), complexField("ec", {kX, kY})}));
        startUp(form);
        form.setText(TextField::InputFileName, run + ":ez[:,:,1]");
        form.setText(TextField::DataY, std::to_string(kY));
        form.setText(TextField::DataX, std::to_string(kX));
        form.select(OptionButton::RealValue);
        form.setChecked(CheckBox::Normalization, true);
        drawer.setInterruption(&interrupted);
    }

    ExplorerJob fieldsJob()
    {
        return {std::make_shared<ExplorerFields>(form), std::nullopt, 1, std::nullopt};
    }
    ExplorerJob frameJob(std::uint64_t k, bool playing = false, bool ownScale = false,
        FrameSourceKind source = FrameSourceKind::ArrayAxis)
    {
        return {nullptr, ProjectionOptions{200, 30, 10}, 1,
            FrameAsk{form.text(TextField::InputFileName), source, k, ownScale, playing}};
    }
    // The grid the input text of frame k alone loads, on the scale given.
    ValueGrid oneFrame(const std::string& inputText, std::optional<double> scale, Quantity quantity)
    {
        FormModel alone(form, status);
        alone.setText(TextField::InputFileName, inputText);
        RequestOutcome request = overviewRequest(alone, OverviewMode::OverviewDrawOnly);
        EXPECT_TRUE(request.has_value()) << failureOf(request);
        request->data.options.scaleMaximum = scale;
        request->data.source.quantity = quantity;
        Result<ValueGrid> grid = loadGrid(request->data);
        EXPECT_TRUE(grid.has_value()) << failureOf(grid);
        return std::move(*grid);
    }

    TempFolder folder;
    std::string run = folder.file("run.h5");
    SilentStatus status;
    FormModel form{status};
    std::atomic<bool> interrupted{false};
    int loads = 0;
    ExplorerDrawer drawer{[this](const OverviewRequest& request) {
        ++loads;
        return loadExplorerData(request);
    }};
};

std::vector<double> valuesOf(const ValueGrid& grid)
{
    std::vector<double> values;
    for (std::int64_t i = 1; i <= grid.CountX; ++i) {
        for (std::int64_t j = 1; j <= grid.CountY; ++j) {
            values.push_back(grid.Z(static_cast<std::size_t>(i), static_cast<std::size_t>(j)));
        }
    }
    return values;
}

TEST_F(ExplorerFramesDrawerTest, EachFrameIsItsOwnInputOnTheSeriesScaleInOneSquare)
{
    const ExplorerDrawn first = drawer.serve(fieldsJob());
    ASSERT_TRUE(first.has_value()) << failureOf(first);
    ASSERT_TRUE(first->frames.has_value());
    EXPECT_EQ(first->frames->sources.size(), 1U);
    // The frame the input text shows.
    EXPECT_EQ(first->frames->selection.index, 1U);
    EXPECT_EQ(first->frames->info.label, "ez[:,:,1]");
    const double seriesMaximum = 4 * bump(2, 2) - 0.3;
    EXPECT_EQ(valuesOf(first->data->grid),
        valuesOf(oneFrame(run + ":ez[:,:,1]", seriesMaximum, Quantity::RealValue)));

    const ExplorerDrawn last = drawer.serve(frameJob(3));
    ASSERT_TRUE(last.has_value()) << failureOf(last);
    EXPECT_EQ(last->frames->info.number, 3U);
    EXPECT_EQ(last->data->inputText, run + ":ez[:,:,3]");
    EXPECT_EQ(last->data->grid.MaxValue, 1);
    EXPECT_EQ(valuesOf(last->data->grid),
        valuesOf(oneFrame(run + ":ez[:,:,3]", seriesMaximum, Quantity::RealValue)));
    EXPECT_EQ(last->picture->settings.viewing.azimuthal, 200);
    // Nothing jumps: the first frame, from this view, is framed alike.
    const ExplorerDrawn back = drawer.serve(frameJob(1));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->data, first->data);
    EXPECT_EQ(back->picture->wireframe->list().coordinates(), last->picture->wireframe->list().coordinates());
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(drawer.heldFrames(), (std::vector<std::uint64_t>{1, 3}));

    // The range is not looked for again: a pass would stop at once.
    interrupted = true;
    const ExplorerDrawn another = drawer.serve(frameJob(0));
    ASSERT_TRUE(another.has_value()) << failureOf(another);
    EXPECT_EQ(loads, 3);
    // Each frame on its own scale: the same range, no pass either.
    const ExplorerDrawn own = drawer.serve(frameJob(0, false, true));
    ASSERT_TRUE(own.has_value()) << failureOf(own);
    EXPECT_EQ(
        valuesOf(own->data->grid), valuesOf(oneFrame(run + ":ez[:,:,0]", std::nullopt, Quantity::RealValue)));
}

TEST_F(ExplorerFramesDrawerTest, APassStoppedByANewerJobDrawsNothingAndIsMadeAgain)
{
    interrupted = true;
    const ExplorerDrawn stopped = drawer.serve(fieldsJob());
    EXPECT_FALSE(stopped.has_value());
    EXPECT_EQ(failureOf(stopped), "");
    EXPECT_EQ(loads, 0);
    interrupted = false;
    const ExplorerDrawn drawn = drawer.serve(frameJob(2));
    ASSERT_TRUE(drawn.has_value()) << failureOf(drawn);
    EXPECT_EQ(drawn->frames->selection.index, 2U);
}

TEST_F(ExplorerFramesDrawerTest, PlayingReadsTheNextFrameAhead)
{
    ASSERT_TRUE(drawer.serve(fieldsJob()).has_value());
    EXPECT_FALSE(drawer.prefetch()); // not playing
    ASSERT_TRUE(drawer.serve(frameJob(2, true)).has_value());
    EXPECT_EQ(loads, 2);
    EXPECT_TRUE(drawer.prefetch());
    EXPECT_EQ(loads, 3);
    EXPECT_FALSE(drawer.prefetch()); // already held
    const ExplorerDrawn next = drawer.serve(frameJob(3, true));
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(loads, 3);
    EXPECT_EQ(next->loadMilliseconds, 0);
    // After the last, the first; the oldest frame goes.
    EXPECT_TRUE(drawer.prefetch());
    EXPECT_EQ(drawer.heldFrames(), (std::vector<std::uint64_t>{0, 2, 3}));
}

TEST_F(ExplorerFramesDrawerTest, ANewInputShowsItsOwnFrame)
{
    ASSERT_TRUE(drawer.serve(fieldsJob()).has_value());
    ASSERT_TRUE(drawer.serve(frameJob(3)).has_value());
    // The window still asks for frame 3 of the input it had.
    ExplorerJob job = frameJob(3);
    form.setText(TextField::InputFileName, run + ":ez[:,:,2]");
    job.fields = std::make_shared<ExplorerFields>(form);
    const ExplorerDrawn drawn = drawer.serve(job);
    ASSERT_TRUE(drawn.has_value()) << failureOf(drawn);
    EXPECT_EQ(drawn->frames->selection.index, 2U);
    EXPECT_EQ(drawn->frames->inputText, run + ":ez[:,:,2]");
}

// A grid whose size does not match the array's plane is refused as the
// Overview refuses it, naming the input as typed, not the first frame of
// the axis that the pass over the frames would read first.
TEST_F(ExplorerFramesDrawerTest, AGridOfAnotherSizeIsRefusedForTheInputAsTyped)
{
    form.setText(TextField::DataX, std::to_string(kX + 1));
    for (const std::string slice : {":ez[1:5, :, 2]", ":ez[:, :, -1]"}) {
        form.setText(TextField::InputFileName, run + slice);
        const RequestOutcome request = overviewRequest(form, OverviewMode::OverviewDrawOnly);
        ASSERT_TRUE(request.has_value()) << failureOf(request);
        const std::string overview = failureOf(loadGrid(request->data));
        EXPECT_NE(overview.find(run + slice + " is "), std::string::npos) << overview;
        const ExplorerDrawn drawn = drawer.serve(fieldsJob());
        EXPECT_EQ(failureOf(drawn), overview);
        // A plan of the frames refuses them alike, before it reads one.
        const Result<std::unique_ptr<FramePlan>> plan = framePlan(*request, FrameChoice{});
        EXPECT_EQ(failureOf(plan), overview);
    }
    EXPECT_EQ(loads, 0);
}

TEST_F(ExplorerFramesDrawerTest, PhasesOfComplexDataStartAtTheRealPart)
{
    form.setText(TextField::InputFileName, run + ":ec");
    form.select(OptionButton::Amplitude);
    const ExplorerDrawn still = drawer.serve(fieldsJob());
    ASSERT_TRUE(still.has_value()) << failureOf(still);
    ASSERT_EQ(still->frames->sources.size(), 2U);
    EXPECT_EQ(still->frames->selection.source, 0U);
    EXPECT_EQ(still->data->quantity, Quantity::Amplitude);
    const ExplorerDrawn first = drawer.serve(frameJob(0, false, false, FrameSourceKind::Phase));
    ASSERT_TRUE(first.has_value()) << failureOf(first);
    EXPECT_EQ(first->frames->selection.source, 1U);
    EXPECT_EQ(first->data->quantity, Quantity::FieldAtPhase);
    EXPECT_EQ(first->frames->info.label, "φ 0°");
    const struct {
        std::uint64_t frame;
        Quantity alike;
    } quarters[] = {{0, Quantity::RealPart}, {9, Quantity::ImaginaryPart}};
    for (const auto& quarter : quarters) {
        const ExplorerDrawn own = drawer.serve(frameJob(quarter.frame, false, true, FrameSourceKind::Phase));
        ASSERT_TRUE(own.has_value()) << failureOf(own);
        EXPECT_EQ(valuesOf(own->data->grid), valuesOf(oneFrame(run + ":ec", std::nullopt, quarter.alike)))
            << quarter.frame;
        // The probe reads the record's parts, whatever the phase.
        EXPECT_TRUE(own->data->complex);
    }
}

// By Quantity colours what each picture shows: the amplitude dark to light,
// its phases, signed, cool to warm about 0.
TEST_F(ExplorerFramesDrawerTest, TheColourMapByQuantityIsThatOfTheFrameShown)
{
    form.setText(TextField::InputFileName, run + ":ec");
    form.select(OptionButton::Amplitude);
    ExplorerJob job = fieldsJob();
    job.colour = ColourChoice{MapMode::Colour, std::nullopt, false};
    const ExplorerDrawn still = drawer.serve(job);
    ASSERT_TRUE(still.has_value()) << failureOf(still);
    ASSERT_TRUE(still->picture->colour.has_value());
    EXPECT_EQ(still->picture->colour->map, ColourMapName::Viridis);
    const ExplorerDrawn phase = drawer.serve(frameJob(4, false, false, FrameSourceKind::Phase));
    ASSERT_TRUE(phase.has_value()) << failureOf(phase);
    ASSERT_TRUE(phase->picture->colour.has_value());
    EXPECT_EQ(phase->data->quantity, Quantity::FieldAtPhase);
    EXPECT_EQ(phase->picture->colour->map, ColourMapName::CoolWarm);
    // Signed values are coloured about 0.
    EXPECT_EQ(phase->picture->colour->scale.low, -phase->picture->colour->scale.high);
}

// A percentile limit holds for every frame: found over all of them in the
// pass for their range (each frame's own percentile, the largest), so that
// every frame has the same colours and square; it clips the wireframe's
// heights with colour or without.
TEST_F(ExplorerFramesDrawerTest, LimitsHoldForEveryFrame)
{
    const double seriesMaximum = 4 * bump(2, 2) - 0.3;
    double largest = 0;
    for (int k = 0; k < static_cast<int>(kFrames); ++k) {
        // On a scale of 1: the values as read.
        std::vector<double> magnitudes
            = valuesOf(oneFrame(run + ":ez[:,:," + std::to_string(k) + "]", 1.0, Quantity::RealValue));
        for (double& value : magnitudes) {
            value = std::fabs(value);
        }
        largest = std::max(largest, percentileOf(magnitudes, 75));
    }
    ExplorerJob job = fieldsJob();
    job.colour = ColourChoice{MapMode::Colour, std::nullopt, false, *valueLimitsNamed("75%")};
    const ExplorerDrawn first = drawer.serve(job);
    ASSERT_TRUE(first.has_value()) << failureOf(first);
    ASSERT_TRUE(first->picture->colour.has_value());
    const ColourScale scale = first->picture->colour->scale;
    EXPECT_EQ(scale.high, largest / seriesMaximum);
    EXPECT_EQ(scale.low, -scale.high);
    EXPECT_TRUE(scale.clippedHigh);
    EXPECT_FALSE(scale.clippedLow);
    std::vector<float> coloured;
    for (const std::uint64_t k : {std::uint64_t{0}, std::uint64_t{3}}) {
        const ExplorerDrawn frame = drawer.serve(frameJob(k));
        ASSERT_TRUE(frame.has_value()) << failureOf(frame);
        EXPECT_EQ(frame->picture->colour->scale, scale) << k;
        EXPECT_EQ(
            frame->picture->wireframe->list().coordinates(), first->picture->wireframe->list().coordinates());
        coloured = testing::pointsOf(frame->picture->wireframe->list());
    }

    // In lines the heights are clipped as in colour.
    const auto wireframeOf = [&](const char* limits) {
        ExplorerJob lines = frameJob(3);
        lines.colour = ColourChoice{MapMode::Lines, std::nullopt, false, *valueLimitsNamed(limits)};
        const ExplorerDrawn drawn = drawer.serve(lines);
        EXPECT_TRUE(drawn.has_value()) << failureOf(drawn);
        EXPECT_FALSE(drawn->picture->colour.has_value());
        return testing::pointsOf(drawn->picture->wireframe->list());
    };
    EXPECT_EQ(wireframeOf("75%"), coloured);
    EXPECT_NE(wireframeOf("none"), coloured);

    // A coarse picture (while dragging) drawn with limits and then without
    // is the one a drawer that never had limits draws.
    const auto coarseOf = [&](ExplorerDrawer& into, const char* limits) {
        ExplorerJob coarse = frameJob(3);
        coarse.coarseness = 2;
        coarse.colour = ColourChoice{MapMode::Lines, std::nullopt, false, *valueLimitsNamed(limits)};
        const ExplorerDrawn drawn = into.serve(coarse);
        EXPECT_TRUE(drawn.has_value()) << failureOf(drawn);
        return testing::pointsOf(drawn->picture->wireframe->list());
    };
    (void)coarseOf(drawer, "75%");
    ExplorerDrawer fresh;
    ASSERT_TRUE(fresh.serve(fieldsJob()).has_value());
    EXPECT_EQ(coarseOf(drawer, "none"), coarseOf(fresh, "none"));
}

} // namespace
} // namespace kvx
