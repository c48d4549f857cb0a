// What the Explorer's drawing thread decides: a newer request replaces a
// waiting one without losing the fields it carried, the grid is loaded
// again only for new data settings or a changed file, the mouse's view is
// drawn from the grid held exactly as the fields showing it would draw it,
// and the pictures drawn while dragging get coarser as they cost more.
#include "explorer/ExplorerDrawer.h"
#include "commands/FormCommands.h"
#include "explorer/DragSampling.h"
#include "support/Failure.h"
#include "support/ImageFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace kvx {
namespace {

using testing::pointsOf;
using testing::TempFolder;

std::string bumpFile(int nx, int ny, const std::string& tail = {})
{
    std::string text = std::to_string(nx) + " " + std::to_string(ny) + "\n";
    for (int i = 1; i <= nx; ++i) {
        for (int j = 1; j <= ny; ++j) {
            text += std::to_string(1.0 / (1 + (i - 5) * (i - 5) + (j - 4) * (j - 4))) + "\n";
        }
    }
    return text + tail;
}

bool sameView(const std::optional<ProjectionOptions>& a, const std::optional<ProjectionOptions>& b)
{
    return a.has_value() == b.has_value()
        && (!a
            || (a->azimuthal == b->azimuthal && a->elevation == b->elevation
                && a->heightFactor == b->heightFactor));
}

TEST(ExplorerJobTest, ANewerJobReplacesAWaitingOneAndKeepsTheFieldsItCarried)
{
    SilentStatus status;
    const FormModel form(status);
    const auto a = std::make_shared<ExplorerFields>(form);
    const auto b = std::make_shared<ExplorerFields>(form);
    const ProjectionOptions v1{10, 20, 3};
    const ProjectionOptions v2{30, 40, 5};
    const FrameAsk f1{"run.h5:ez[:,:,0]", FrameSourceKind::ArrayAxis, 3, false, true};
    const FrameAsk f2{"run.h5:ez[:,:,0]", FrameSourceKind::ArrayAxis, 4, false, true};
    const std::optional<FrameAsk> none;
    const struct {
        const char* name;
        ExplorerJob waiting;
        ExplorerJob newer;
        ExplorerJob expected;
    } cases[] = {
        {"the mouse's view after typed fields", {a, {}, 1, none}, {{}, v1, 4, none}, {a, v1, 4, none}},
        {"a newer view", {a, v1, 4, none}, {{}, v2, 1, none}, {a, v2, 1, none}},
        {"newer fields, which show the view", {a, v1, 4, none}, {b, {}, 2, none}, {b, {}, 2, none}},
        {"new sizes only", {a, v1, 3, f1}, {}, {a, v1, 3, f1}},
        {"new sizes after new sizes", {}, {}, {}},
        {"a view after new sizes", {}, {{}, v2, 5, none}, {{}, v2, 5, none}},
        {"a newer frame", {a, v1, 1, f1}, {{}, v1, 2, f2}, {a, v1, 2, f2}},
        {"a view keeps the frame waiting", {{}, v1, 1, f1}, {{}, v2, 1, none}, {{}, v2, 1, f1}},
        {"a frame alone draws", {}, {{}, {}, 1, f2}, {{}, {}, 1, f2}},
    };
    for (const auto& c : cases) {
        const ExplorerJob job = supersede(c.waiting, c.newer);
        EXPECT_EQ(job.fields, c.expected.fields) << c.name;
        EXPECT_TRUE(sameView(job.view, c.expected.view)) << c.name;
        EXPECT_EQ(job.coarseness, c.expected.coarseness) << c.name;
        EXPECT_EQ(job.frame, c.expected.frame) << c.name;
    }
}

class ExplorerDrawerTest : public ::testing::Test {
protected:
    ExplorerDrawerTest()
    {
        startUp(form);
        form.setText(TextField::InputFileName, folder.write("bump.dat", bumpFile(9, 7)));
        form.setText(TextField::DataY, "7");
        form.setText(TextField::DataX, "9");
    }

    ExplorerJob fieldsJob(int coarseness = 1)
    {
        return {std::make_shared<ExplorerFields>(form), std::nullopt, coarseness, std::nullopt};
    }

