// Each frame's Overview as the batch tool runs it: the files told in order
// as they are written, the windows handed on for their images, the
// profile, and the first failure stopping the run.
#include "frames/FrameRun.h"
#include "commands/FormCommands.h"
#include "figures/ListedFigureWindows.h"
#include "form/FormModel.h"
#include "model/StatusReporter.h"
#include "overview/FormRequest.h"
#include "support/Failure.h"
#include "support/Hdf5Files.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvx {
namespace {

using testing::TempFolder;

// What the run told its steps, one line each.
class RecordingSteps : public FrameSteps {
public:
    void written(const std::string& path) override
    {
        events.push_back("written " + std::filesystem::path(path).filename().string());
    }
    Result<void> drawn(ListedFigureWindows& windows, std::uint64_t number) override
    {
        events.push_back("drawn " + std::to_string(number) + (windows.anyShown() ? "" : " (none shown)"));
        if (failAt == number) {
            return failure("cannot save frame " + std::to_string(number));
        }
        return {};
    }
    std::string profilePath(std::uint64_t number) override
    {
        return folder + "/row-" + std::to_string(number) + ".csv";
    }
    void framesDone(std::uint64_t done, std::uint64_t count) override
    {
        events.push_back(std::to_string(done) + " of " + std::to_string(count));
    }

    std::string folder;
    std::optional<std::uint64_t> failAt;
    std::vector<std::string> events;
};

class FrameRunTest : public ::testing::Test {
protected:
    FrameRunTest()
    {
        // ez[i, j, t]: a bump of height t + 1.
        std::vector<double> values;
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 4; ++j) {
                for (int t = 0; t < 3; ++t) {
                    values.push_back((t + 1) * std::exp(-((i - 2) * (i - 2) + (j - 1.5) * (j - 1.5))));
                }
            }
        }
        EXPECT_TRUE(testing::writeHdf5File(folder.file("run.h5"), {{"ez", {5, 4, 3}, values, {}}}));
        std::filesystem::create_directory(folder.path() / "out");
        startUp(form);
        form.setText(TextField::InputFileName, folder.file("run.h5") + ":ez[:,:,0]");
        form.setText(TextField::DataX, "5");
        form.setText(TextField::DataY, "4");
        form.setText(TextField::OutputFileName, folder.file("out/ez"));
        form.select(OptionButton::RealValue);
        form.select(OptionButton::OneFigure);
        form.setChecked(CheckBox::Normalization, false);
        form.setChecked(CheckBox::DBTransformation, false);
        steps.folder = folder.file("out");
    }

    // The frames 1 and 2 of the axis, with or without plot files.
    std::unique_ptr<FramePlan> plan(OverviewMode mode)
    {
        form.setChecked(CheckBox::Write, true);
        const RequestOutcome request = overviewRequest(form, mode);
        EXPECT_TRUE(request.has_value()) << failureOf(request);
        FrameChoice frames;
        frames.range = "1:3";
        Result<std::unique_ptr<FramePlan>> planned = framePlan(*request, frames);
        EXPECT_TRUE(planned.has_value()) << failureOf(planned);
        return std::move(*planned);
    }

    TempFolder folder;
    SilentStatus status;
    FormModel form{status};
    RecordingSteps steps;
};

TEST_F(FrameRunTest, EachFrameTellsItsFilesThenItsWindowsThenItsProfile)
{
    const Result<ProfileAsk> profile = profileAsk({0, 1, 4, 1}, form);
    ASSERT_TRUE(profile.has_value()) << failureOf(profile);
    const Result<void> run
        = runFrameOverviews(*plan(OverviewMode::OverviewWithOutput), {true, true, *profile}, steps);
    ASSERT_TRUE(run.has_value()) << failureOf(run);
    EXPECT_EQ(steps.events,
        (std::vector<std::string>{"written ez-0001.xyb", "written ez-0001.qvb", "drawn 1",
            "written row-1.csv", "1 of 2", "written ez-0002.xyb", "written ez-0002.qvb", "drawn 2",
            "written row-2.csv", "2 of 2"}));
    // Each frame's profile is of its own data: the bump's height grows.
    EXPECT_NE(TempFolder::read(folder.file("out/row-1.csv")), TempFolder::read(folder.file("out/row-2.csv")));

    // Without the Overview only the profiles are written.
    steps.events.clear();
    ASSERT_TRUE(runFrameOverviews(*plan(OverviewMode::OverviewWithOutput), {false, false, *profile}, steps));
    EXPECT_EQ(steps.events,
        (std::vector<std::string>{"written row-1.csv", "1 of 2", "written row-2.csv", "2 of 2"}));
}

TEST_F(FrameRunTest, TheFirstFailureStopsTheRun)
{
    steps.failAt = 1;
    const Result<void> run
        = runFrameOverviews(*plan(OverviewMode::OverviewDrawOnly), {true, true, {}}, steps);
    EXPECT_EQ(failureOf(run), "cannot save frame 1");
    EXPECT_EQ(steps.events, (std::vector<std::string>{"drawn 1"}));

    // A profile that misses the grid stops the run after the frame's Overview.
    steps.failAt.reset();
    steps.events.clear();
    const Result<ProfileAsk> outside = profileAsk({10, 10, 20, 20}, form);
    ASSERT_TRUE(outside.has_value());
    const Result<void> missed
        = runFrameOverviews(*plan(OverviewMode::OverviewDrawOnly), {true, false, *outside}, steps);
    EXPECT_FALSE(missed.has_value());
    EXPECT_EQ(steps.events, (std::vector<std::string>{"drawn 1"}));
}

// The Overview runs for its plot files or images, or when nothing else is asked.
TEST(FrameRunRule, TheOverviewRunsWhenItsOutputIsWantedOrNothingElseIs)
{
    OverviewRequest writes;
    writes.writes = true;
    const OverviewRequest drawsOnly;
    EXPECT_TRUE(overviewWanted(drawsOnly, false, false));
    EXPECT_FALSE(overviewWanted(drawsOnly, false, true));
    EXPECT_TRUE(overviewWanted(drawsOnly, true, true));
    EXPECT_TRUE(overviewWanted(writes, false, true));
}

} // namespace
} // namespace kvx
