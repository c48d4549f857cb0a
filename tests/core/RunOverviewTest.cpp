// The Overview run of a request made of the fields, over recording figure
// windows: which figures, which files in which order, what the run gives
// back, and what a failure leaves alone.
#include "overview/RunOverview.h"

#include "commands/Commands.h"
#include "commands/FormCommands.h"
#include "contour/DrawContourMap.h"
#include "form/FormModel.h"
#include "model/StatusReporter.h"
#include "overview/FigureTargets.h"
#include "overview/FormRequest.h"
#include "overview/GridLoading.h"
#include "support/RecordingFigures.h"
#include "support/TempFolder.h"
#include "view3d/GridProjection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace kvx {
namespace {

using testing::TempFolder;

// Records each busy change in order, so one run should leave {true, false}.
class CountingBusy : public BusyIndicator {
public:
    void setBusy(bool busy) override { changes.push_back(busy); }
    std::vector<bool> changes;
};

// A smooth bump with a dip, real values, nx x ny points.
std::string bumpFile(int nx, int ny)
{
    std::string text = std::to_string(nx) + " " + std::to_string(ny) + "\n";
    for (int i = 1; i <= nx; ++i) {
        for (int j = 1; j <= ny; ++j) {
            // std::max(…, 1) keeps a one-point axis from dividing by zero; otherwise x and y run
            // from −0.5 to 0.5.
            const double x = (i - 1.0) / std::max(nx - 1, 1) - 0.5;
            const double y = (j - 1.0) / std::max(ny - 1, 1) - 0.5;
            text += std::to_string(
                        std::exp(-8 * (x * x + y * y)) - 0.3 * std::exp(-20 * (x - 0.3) * (x - 0.3)))
                + "\n";
        }
    }
    return text;
}

class RunOverviewTest : public ::testing::Test {
protected:
    // Each run starts from the start-up form on a 9 × 7 bump, with outputs named "out" plus an
    // extension in the temporary folder.
    RunOverviewTest()
    {
        startUp(form);
        useGrid(9, 7);
        form.setText(TextField::OutputFileName, folder.file("out"));
    }

    void useGrid(int nx, int ny)
    {
        // Rewrites bump.dat in place, so a later call replaces the earlier data.
        form.setText(TextField::InputFileName, folder.write("bump.dat", bumpFile(nx, ny)));
        form.setText(TextField::DataY, std::to_string(ny));
        form.setText(TextField::DataX, std::to_string(nx));
    }

    // The run of the request the fields make now, kept in `asked`.
    OverviewOutcome run(OverviewMode mode = OverviewMode::OverviewWithOutput)
    {
        // The request is kept so tests can reload its grid. A refused request becomes an outcome
        // that carries only its message.
        asked = overviewRequest(form, mode);
        if (!asked.has_value()) {
            OverviewOutcome refused;
            refused.message = asked.error();
            return refused;
        }
        return RunOverview(*asked, windows, &busy);
    }

    std::size_t lineCount(const RecordingSurface* surface) const
    {
        // A window that was never drawn has no surface, which counts as zero lines.
        return surface != nullptr ? surface->lines().size() : 0;
    }

    std::string outputs() const
    {
        std::string names;
        // Checks the extensions in this fixed order, each followed by a space.
        for (const char* extension : {".xyb", ".qvb", ".xyc", ".qvc", ".xya", ".qva", ".xy"}) {
            if (std::filesystem::exists(folder.file(std::string("out") + extension))) {
                names += std::string(extension) + " ";
            }
        }
        return names;
    }

