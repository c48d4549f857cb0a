// The Explorer's core: its pictures are the Overview's figures of the same
// view, its probe finds the grid point under the mouse (never a hidden
// one) and says what it holds, and its grid is loaded again only when the
// data settings change.
#include "commands/FormCommands.h"
#include "explorer/ExplorerControls.h"
#include "explorer/ExplorerData.h"
#include "explorer/ExplorerPicture.h"
#include "explorer/ExplorerProbe.h"
#include "form/FormModel.h"
#include "model/StatusReporter.h"
#include "overview/FormRequest.h"
#include "overview/GridLoading.h"
#include "overview/RunOverview.h"
#include "overview/StepOptions.h"
#include "overview/WireframeAndMap.h"
#include "support/Failure.h"
#include "support/RecordingFigures.h"
#include "support/TempFolder.h"
#include "view3d/ComputeVisibility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kvx {
namespace {

using testing::TempFolder;

// A smooth bump with a dip beside it: real values, nx x ny points.
std::string bumpFile(int nx, int ny)
{
    std::string text = std::to_string(nx) + " " + std::to_string(ny) + "\n";
    for (int i = 1; i <= nx; ++i) {
        for (int j = 1; j <= ny; ++j) {
            const double x = (i - 1.0) / (nx - 1) - 0.5;
            const double y = (j - 1.0) / (ny - 1) - 0.5;
            text += std::to_string(
                        std::exp(-8 * (x * x + y * y)) - 0.3 * std::exp(-20 * (x - 0.3) * (x - 0.3)))
                + "\n";
        }
    }
    return text;
}

// The lines of a list, one per pair of neighbouring points, in order.
std::vector<RecordedLine> linesOf(const DisplayList& list)
{
    std::vector<RecordedLine> lines;
    list.forEachPolyline([&](const DisplayPolyline& polyline) {
        for (std::size_t k = 1; k < polyline.points.size(); ++k) {
            const DisplayPoint a = polyline.points[k - 1];
            const DisplayPoint b = polyline.points[k];
            lines.push_back({a.x, a.y, b.x, b.y, polyline.colour});
        }
    });
    return lines;
}

class ExplorerTest : public ::testing::Test {
protected:
    ExplorerTest()
    {
        startUp(form);
        useFile(folder.write("bump.dat", bumpFile(9, 7)), 9, 7);
        form.setText(TextField::OutputFileName, folder.file("out"));
    }

    void useFile(const std::string& path, int nx, int ny)
    {
        form.setText(TextField::InputFileName, path);
        form.setText(TextField::DataY, std::to_string(ny));
        form.setText(TextField::DataX, std::to_string(nx));
    }

    void setView(double azimuthal, double elevation)
    {
        form.setText(TextField::Azimuthal, std::to_string(azimuthal));
        form.setText(TextField::Elevation, std::to_string(elevation));
    }

    // The request the Explorer makes of the fields.
    [[nodiscard]] OverviewRequest request() const
    {
        RequestOutcome asked = overviewRequest(form, OverviewMode::OverviewDrawOnly);
        EXPECT_TRUE(asked.has_value()) << failureOf(asked);
        return *asked;
    }

    // What the Explorer's thread does with the request.
    std::shared_ptr<const ExplorerData> load()
    {
        ExplorerLoad loaded = loadExplorerData(request());
        EXPECT_TRUE(loaded.has_value()) << failureOf(loaded);
        return loaded.value_or(nullptr);
    }

    ExplorerPicture draw(const ExplorerData& data)
    {
        const FigureSettings settings = request().view;
        return drawExplorerPicture(
            data.grid, settings, explorerCoordinates(data.grid, settings.viewing, 1.0));
    }