    TempFolder folder;
    SilentStatus status;
    FormModel form{status};
    int loads = 0;
    ExplorerDrawer drawer{[this](const OverviewRequest& fields) {
        ++loads;
        return loadExplorerData(fields);
    }};
};

TEST_F(ExplorerDrawerTest, TheMousesViewIsDrawnAsTheFieldsShowingItWouldDrawIt)
{
    form.setChecked(CheckBox::HiddenLine, true);
    const ExplorerDrawn first = drawer.serve(fieldsJob());
    ASSERT_TRUE(first.has_value()) << failureOf(first);
    EXPECT_EQ(first->picture->settings.viewing.azimuthal, 225);

    const ProjectionOptions view{205.5, 35, 12.5};
    const ExplorerDrawn turned = drawer.serve({nullptr, view, 1, std::nullopt});
    ASSERT_TRUE(turned.has_value());
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(turned->data, first->data);
    EXPECT_GT(turned->drawMilliseconds, 0);
    EXPECT_EQ(turned->picture->settings.viewing.azimuthal, 205.5);
    EXPECT_EQ(turned->picture->settings.viewing.heightFactor, 12.5);
    // The rest of the view stays as the fields last read had it.
    EXPECT_TRUE(turned->picture->settings.hiddenLine);

    // The same view typed into the fields: the same picture, from the same grid.
    form.setText(TextField::Azimuthal, "205.5");
    form.setText(TextField::Elevation, "35");
    form.setText(TextField::HeightFactor, "12.5");
    const ExplorerDrawn typed = drawer.serve(fieldsJob());
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(pointsOf(typed->picture->wireframe->list()), pointsOf(turned->picture->wireframe->list()));
    EXPECT_EQ(pointsOf(typed->picture->contourMap->list()), pointsOf(turned->picture->contourMap->list()));
    EXPECT_NE(pointsOf(typed->picture->wireframe->list()), pointsOf(first->picture->wireframe->list()));

    // Fields and a newer view in one job: the view wins.
    form.setChecked(CheckBox::HiddenLine, false);
    ExplorerJob both = fieldsJob();
    both.view = ProjectionOptions{100, 20, 1};
    const ExplorerDrawn mixed = drawer.serve(both);
    ASSERT_TRUE(mixed.has_value()) << failureOf(mixed);
    EXPECT_EQ(mixed->picture->settings.viewing.azimuthal, 100);
    EXPECT_FALSE(mixed->picture->settings.hiddenLine);
}

TEST_F(ExplorerDrawerTest, OnlyNewDataSettingsOrAChangedFileLoadAgain)
{
    ASSERT_TRUE(drawer.serve(fieldsJob()).has_value());
    form.setText(TextField::Azimuthal, "10");
    form.setChecked(CheckBox::HiddenLine, true);
    ASSERT_TRUE(drawer.serve(fieldsJob()).has_value());
    EXPECT_EQ(loads, 1);
    // The file is looked at as the job is served: written again, longer, it
    // is read again.
    const ExplorerJob job = fieldsJob();
    folder.write("bump.dat", bumpFile(9, 7, "\n\n"));
    ASSERT_TRUE(drawer.serve(job).has_value());
    EXPECT_EQ(loads, 2);
    form.setText(TextField::StepX, "2");
    const ExplorerDrawn stepped = drawer.serve(fieldsJob());
    ASSERT_TRUE(stepped.has_value()) << failureOf(stepped);
    EXPECT_EQ(loads, 3);
    EXPECT_EQ(stepped->data->grid.CountX, 5);
}

TEST_F(ExplorerDrawerTest, ARefusalHoldsForItsDataAndALoadThatThrewIsTriedAgain)
{
    const std::string good = form.text(TextField::InputFileName);
    form.setText(TextField::InputFileName, folder.file("missing.dat"));
    const ExplorerDrawn refused = drawer.serve(fieldsJob());
    EXPECT_FALSE(refused.has_value());
    EXPECT_TRUE(failureOf(refused).starts_with("Cannot open data file")) << failureOf(refused);
    // Neither the mouse nor new sizes bring a picture back; the same data is
    // not tried again.
    EXPECT_EQ(failureOf(drawer.serve({nullptr, ProjectionOptions{10, 20, 3}, 1, std::nullopt})),
        failureOf(refused));
    const ExplorerDrawn resized = drawer.serve({});
    EXPECT_FALSE(resized.has_value());
    EXPECT_TRUE(failureOf(resized).empty());
    EXPECT_EQ(failureOf(drawer.serve(fieldsJob())), failureOf(refused));
    EXPECT_EQ(loads, 1);

    int throws = 1;
    ExplorerDrawer failing([&](const OverviewRequest& fields) -> ExplorerLoad {
        ++loads;
        if (throws-- > 0) {
            throw std::bad_alloc();
        }
        return loadExplorerData(fields);
    });
    form.setText(TextField::InputFileName, good);
    EXPECT_THROW((void)failing.serve(fieldsJob()), std::bad_alloc);
    EXPECT_FALSE(failing.serve({}).has_value());
    const ExplorerDrawn again = failing.serve(fieldsJob());
    EXPECT_TRUE(again.has_value()) << failureOf(again);
    EXPECT_EQ(loads, 3);
}

TEST_F(ExplorerDrawerTest, ACoarseViewKeepsTheFullScaleAndNewSizesShowTheLastPicture)
{
    form.setText(TextField::InputFileName, folder.write("big.dat", bumpFile(41, 33)));
    form.setText(TextField::DataY, "33");
    form.setText(TextField::DataX, "41");
    const ExplorerDrawn full = drawer.serve(fieldsJob());
    ASSERT_TRUE(full.has_value()) << failureOf(full);
    const ProjectionOptions view{200, 30, 10};
    const ExplorerDrawn rough = drawer.serve({nullptr, view, 4, std::nullopt});
    ASSERT_TRUE(rough.has_value()) << failureOf(rough);
    EXPECT_EQ(rough->picture->coarseness, 4);
    EXPECT_EQ(
        rough->picture->wireframe->list().coordinates(), full->picture->wireframe->list().coordinates());
    EXPECT_LT(
        rough->picture->wireframe->list().lineCount() * 8, full->picture->wireframe->list().lineCount());

    const ExplorerDrawn resized = drawer.serve({});
    EXPECT_TRUE(resized.has_value());
    EXPECT_EQ(resized->picture, rough->picture);
    EXPECT_EQ(resized->drawMilliseconds, 0);
    // Let go: the same view from every point.
    const ExplorerDrawn settled = drawer.serve({nullptr, view, 1, std::nullopt});
    ASSERT_TRUE(settled.has_value()) << failureOf(settled);
    EXPECT_EQ(settled->picture->coarseness, 1);
    EXPECT_EQ(settled->picture->settings.viewing.azimuthal, 200);
    EXPECT_GT(settled->picture->wireframe->list().lineCount(), rough->picture->wireframe->list().lineCount());
    EXPECT_EQ(loads, 1);
}

TEST(DragSamplingTest, PicturesGetCoarserAsTheyCostMore)
{
    DragSampling sampling;
    EXPECT_EQ(sampling.every(), 1);
    const struct {
        int coarseness;
        double drawMilliseconds;
        bool newData;
        int every;
    } steps[] = {
        {1, 0, true, 1}, // drawn again at a new size: nothing learnt
        {1, 100, true, 2}, // four frames' time: half as many points each way
        {2, 400, false, 8},
        {2, 10, false, 2}, // cheap now, but never full while dragging
        {1, 10000, false, 2}, // a full picture of the same grid does not say
        {1, 1e9, true, DragSampling::kCoarsestEvery}, // a new grid does
        {1, 1, true, 1},
    };
    for (const auto& step : steps) {
        sampling.learn(step.coarseness, step.drawMilliseconds, 0, step.newData);
        EXPECT_EQ(sampling.every(), step.every) << step.drawMilliseconds;
    }
    // Rendering counts too, against the budget set.
    sampling.setFrameBudget(1);
    sampling.learn(1, 2, 7, true);
    EXPECT_EQ(sampling.every(), 3);
}

} // namespace
} // namespace kvx