    TempFolder folder;
    SilentStatus status;
    FormModel form{status};
    RequestOutcome asked;
    RecordingWindows windows;
    CountingBusy busy;
};

TEST_F(RunOverviewTest, TwoFiguresWithWriteGiveContourThenWireframeFiles)
{
    form.setChecked(CheckBox::Write, true);
    // The start-up layout is two figures, which writes the contour pair (.xyc, .qvc) before the
    // wireframe pair (.xya, .qva).
    const OverviewOutcome outcome = run();
    ASSERT_TRUE(outcome.ok) << outcome.message;
    const std::vector<std::string> expected{
        folder.file("out.xyc"), folder.file("out.qvc"), folder.file("out.xya"), folder.file("out.qva")};
    EXPECT_EQ(outcome.writtenFiles, expected);
    EXPECT_EQ(outputs(), ".xyc .qvc .xya .qva ");
    EXPECT_EQ(outcome.message,
        "Wrote 4 files: " + expected[0] + ", " + expected[1] + ", " + expected[2] + ", " + expected[3]);
    EXPECT_EQ(windows.shown(), std::vector{FigureWindow::DoubleFigs});
    EXPECT_GT(lineCount(windows.recorded(FigureWindow::DoubleFigs, 1)), 0u);
    EXPECT_GT(lineCount(windows.recorded(FigureWindow::DoubleFigs, 2)), 4u);
    EXPECT_EQ(busy.changes, (std::vector{true, false}));
    // The listing shows exactly these files, so no temporary file remains.
    EXPECT_EQ(folder.listing(), "bump.dat out.qva out.qvc out.xya out.xyc ") << "no file is left open";

    const std::string xya = TempFolder::read(folder.file("out.xya"));
    // 29 characters of coordinates, then two empty lines where the legends go: 29 + 6 = 35
    // characters.
    EXPECT_EQ(xya.substr(0, 35), "xmin=-7,xmax=7,ymin=-7,ymax=7\r\n\r\n\r\n");
    // 9 x 6 + 7 x 8 segments, three lines each.
    ASSERT_EQ(outcome.lineCounts.size(), 2u);
    // A 9 × 7 grid has 9 columns of 6 segments and 7 rows of 8 segments, so 110 segments and 330
    // lines.
    EXPECT_EQ(outcome.lineCounts[1], 3 * (9 * 6 + 7 * 8));
    EXPECT_GT(outcome.lineCounts[0], 0);
    // The wireframe's parameter file names its plot data file.
    EXPECT_NE(TempFolder::read(folder.file("out.qva")).find(folder.file("out.xya")), std::string::npos);
}

TEST_F(RunOverviewTest, OneFigureWritesBothMapsIntoOneFile)
{
    form.setChecked(CheckBox::Write, true);
    form.select(OptionButton::OneFigure);
    const OverviewOutcome outcome = run();
    ASSERT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(outputs(), ".xyb .qvb ");
    EXPECT_EQ(windows.shown(), std::vector{FigureWindow::SingleFig});
    const std::string xyb = TempFolder::read(folder.file("out.xyb"));
    std::size_t lines = 0;
    // Counts CRLF line ends. The file holds three header lines plus the lines the run reports.
    for (std::size_t at = xyb.find("\r\n"); at != std::string::npos; at = xyb.find("\r\n", at + 2)) {
        ++lines;
    }
    ASSERT_EQ(outcome.lineCounts.size(), 1u);
    EXPECT_EQ(static_cast<std::int64_t>(lines), 3 + outcome.lineCounts[0]);
    // The combined file carries both maps, so it has more than the wireframe's 330 lines plus 12.
    EXPECT_GT(outcome.lineCounts[0], 3 * (9 * 6 + 7 * 8 + 4));
}

TEST_F(RunOverviewTest, ContourViewFromTheButtonWritesOnlyTheMapWithLegends)
{
    form.setChecked(CheckBox::Write, true);
    form.select(OptionButton::Contour2D);
    // A full-width Ｘ is given, and the plot data file must hold the plain "X".
    form.setText(TextField::LegendX, "Ｘ (mm)");
    form.setText(TextField::LegendY, "y");
    const OverviewOutcome outcome = run();
    ASSERT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(outputs(), ".qvc .xy ");
    // With the 2D contour option only picture 2 is drawn.
    EXPECT_EQ(lineCount(windows.recorded(FigureWindow::DoubleFigs, 1)), 0u) << "the left surface stays empty";
    const std::string xy = TempFolder::read(folder.file("out.xy"));
    EXPECT_EQ(xy.substr(0, xy.find("\r\n", 40) + 2), "xmin=-7,xmax=7,ymin=-7,ymax=7\r\nX (mm)\r\ny\r\n");
    // The plotter parameter file takes the legends as saved (none before a
    // Save), never the narrow ones of the plot data file.
    const std::string qvc = TempFolder::read(folder.file("out.qvc"));
    EXPECT_EQ(qvc.find("X (mm)"), std::string::npos);
}

TEST_F(RunOverviewTest, DrawOnlyAndSixFiguresWriteNothing)
{
    form.setChecked(CheckBox::Write, true);
    form.select(OptionButton::Contour2D);
    // Draw-only mode writes nothing, yet with Write checked and Contour2D selected it still draws
    // the wireframe on picture 1.
    ASSERT_TRUE(run(OverviewMode::OverviewDrawOnly).ok);
    EXPECT_GT(lineCount(windows.recorded(FigureWindow::DoubleFigs, 1)), 0u)
        << "draw-only keeps the wireframe";
    form.select(OptionButton::View3D);
    form.select(OptionButton::OneFigure);
    ASSERT_TRUE(run(OverviewMode::OverviewDrawOnly).ok);
    form.select(OptionButton::SixFigures);
    // Six figures in output mode still write no file and report an empty message.
    const OverviewOutcome six = run();
    ASSERT_TRUE(six.ok);
    EXPECT_EQ(six.message, "");
    EXPECT_EQ(outputs(), "");
    EXPECT_EQ(folder.listing(), "bump.dat ");
    for (int picture = 1; picture <= 6; ++picture) {
        EXPECT_GT(lineCount(windows.recorded(FigureWindow::SixFigs, picture)), 0u) << picture;
    }
}

// Windows that note the height factor the form holds whenever a figure
// asks for its surface, that is while the run draws.
class HeightFactorSpy : public RecordingWindows {
public:
    explicit HeightFactorSpy(const FormModel& form)
        : m_form(form)
    {
    }
    // Notes the height factor at each surface request, that is during drawing, before handing back
    // the recorded surface.
    FigureSurface& surface(FigureWindow window, int picture) override
    {
        seen.push_back(m_form.parameters().HeightFactor);
        return RecordingWindows::surface(window, picture);
    }
    std::vector<double> seen;

private:
    const FormModel& m_form;
};

TEST_F(RunOverviewTest, SixFiguresScaleTheirSpacingsAndNeverTouchTheForm)
{
    form.select(OptionButton::SixFigures);
    form.setChecked(CheckBox::DBTransformation, true);
    form.setText(TextField::LowerCutoff, "-40");
    form.setText(TextField::Contour, "5");
    HeightFactorSpy spy(form);
    // Runs the command on the form itself, which must not change the form's parameters while
    // drawing.
    ASSERT_TRUE(OverviewCommand(OverviewMode::OverviewWithOutput, form, spy, nullptr).ok);
    ASSERT_FALSE(spy.seen.empty());
    for (const double heightFactor : spy.seen) {
        // The form keeps its Height Factor of 10 while the figures draw with their own scaled
        // heights.
        EXPECT_EQ(heightFactor, 10.0) << "the scaled heights are the figures' own";
    }
    const ParameterSet after = form.parameters();
    ASSERT_TRUE(OverviewCommand(OverviewMode::OverviewWithOutput, form, spy, nullptr).ok);
    // A second run must leave every parameter as the first one did.
    EXPECT_TRUE(form.parameters() == after);

    // The map a run drew on a picture, against the map at a given spacing
    // drawn from the same request's grid and view.
    const auto expectSpacing
        = [this](RecordingWindows& drawn, LayoutFigure at, FigureWindow window, int picture, double spacing) {
              const RequestOutcome same = overviewRequest(form, OverviewMode::OverviewWithOutput);
              ASSERT_TRUE(same.has_value());
              const Result<ValueGrid> loaded = loadGrid(same->data);
              ASSERT_TRUE(loaded.has_value());
              RecordingWindows alone;
              ContourMapOptions options = contourMapOptions(at, alone, *loaded, nullptr);
              options.spacing = spacing;
              DrawContourMap(options, *loaded, startProjection(*loaded, same->view));
              EXPECT_EQ(drawn.recorded(window, picture)->lines(), alone.recorded(window, picture)->lines())
                  << "spacing " << spacing;
          };
    // 5 / 40 with both transformations, 5 with neither; the six-figure maps
    // take it once, twice and four times.
    for (int figure = 4; figure <= 6; ++figure) {
        expectSpacing(spy, {Layout::SixFigures, figure}, FigureWindow::SixFigs, figure,
            0.125 * std::pow(2, figure - 4));
    }
    // With decibels only, figure 6 takes 5 × 4 = 20. Two figures take 5 plainly and 5 / 40 = 0.125
    // once normalized again.
    form.setChecked(CheckBox::Normalization, false);
    ASSERT_TRUE(run().ok);
    expectSpacing(windows, {Layout::SixFigures, 6}, FigureWindow::SixFigs, 6, 20);
    form.select(OptionButton::TwoFigures);
    ASSERT_TRUE(run().ok);
    expectSpacing(windows, {Layout::TwoFigures}, FigureWindow::DoubleFigs, 2, 5);
    form.setChecked(CheckBox::Normalization, true);
    ASSERT_TRUE(run().ok);
    expectSpacing(windows, {Layout::TwoFigures}, FigureWindow::DoubleFigs, 2, 0.125);
}

TEST_F(RunOverviewTest, RescalesForDataXAbove64AndFitsWiderGridsForTheirDrawingOnly)
{
    const UserCoordinates wide{-100, -100, 100, 100};
    const UserCoordinates standard{-50, -50, 50, 50};
    // A grid wider than 128 gets 100 times its extent over 67, the extent at 128.
    const double e1001 = 100 * (503 / 67.0);
    const struct {
        int dataX;
        UserCoordinates expected;
    } cases[]
        = {{64, standard}, {65, wide}, {128, wide}, {129, wide}, {1001, {-e1001, -e1001, e1001, e1001}}};
    for (const auto& c : cases) {
        // Closing the window makes each case draw into a newly created one.
        windows.close(FigureWindow::DoubleFigs);
        useGrid(c.dataX, 3);
        ASSERT_TRUE(run().ok);
        EXPECT_EQ(windows.recorded(FigureWindow::DoubleFigs, 2)->coordinates(), c.expected) << c.dataX;
    }
    // The classic system stays for later runs until the window is created
    // anew; a fitted one is for its own drawing only.
    useGrid(100, 3);
    ASSERT_TRUE(run().ok);
    useGrid(50, 3);
    ASSERT_TRUE(run().ok);
    // The wide system from 100 columns stays after a 50-column run in the same window.
    EXPECT_EQ(windows.recorded(FigureWindow::DoubleFigs, 1)->coordinates(), wide) << "kept for later runs";
    useGrid(1001, 3);
    ASSERT_TRUE(run().ok);
    useGrid(50, 3);
    ASSERT_TRUE(run().ok);
    EXPECT_EQ(windows.recorded(FigureWindow::DoubleFigs, 1)->coordinates(), wide) << "after a fitted drawing";
    windows.close(FigureWindow::DoubleFigs);
    ASSERT_TRUE(run().ok);
    // Once the window is created anew, 50 columns get the standard ±50 again.
    EXPECT_EQ(windows.recorded(FigureWindow::DoubleFigs, 1)->coordinates(), standard);
}

// Every line of every figure falls inside its surface, whatever the grid's
// width (heights of five and ten times the Height Factor may rise above
// it); and a wide square grid fills its surface as a square of 128 does.
TEST_F(RunOverviewTest, EveryFigureFitsItsSurface)
{
    const struct {
        int nx;
        int ny;
    } grids[] = {{9, 7}, {64, 64}, {128, 128}, {129, 100}, {200, 160}, {301, 301}};
    const struct {
        OptionButton option;
        FigureWindow window;
    } layouts[] = {{OptionButton::OneFigure, FigureWindow::SingleFig},
        {OptionButton::TwoFigures, FigureWindow::DoubleFigs},
        {OptionButton::SixFigures, FigureWindow::SixFigs}};
    // The widest line of the wireframe as a fraction of the surface's half width.
    const auto wireframeFill = [&](FigureWindow window) {
        const RecordingSurface& surface = *windows.recorded(window, 1);
        double widest = 0;
        for (const RecordedLine& line : surface.lines()) {
            widest = std::max({widest, std::abs(double{line.xa}), std::abs(double{line.xb})});
        }
        return widest / surface.coordinates().x2;
    };
    double fillAt128 = 0;
    for (const auto& grid : grids) {
        useGrid(grid.nx, grid.ny);
        for (const auto& layout : layouts) {
            form.select(layout.option);
            ASSERT_TRUE(run().ok);
            for (int picture = 1; picture <= pictureCount(layout.window); ++picture) {
                const RecordingSurface& surface = *windows.recorded(layout.window, picture);
                const UserCoordinates& c = surface.coordinates();
                // Pictures 2 and 3 of six figures may rise above the surface, so only their x is
                // checked.
                const bool raised = layout.window == FigureWindow::SixFigs && (picture == 2 || picture == 3);
                ASSERT_FALSE(surface.lines().empty());
                for (const RecordedLine& line : surface.lines()) {
                    for (const auto& [x, y] : {std::pair{line.xa, line.ya}, std::pair{line.xb, line.yb}}) {
                        ASSERT_TRUE(x >= c.x1 && x <= c.x2 && (raised || (y >= c.y1 && y <= c.y2)))
                            << grid.nx << " x " << grid.ny << ", picture " << picture << " of window "
                            << static_cast<int>(layout.window) << ": (" << x << ", " << y << ")";
                    }
                }
            }
            if (layout.window != FigureWindow::DoubleFigs) {
                continue;
            }
            const double fill = wireframeFill(layout.window);
            // The grids are listed by width, so 128 × 128 is measured before the wider square 301
            // × 301; 200 × 160 is not square and is skipped.
            if (grid.nx == 128) {
                fillAt128 = fill;
            } else if (grid.nx > 128 && grid.nx == grid.ny) {
                EXPECT_NEAR(fill, fillAt128, 0.05) << grid.nx << " x " << grid.ny;
            }
        }
    }
}

TEST_F(RunOverviewTest, RemaindersTakeTheDividendsSign)
{
    // Traced: (11 − 1) mod 3 = 1, then (10 − 1) mod 3 = 0, and with Step Y 2, (4 − 1) mod 2 = 1.
    useGrid(11, 4);
    form.setText(TextField::StepX, "3");
    ASSERT_TRUE(run().ok);
    const auto remainders = [&] {
        // Reloads the grid of the request `run` kept.
        const Result<ValueGrid> loaded = loadGrid(asked->data);
        return std::pair{loaded->RemainderX, loaded->RemainderY};
    };
    EXPECT_EQ(remainders().first, 1);
    useGrid(10, 4);
    ASSERT_TRUE(run().ok);
    EXPECT_EQ(remainders().first, 0);
    form.setText(TextField::StepY, "1.5"); // rounds to 2
    ASSERT_TRUE(run().ok);
    EXPECT_EQ(remainders().second, 1);
}

TEST_F(RunOverviewTest, WithoutADrawingOptionOnlyTheLabelsOfNewWindowsChange)
{
    // With no layout selected nothing is shown or drawn, yet new windows still get the run's
    // labels and maxima.
    form.deselect(OptionButton::TwoFigures);
    const OverviewOutcome outcome = run();
    ASSERT_TRUE(outcome.ok);
    EXPECT_TRUE(windows.shown().empty());
    EXPECT_EQ(windows.recorded(FigureWindow::DoubleFigs, 1)->lines().size(), 0u);
    EXPECT_EQ(windows.label(FigureWindow::SingleFig, "Label1"), form.text(TextField::InputFileName));
    EXPECT_EQ(windows.label(FigureWindow::SingleFig, "Label7"), "1");
    EXPECT_EQ(windows.label(FigureWindow::DoubleFigs, "Label2"), std::to_string(outcome.maxI));
    EXPECT_EQ(windows.label(FigureWindow::DoubleFigs, "Label3"), std::to_string(outcome.maxJ));
    EXPECT_EQ(outcome.maxValue, 1.0);
    EXPECT_FALSE(windows.exists(FigureWindow::SixFigs));

    // The windows are there now: another file's run that draws none of
    // them leaves their labels with their figures.
    const std::string first = form.text(TextField::InputFileName);
    // A second file run that draws nothing leaves the labels of the existing windows as they were.
    form.setText(TextField::InputFileName, folder.write("other.dat", bumpFile(9, 7)));
    ASSERT_TRUE(run().ok);
    EXPECT_EQ(windows.label(FigureWindow::SingleFig, "Label1"), first);
    EXPECT_EQ(windows.label(FigureWindow::DoubleFigs, "Label1"), first);
}

// A window keeps the labels of the figures it shows: after two figures of
// one file and six of another, the two-figure window still names the first.
TEST_F(RunOverviewTest, ARunLabelsTheWindowItDraws)
{
    // Different widths make the maxima's i differ between runs.
    const struct {
        OptionButton option;
        int dataX;
        const char* file;
    } runs[] = {{OptionButton::TwoFigures, 9, "first.dat"}, {OptionButton::SixFigures, 12, "second.dat"},
        {OptionButton::OneFigure, 15, "third.dat"}};
    std::vector<std::string> maxI;
    for (const auto& r : runs) {
        form.setText(TextField::InputFileName, folder.write(r.file, bumpFile(r.dataX, 7)));
        form.setText(TextField::DataX, std::to_string(r.dataX));
        form.select(r.option);
        const OverviewOutcome outcome = run();
        ASSERT_TRUE(outcome.ok);
        maxI.push_back(std::to_string(outcome.maxI));
    }
    // Makes sure the Label2 and Label3 checks can tell the runs apart.
    ASSERT_NE(maxI[0], maxI[2]);
    EXPECT_EQ(windows.label(FigureWindow::DoubleFigs, "Label1"), folder.file("first.dat"));
    EXPECT_EQ(windows.label(FigureWindow::DoubleFigs, "Label2"), maxI[0]);
    EXPECT_EQ(windows.label(FigureWindow::SingleFig, "Label1"), folder.file("third.dat"));
    EXPECT_EQ(windows.label(FigureWindow::SingleFig, "Label3"), maxI[2]);

    // A window the six figures create hidden takes their labels.
    windows.close(FigureWindow::DoubleFigs);
    form.setText(TextField::InputFileName, folder.file("second.dat"));
    form.setText(TextField::DataX, "12");
    form.select(OptionButton::SixFigures);
    ASSERT_TRUE(run().ok);
    EXPECT_EQ(windows.label(FigureWindow::DoubleFigs, "Label1"), folder.file("second.dat"));
    EXPECT_EQ(windows.label(FigureWindow::DoubleFigs, "Label2"), maxI[1]);
    EXPECT_EQ(windows.label(FigureWindow::SingleFig, "Label1"), folder.file("third.dat"));
}

TEST_F(RunOverviewTest, AFailedDataStepChangesNoWindowLabelOrFile)
{
    form.setChecked(CheckBox::Write, true);
    ASSERT_TRUE(run().ok);
    const std::string before = TempFolder::read(folder.file("out.xyc"));
    const std::size_t linesBefore = lineCount(windows.recorded(FigureWindow::DoubleFigs, 2));
    windows.setLabel(FigureWindow::SingleFig, "Label1", "kept");

    folder.write("bump.dat", "9 7\n1 2 x\n");
    const OverviewOutcome outcome = run();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, folder.file("bump.dat") + ": item 5 (\"x\") on line 2 is not a number");
    // The failed load leaves the old file, lines, labels and shown windows alone, and the busy
    // indicator still ends off.
    EXPECT_EQ(TempFolder::read(folder.file("out.xyc")), before);
    EXPECT_EQ(lineCount(windows.recorded(FigureWindow::DoubleFigs, 2)), linesBefore);
    EXPECT_EQ(windows.label(FigureWindow::SingleFig, "Label1"), "kept");
    EXPECT_EQ(windows.shown().size(), 1u);
    EXPECT_EQ(busy.changes.back(), false);
}