    TempFolder folder;
    SilentStatus status;
    FormModel form{status};
};

struct ViewCase {
    const char* name;
    double azimuthal;
    double elevation;
    bool hiddenLine;
    const char* stepX;
    bool contour2D;
};

class ExplorerSameSegmentsTest : public ExplorerTest, public ::testing::WithParamInterface<ViewCase> { };

// One computation, two users: the Explorer draws exactly the segments the
// Overview's two-figure window gets for the same settings.
TEST_P(ExplorerSameSegmentsTest, RedrawGivesTheOverviewsSegments)
{
    const ViewCase& view = GetParam();
    setView(view.azimuthal, view.elevation);
    form.setChecked(CheckBox::HiddenLine, view.hiddenLine);
    form.setText(TextField::StepX, view.stepX);
    if (view.contour2D) {
        form.select(OptionButton::Contour2D);
        setView(view.azimuthal, view.elevation);
    }
    const std::shared_ptr<const ExplorerData> data = load();
    ASSERT_NE(data, nullptr);
    const ExplorerPicture picture = draw(*data);

    RecordingWindows windows;
    const OverviewOutcome outcome = RunOverview(request(), windows, nullptr);
    ASSERT_TRUE(outcome.ok) << outcome.message;
    const RecordingSurface* wireframe = windows.recorded(FigureWindow::DoubleFigs, 1);
    const RecordingSurface* contourMap = windows.recorded(FigureWindow::DoubleFigs, 2);
    ASSERT_NE(wireframe, nullptr);
    ASSERT_NE(contourMap, nullptr);
    EXPECT_GT(wireframe->lines().size(), 20u);
    EXPECT_GT(contourMap->lines().size(), 4u);
    EXPECT_EQ(linesOf(picture.wireframe->list()), wireframe->lines());
    EXPECT_EQ(linesOf(picture.contourMap->list()), contourMap->lines());
    // The Explorer never writes a plot file.
    EXPECT_FALSE(std::filesystem::exists(folder.file("out.xya")));
}

INSTANTIATE_TEST_SUITE_P(Views, ExplorerSameSegmentsTest,
    ::testing::Values(ViewCase{"StartUpHidden", 225, 45, true, "1", false},
        ViewCase{"StartUpAllLines", 225, 45, false, "1", false},
        ViewCase{"FromBelow", 30, -20, true, "1", false}, ViewCase{"Steep", 300, 75, true, "2", false},
        ViewCase{"FromAbove", 0, 90, true, "1", false}, ViewCase{"Contour2D", 180, 90, true, "1", true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ExplorerControlsTest, ADragTurnsInHalfDegreesAndLeavesAnAngleItDoesNotMove)
{
    const struct {
        ViewAngles start;
        int right;
        int down;
        ViewAngles expected;
    } cases[] = {
        {{225, 45}, 40, -20, {205, 35}},
        {{225, 45}, -421, 301, {75.5, 90}}, // round the circle; the elevation stops
        {{10, -80}, 0, -30, {10, -90}},
        {{10.123456789, -30.3}, 0, 13, {10.123456789, -24}}, // -23.8 to the nearer half degree
        {{10.123456789, -30.3}, 31, 0, {354.5, -30.3}}, {{0.2, 0}, 1, 0, {359.5, 0}},
        {{359.8, 0}, -1, 0, {0.5, 0}}, {{359.4, 0}, -1, 0, {0, 0}}, // 359.9 rounds to 360, which is 0
        {{0.3, 0.3}, 1, -1, {0, 0}}, // -0.2 rounds to zero, not to minus zero
    };
    for (const auto& c : cases) {
        const ViewAngles view = draggedView(c.start, c.right, c.down);
        EXPECT_EQ(view.azimuthal, c.expected.azimuthal) << c.start.azimuthal << " " << c.right;
        EXPECT_EQ(view.elevation, c.expected.elevation) << c.start.elevation << " " << c.down;
        EXPECT_FALSE(std::signbit(view.azimuthal));
        EXPECT_FALSE(view.elevation == 0 && std::signbit(view.elevation));
    }
}

TEST(ExplorerControlsTest, TheWheelKeepsFourSignificantDigits)
{
    double factor = 10;
    for (const double expected : {12.5, 15.62, 19.52, 24.4, 30.5, 38.12}) {
        factor = wheeledHeightFactor(factor, 1);
        EXPECT_EQ(factor, expected);
    }
    // Back notch by notch to where it started; six at once is 10 × 1.25^6.
    for (int notch = 0; notch < 6; ++notch) {
        factor = wheeledHeightFactor(factor, -1);
    }
    EXPECT_EQ(factor, 10);
    EXPECT_EQ(wheeledHeightFactor(10, 6), 38.15);
    EXPECT_EQ(wheeledHeightFactor(0, 3), 0);
    EXPECT_EQ(wheeledHeightFactor(-1, 1), -1.25);
    EXPECT_EQ(wheeledHeightFactor(1e-7, 1), 1.25e-7);
}

TEST_F(ExplorerTest, ContourMapProbeFindsEveryGridPointAtItsPlace)
{
    for (const auto& [azimuthal, elevation] :
        {std::pair{225.0, 45.0}, {30.0, -20.0}, {0.0, 90.0}, {123.5, 10.0}}) {
        setView(azimuthal, elevation);
        const std::shared_ptr<const ExplorerData> data = load();
        const ExplorerPicture picture = draw(*data);
        for (std::int64_t i = 1; i <= data->grid.CountX; ++i) {
            for (std::int64_t j = 1; j <= data->grid.CountY; ++j) {
                const PlotPoint place = contourMapPlace(*data, picture, {i, j});
                EXPECT_EQ(probeContourMap(*data, picture, place), (GridPoint{i, j}))
                    << azimuthal << "/" << elevation << " at " << i << ", " << j;
            }
        }
        // Well outside the grid's frame nothing answers.
        const PlotPoint corner = contourMapPlace(*data, picture, {data->grid.CountX, data->grid.CountY});
        const PlotPoint origin = contourMapPlace(*data, picture, {1, 1});
        const PlotPoint beyond{2 * corner.p - origin.p, 2 * corner.q - origin.q};
        EXPECT_EQ(probeContourMap(*data, picture, beyond), std::nullopt);
    }
    // Seen edge on, the ground plane is a line: no point can be told.
    setView(225, 0);
    const std::shared_ptr<const ExplorerData> data = load();
    EXPECT_EQ(probeContourMap(*data, draw(*data), {0, 0}), std::nullopt);
}

TEST_F(ExplorerTest, WireframeProbeFindsEveryPointOfASurfaceSeenWhole)
{
    // Low enough that no part of the bump hides another.
    form.setText(TextField::HeightFactor, "1");
    setView(225, 45);
    const std::shared_ptr<const ExplorerData> data = load();
    const ExplorerPicture picture = draw(*data);
    for (std::int64_t i = 1; i <= data->grid.CountX; ++i) {
        for (std::int64_t j = 1; j <= data->grid.CountY; ++j) {
            EXPECT_EQ(
                probeWireframe(*data, picture, wireframePlace(*data, picture, {i, j})), (GridPoint{i, j}))
                << i << ", " << j;
        }
    }
    // Beside the surface the sight line meets nothing.
    const double e = picture.wireframe->list().coordinates().x2;
    EXPECT_EQ(probeWireframe(*data, picture, {0.99 * e, 0.99 * e}), std::nullopt);
}

// A wall across the grid hides the points behind it: the probe over their
// places answers with the wall, never with them.
TEST_F(ExplorerTest, HiddenPointsDoNotAnswerTheWireframeProbe)
{
    std::string text = "9 9\n";
    for (int i = 1; i <= 9; ++i) {
        for (int j = 1; j <= 9; ++j) {
            text += (i == 4 ? "1\n" : "0.01\n");
        }
    }
    useFile(folder.write("wall.dat", text), 9, 9);
    form.setChecked(CheckBox::HiddenLine, true);
    int hiddenTried = 0;
    for (const double azimuthal : {0.0, 90.0, 180.0, 270.0}) {
        setView(azimuthal, 15);
        const std::shared_ptr<const ExplorerData> data = load();
        const ExplorerPicture picture = draw(*data);
        const Visibility visibility
            = computeVisibilityPointByPoint(data->grid, picture.view, picture.settings.viewing);
        for (std::int64_t i = 1; i <= 9; ++i) {
            for (std::int64_t j = 2; j <= 8; ++j) {
                const auto point = GridPoint{i, j};
                const std::optional<GridPoint> answer
                    = probeWireframe(*data, picture, wireframePlace(*data, picture, point));
                if (visibility(static_cast<std::size_t>(i), static_cast<std::size_t>(j)) == -1) {
                    ++hiddenTried;
                    ASSERT_TRUE(answer.has_value()) << azimuthal << ": " << i << ", " << j;
                    EXPECT_NE(*answer, point) << azimuthal << ": " << i << ", " << j;
                    EXPECT_GE(answer->i, 3) << "the wall's side answers";
                    EXPECT_LE(answer->i, 5);
                }
            }
        }
    }
    EXPECT_GT(hiddenTried, 20);
}

TEST_F(ExplorerTest, ProbeTextOfARealAndAComplexField)
{
    // Normalized by the largest value, 8.
    useFile(folder.write("real.dat", "3 2\n1\n2\n3\n4\n5\n8\n"), 3, 2);
    std::shared_ptr<const ExplorerData> data = load();
    EXPECT_EQ(probeText(*data, {2, 1}), "i 2  j 1  x 1  y 0  value 0.375");

    // Amplitude, normalized by the largest, 10: the record (3, -4) shows 0.5.
    useFile(folder.write("complex.dat", "3 2\n1 0\n0 1\n3 -4\n0 -2\n6 8\n1 1\n"), 3, 2);
    form.select(OptionButton::Amplitude);
    data = load();
    EXPECT_EQ(probeText(*data, {2, 1}),
        "i 2  j 1  x 1  y 0  value 0.5  re 3  im -4  amplitude 5  phase -53.1301\u00b0");
    // Step X 2 samples columns 1 and 3: the second sampled point along i is
    // the file's third column, at x 2.
    form.setText(TextField::StepX, "2");
    data = load();
    EXPECT_EQ(probeText(*data, {2, 2}),
        "i 2  j 2  x 2  y 1  value 0.141421  re 1  im 1  amplitude 1.41421  phase 45\u00b0");
}

TEST_F(ExplorerTest, OnlyTheDataSettingsAndTheFileAskForANewLoad)
{
    const std::string key = explorerDataKey(form);
    form.setText(TextField::Azimuthal, "10");
    form.setText(TextField::Elevation, "-5");
    form.setText(TextField::HeightFactor, "3");
    form.setChecked(CheckBox::HiddenLine, true);
    form.select(OptionButton::SixFigures);
    EXPECT_EQ(explorerDataKey(form), key);

    const auto changed = [&](auto change) {
        const std::string old = explorerDataKey(form);
        change();
        const bool differs = explorerDataKey(form) != old;
        return differs;
    };
    EXPECT_TRUE(changed([&] { form.setText(TextField::StepX, "2"); }));
    EXPECT_TRUE(changed([&] { form.setText(TextField::Contour, "0.2"); }));
    EXPECT_TRUE(changed([&] { form.setChecked(CheckBox::DBTransformation, true); }));
    EXPECT_TRUE(changed([&] { form.select(OptionButton::Intensity); }));
    // The same file written again, longer, is read again.
    EXPECT_TRUE(changed([&] { folder.write("bump.dat", bumpFile(9, 7) + "\n\n"); }));
}

TEST_F(ExplorerTest, ACoarsePictureSamplesEveryKthPointAtTheSameScale)
{
    useFile(folder.write("big.dat", bumpFile(41, 33)), 41, 33);
    const std::shared_ptr<const ExplorerData> data = load();
    const ValueGrid coarse = coarseGrid(data->grid, 4);
    EXPECT_EQ(coarse.CountX, 11);
    EXPECT_EQ(coarse.CountY, 9);
    EXPECT_EQ(coarse.Z(3, 2), data->grid.Z(9, 5));
    EXPECT_EQ(coarse.X[3], 8);
    EXPECT_EQ(coarse.XLast, 40);
    EXPECT_EQ(coarse.YLast, 32);
    EXPECT_EQ(coarse.StepX, 4);
    EXPECT_EQ(coarse.StepY, 4.0);
    // The coarse grid's own sampling: the map's frame ends at its last
    // sampled column and row, and its cells stop there too.
    for (const int every : {2, 3, 4, 5, 7}) {
        const ValueGrid g = coarseGrid(data->grid, every);
        EXPECT_EQ(g.DataX, 41);
        EXPECT_EQ(g.DataY, 33);
        EXPECT_EQ(g.DataX - 1 - static_cast<double>(g.RemainderX), g.XLast) << every;
        EXPECT_EQ(g.DataY - 1 - static_cast<double>(g.RemainderY), g.YLast) << every;
    }

    const FigureSettings settings = request().view;
    const UserCoordinates frame = explorerCoordinates(data->grid, settings.viewing, 1.0);
    const ExplorerPicture fine = drawExplorerPicture(data->grid, settings, frame);
    const ExplorerPicture rough = drawExplorerPicture(coarse, settings, frame);
    EXPECT_EQ(rough.wireframe->list().coordinates(), fine.wireframe->list().coordinates());
    EXPECT_LT(rough.wireframe->list().lineCount() * 10, fine.wireframe->list().lineCount());
    EXPECT_GT(rough.wireframe->list().lineCount(), 100u);
    EXPECT_GT(rough.contourMap->list().lineCount(), 4u);
}

} // namespace
} // namespace kvx
