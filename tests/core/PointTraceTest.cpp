// A pinned point's value over the frames: the values each frame shows at
// the point, on the series' scale, against the frame or its phase; what
// stops a trace; and its CSV table.
#include "explorer/PointTrace.h"
#include "commands/FormCommands.h"
#include "form/FormModel.h"
#include "frames/FramePlan.h"
#include "model/StatusReporter.h"
#include "overview/FormRequest.h"
#include "support/Failure.h"
#include "support/Hdf5Files.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kvx {
namespace {

using testing::TempFolder;

// A 5 × 4 grid of 4 frames, value i + 10 j + 100 k at frame k; and the
// same shape complex, Re = i, Im = j. Not normalized unless a test says so.
class PointTraceTest : public ::testing::Test {
protected:
    // Fills both datasets, writes them into one HDF5 file and points the form at frame 0's slice
    // of "ez" on a 5 × 4 grid.
    PointTraceTest()
    {
        std::vector<double> real;
        std::vector<double> complexReal;
        std::vector<double> complexImaginary;
        for (int i = 1; i <= 5; ++i) {
            for (int j = 1; j <= 4; ++j) {
                // k varies fastest, so consecutive values run along the last of the three
                // dimensions listed as {5, 4, 4}.
                for (int k = 0; k < 4; ++k) {
                    real.push_back(i + 10.0 * j + 100.0 * k);
                }
                complexReal.push_back(i);
                complexImaginary.push_back(j);
            }
        }
        // "ez" has no imaginary part; "ec" has one entry of Im for each entry of Re.
        EXPECT_TRUE(testing::writeHdf5File(
            h5, {{"ez", {5, 4, 4}, real, {}}, {"ec", {5, 4}, complexReal, complexImaginary}}));
        startUp(form);
        form.setText(TextField::DataX, "5");
        form.setText(TextField::DataY, "4");
        // Only frame 0's slice is named; the other frames come from the plan, which labels them
        // "ez[:,:,k]".
        form.setText(TextField::InputFileName, h5 + ":ez[:,:,0]");
        form.setChecked(CheckBox::Normalization, false);
    }

    // Builds a one-frame draw-only request from the form, expands it into a frame plan by `choice`
    // and traces `point` through it. The progress callback keeps only the latest `done` count, so
    // after a successful trace that count must equal the number of samples.
    [[nodiscard]] Result<PointTrace> trace(
        const FrameChoice& choice, GridPoint point, const std::atomic<bool>* interrupted = nullptr)
    {
        const RequestOutcome oneFrame = overviewRequest(form, OverviewMode::OverviewDrawOnly);
        EXPECT_TRUE(oneFrame.has_value()) << failureOf(oneFrame);
        Result<std::unique_ptr<FramePlan>> plan = framePlan(*oneFrame, choice);
        EXPECT_TRUE(plan.has_value()) << failureOf(plan);
        // Stays 0 if the callback never runs, and it is compared only when the trace succeeds.
        std::uint64_t told = 0;
        Result<PointTrace> traced = tracePoint(
            **plan, point, oneFrame->view.axes, [&told](std::uint64_t done, std::uint64_t) { told = done; },
            interrupted);
        if (traced) {
            EXPECT_EQ(told, traced->samples.size()) << "progress is told after every frame";
        }
        return traced;
    }

    // The range "all" selects every frame the plan can find.
    static FrameChoice allFrames()
    {
        FrameChoice choice;
        choice.range = "all";
        return choice;
    }