TEST_F(RunOverviewTest, AFileThatCannotBeWrittenStopsWritingButNotDrawing)
{
    form.setChecked(CheckBox::Write, true);
    // A folder occupies the first output's path; the message carries the system's error text, and
    // the files after it are skipped while drawing goes on.
    std::filesystem::create_directory(folder.file("out.xyc")); // a folder where the file should go
    const OverviewOutcome outcome = run();
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.message, "Cannot write " + folder.file("out.xyc") + ": Is a directory");
    EXPECT_TRUE(outcome.writeFailed);
    EXPECT_EQ(outputs(), ".xyc ") << "no later file is written";
    EXPECT_EQ(folder.listing(), "bump.dat out.xyc ");
    EXPECT_GT(lineCount(windows.recorded(FigureWindow::DoubleFigs, 1)), 0u);
    EXPECT_GT(lineCount(windows.recorded(FigureWindow::DoubleFigs, 2)), 0u);
    EXPECT_EQ(windows.shown(), std::vector{FigureWindow::DoubleFigs});
}

// A plot data file and its plotter parameter file are one pair: a run
// that cannot write the parameter file leaves the old pair as it was,
// rather than a new plot data file beside a parameter file that counts the
// old one's lines.
TEST_F(RunOverviewTest, AParameterFileThatIsReadOnlyOrAFolderKeepsItsPlotDataFile)
{
    form.setChecked(CheckBox::Write, true);
    form.select(OptionButton::OneFigure);
    // An old plot data file is in place, which must survive when its parameter file cannot be
    // written.
    const std::string xyb = folder.write("out.xyb", "old .xyb\r\n");
    const std::string qvb = folder.file("out.qvb");
    const auto expectKept = [&](const std::string& reason) {
        const OverviewOutcome outcome = run();
        EXPECT_TRUE(outcome.ok);
        EXPECT_TRUE(outcome.writeFailed);
        EXPECT_EQ(outcome.message, "Cannot write " + qvb + ": " + reason);
        EXPECT_TRUE(outcome.writtenFiles.empty());
        EXPECT_EQ(TempFolder::read(xyb), "old .xyb\r\n");
        EXPECT_EQ(folder.listing(), "bump.dat out.qvb out.xyb ") << "no temporary file is left";
        EXPECT_GT(lineCount(windows.recorded(FigureWindow::SingleFig, 1)), 0u) << "the figure still draws";
        EXPECT_EQ(windows.shown().back(), FigureWindow::SingleFig);
    };

    std::filesystem::create_directory(qvb);
    expectKept("Is a directory");
    std::filesystem::remove(qvb);

    folder.write("out.qvb", "old .qvb\r\n");
    // Making the old parameter file read-only is the second way to make writing it fail.
    std::filesystem::permissions(qvb, std::filesystem::perms::owner_read);
    expectKept("Permission denied");
    EXPECT_EQ(TempFolder::read(qvb), "old .qvb\r\n");
}