    TempFolder folder;
    std::string h5 = folder.file("run.h5");
    SilentStatus status;
    FormModel form{status};
};

std::vector<double> valuesOf(const PointTrace& trace)
{
    std::vector<double> values;
    for (const TraceSample& sample : trace.samples) {
        values.push_back(sample.value);
    }
    return values;
}

TEST_F(PointTraceTest, EachFramesValueAtThePinAsItsPictureShowsIt)
{
    // At i 3, j 2 the value is 3 + 10 × 2 + 100 k, so 23 at frame 0 and 323 at frame 3.
    const Result<PointTrace> plain = trace(allFrames(), {3, 2});
    ASSERT_TRUE(plain.has_value()) << failureOf(plain);
    EXPECT_EQ(valuesOf(*plain), (std::vector<double>{23, 123, 223, 323}));
    EXPECT_EQ(plain->samples[2].number, 2U);
    EXPECT_EQ(plain->samples[2].along, 2.0);
    EXPECT_EQ(plain->samples[2].label, "ez[:,:,2]");
    EXPECT_EQ(plain->alongTitle, "frame");
    EXPECT_EQ(plain->valueTitle, "Real value");
    // The point text gives x 2, y 1 for i 3, j 2, one less than the indices on this grid of step
    // 1.
    EXPECT_EQ(plain->pointText, "at i 3, j 2 (x 2, y 1)");

    // Normalized on the series' scale: the largest value of all frames,
    // 5 + 40 + 300 in the last.
    form.setChecked(CheckBox::Normalization, true);
    const Result<PointTrace> normalized = trace(allFrames(), {3, 2});
    ASSERT_TRUE(normalized.has_value()) << failureOf(normalized);
    const std::vector<double> values = valuesOf(*normalized);
    ASSERT_EQ(values.size(), 4U);
    for (std::size_t k = 0; k < values.size(); ++k) {
        // Frame 1, for example, gives 123 / 345 ≈ 0.3565.
        EXPECT_NEAR(values[k], (23.0 + 100.0 * static_cast<double>(k)) / 345.0, 1e-12) << "frame " << k;
    }
    EXPECT_EQ(normalized->valueTitle, "Real value, normalized");
}

TEST_F(PointTraceTest, PhasesArePlacedByTheirAngle)
{
    // Switches to the complex dataset and shows its real part; the choice sets only a phase count,
    // with no range.
    form.setText(TextField::InputFileName, h5 + ":ec");
    form.select(OptionButton::RealPart);
    FrameChoice choice;
    choice.phases = 4;
    // At i 2, j 3 the stored value is E = 2 + 3i.
    const Result<PointTrace> traced = trace(choice, {2, 3});
    ASSERT_TRUE(traced.has_value()) << failureOf(traced);
    EXPECT_EQ(traced->alongTitle, "phase (°)");
    ASSERT_EQ(traced->samples.size(), 4U);
    // Re(E·e^{−iφ}) = Re E·cos φ + Im E·sin φ with E = 2 + 3i.
    const double expected[] = {2, 3, -2, -3};
    for (std::size_t k = 0; k < 4; ++k) {
        // Four phases are spaced 360 / 4 = 90° apart, starting at 0°.
        EXPECT_DOUBLE_EQ(traced->samples[k].along, 90.0 * static_cast<double>(k));
        EXPECT_NEAR(traced->samples[k].value, expected[k], 1e-12) << "phase " << k;
    }
}

TEST_F(PointTraceTest, APointOffTheGridOrAnInterruptionKeepsNoTrace)
{
    // i 6 lies past the 5 columns; the message names frame 0, so the trace stops at the first
    // frame it checks.
    const Result<PointTrace> outside = trace(allFrames(), {6, 1});
    ASSERT_FALSE(outside.has_value());
    EXPECT_EQ(outside.error(), "Frame 0 has no point i 6, j 1: its grid has 5 x 4 points");

    // The flag is raised before the trace starts.
    const std::atomic<bool> interrupted{true};
    const Result<PointTrace> stopped = trace(allFrames(), {1, 1}, &interrupted);
    ASSERT_FALSE(stopped.has_value());
    // Whatever the interruption reports, its message fits on one line.
    EXPECT_EQ(stopped.error().find('\n'), std::string::npos);
}

TEST(PointTraceCsvTest, OneLineAFrameWithLabelsQuotedWhereTheyNeedIt)
{
    PointTrace trace;
    // The second label holds quotes and a comma, so in CSV it must be quoted and its inner quotes
    // doubled.
    trace.samples = {{7, "ez[:,:,7]", 7, 0.25}, {8, "run \"b\", 8", 8, -1e-20}};
    // Every label is quoted, needed or not, while numbers are printed short: 0.25 and -1e-20.
    EXPECT_EQ(traceCsv(trace),
        "frame,label,value\n"
        "7,\"ez[:,:,7]\",0.25\n"
        "8,\"run \"\"b\"\", 8\",-1e-20\n");

    TempFolder folder;
    const std::string path = folder.file("trace.csv");
    ASSERT_TRUE(saveTraceCsv(trace, path).has_value());
    EXPECT_EQ(TempFolder::read(path), traceCsv(trace));
    // A file inside a subfolder that does not exist cannot be saved; the folder is not created.
    EXPECT_FALSE(saveTraceCsv(trace, folder.file("missing/trace.csv")).has_value());

    // The plot keeps one point per sample, and even the tiny value −1e-20 comes through unchanged.
    const LineProfile plot = tracePlot(trace);
    ASSERT_EQ(plot.samples.size(), 2U);
    EXPECT_EQ(plot.samples[1].distance, 8.0);
    EXPECT_EQ(plot.samples[1].value, -1e-20);
}

} // namespace
} // namespace kvx