// Shows the window, then puts a folder where the wireframe's parameter file
// goes, after the run checked its files: only its creation can fail then.
class WindowsThatSpoilAFile : public RecordingWindows {
public:
    // Ruins `path` only after the window is shown, later than the run's checks of its files.
    explicit WindowsThatSpoilAFile(std::string path)
        : m_path(std::move(path))
    {
    }
    void show(FigureWindow window) override
    {
        RecordingWindows::show(window);
        std::filesystem::remove(m_path);
        std::filesystem::create_directory(m_path);
    }

private:
    std::string m_path;
};

TEST_F(RunOverviewTest, APairReplacesItsOldPairOnlyWhenBothFilesAreComplete)
{
    form.setChecked(CheckBox::Write, true);
    // Every output starts with old contents, so a replaced file and a kept one can be told apart.
    for (const char* extension : {".xyc", ".qvc", ".xya", ".qva"}) {
        folder.write(std::string("out") + extension, std::string("old ") + extension + "\r\n");
    }
    const std::string qva = folder.file("out.qva");
    WindowsThatSpoilAFile spoiling(qva);
    const RequestOutcome request = overviewRequest(form, OverviewMode::OverviewWithOutput);
    ASSERT_TRUE(request.has_value());
    const OverviewOutcome outcome = RunOverview(*request, spoiling, nullptr);
    EXPECT_TRUE(outcome.writeFailed);
    EXPECT_EQ(outcome.message, "Cannot write " + qva + ": Is a directory");
    const std::vector<std::string> written{folder.file("out.xyc"), folder.file("out.qvc")};
    // The contour pair is replaced, while the wireframe's pair keeps its old .xya.
    EXPECT_EQ(outcome.writtenFiles, written);
    EXPECT_EQ(TempFolder::read(folder.file("out.xyc")).substr(0, 5), "xmin=");
    EXPECT_NE(TempFolder::read(folder.file("out.qvc")), "old .qvc\r\n");
    EXPECT_EQ(TempFolder::read(folder.file("out.xya")), "old .xya\r\n") << "the wireframe's pair stays whole";
    EXPECT_EQ(folder.listing(), "bump.dat out.qva out.qvc out.xya out.xyc ") << "no temporary file is left";
}

} // namespace
} // namespace kvx
