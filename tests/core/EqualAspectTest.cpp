// The Explorer's pictures in the proportions of the units: the ratio the
// fields give, a stretched view that sees what a grid stretched in space
// shows, and a grid whose cells are three times taller than wide drawn so.
#include "commands/FormCommands.h"
#include "explorer/ExplorerData.h"
#include "explorer/ExplorerProbe.h"
#include "explorer/ExplorerStill.h"
#include "explorer/PictureRequest.h"
#include "form/FormModel.h"
#include "overview/AxisUnits.h"
#include "support/Failure.h"
#include "support/Grids.h"
#include "support/TempFolder.h"
#include "view3d/ComputeVisibility.h"
#include "view3d/GridProjection.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>

namespace kvx {
namespace {

using testing::makeGrid;
using testing::TempFolder;

struct AspectCase {
    const char* name;
    double scaleX;
    double scaleY;
    const char* problem;
    double aspect;
};

TEST(EqualAspectTest, TheRatioOfTheScalesWithinItsBounds)
{
    const AspectCase cases[] = {
        {"TallCells", 0.02, 0.06, "", 3.0},
        {"WideCells", 0.06, 0.02, "", 1.0 / 3.0},
        {"ANegativeScaleCountsItsLength", 0.2, -0.5, "", 2.5},
        {"EqualScales", 0.5, 0.5, "", 1.0},
        {"OppositeScales", 0.5, -0.5, "", 1.0},
        {"IndexAxesWhenAFieldIsRefused", 0.02, 0.06, "Scale X is not a number", 1.0},
        {"AtMostAThousandToOne", 1e-9, 1.0, "", 1000.0},
        {"AtLeastOneToAThousand", 1.0, 1e-9, "", 0.001},
        {"AnOverflowingRatio", 1e-300, 1e300, "", 1000.0},
    };
    for (const AspectCase& c : cases) {
        AxisUnits units;
        units.scaleX = c.scaleX;
        units.scaleY = c.scaleY;
        units.problem = c.problem;
        EXPECT_DOUBLE_EQ(cellAspect(units), c.aspect) << c.name;
    }
}

// Drawn with y stretched by the aspect, a grid shows what the same heights
// on a grid whose y steps are that much longer show with square cells: the
// same places on screen, and the same points hidden, for any view. A y
// shortened by 1/n is a grid n times as long along x, seen n times as
// large with n times the height factor.
TEST(EqualAspectTest, AStretchedViewSeesWhatAGridStretchedInSpaceShows)
{
    struct Stretch {
        double aspect;
        double stepX; // of the grid drawn with square cells
        double stepY;
    };
    const std::array<Stretch, 4> stretches{{{3.0, 1, 3.0}, {2.5, 1, 2.5}, {1.0 / 3.0, 3, 1}, {0.5, 2, 1}}};
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> height(-3.0, 3.0);
    std::uniform_real_distribution<double> angle(0.0, 360.0);
    std::uniform_real_distribution<double> rise(-80.0, 89.0);
    int hidden = 0;
    for (int round = 0; round < 300; ++round) {
        const Stretch& stretch = stretches[static_cast<std::size_t>(round) % stretches.size()];
        const double larger = stretch.stepX; // how much larger the square-celled grid is seen
        const auto countX = static_cast<std::int64_t>(4 + random() % 12);
        const auto countY = static_cast<std::int64_t>(4 + random() % 12);
        std::vector<double> values;
        for (std::int64_t k = 0; k < countX * countY; ++k) {
            values.push_back(height(random));
        }
        const auto value = [&](std::int64_t i, std::int64_t j) {
            return values[static_cast<std::size_t>((i - 1) * countY + (j - 1))];
        };
        const ValueGrid grid = makeGrid(countX, countY, 1, 1, value);
        const ValueGrid stretched = makeGrid(countX, countY, stretch.stepX, stretch.stepY, value);
        const ProjectionOptions square{
            angle(random), rise(random), (1 + static_cast<double>(round % 5)) * larger};
        ProjectionOptions drawn{square.azimuthal, square.elevation, 1 + static_cast<double>(round % 5)};
        drawn.aspect = stretch.aspect;
        const std::string where = "round " + std::to_string(round) + ", aspect "
            + std::to_string(stretch.aspect) + ", view " + std::to_string(square.azimuthal) + "/"
            + std::to_string(square.elevation);

        const GridProjection view = ComputeProjection(grid, drawn);
        const GridProjection reference = ComputeProjection(stretched, square);
        const Visibility seen = ComputeVisibility(grid, view, drawn).visibility;
        const Visibility expected = computeVisibilityPointByPoint(stretched, reference, square);
        for (std::size_t i = 1; i <= static_cast<std::size_t>(countX); ++i) {
            for (std::size_t j = 1; j <= static_cast<std::size_t>(countY); ++j) {
                ASSERT_NEAR(view.PX(i, j) * larger, reference.PX(i, j), 1e-9) << where;
                ASSERT_NEAR(view.PY(i, j) * larger, reference.PY(i, j), 1e-9) << where;
                ASSERT_EQ(seen(i, j), expected(i, j)) << where << ", point " << i << "," << j;
                const double h = HeightScale(view, drawn.heightFactor, grid.Z(i, j));
                const double hReference = HeightScale(reference, square.heightFactor, stretched.Z(i, j));
                ASSERT_NEAR(Depth(view, grid.X[i], grid.Y[j], h) * larger,
                    Depth(reference, stretched.X[i], stretched.Y[j], hReference), 1e-9)
                    << where;
                hidden += expected(i, j) < 0 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(hidden, 1000) << "the views should hide a good share of points";
}

// A field of 21 × 11 points (a grid twice as wide as tall in points) whose
// cells are three times taller than wide: 0.4 wide and 0.6 tall in the units.
class TallCellsTest : public ::testing::Test {
protected:
    TallCellsTest()
    {
        startUp(form);
        std::string text = "21 11\n";
        for (int k = 0; k < 21 * 11; ++k) {
            text += std::to_string(std::sin(k * 0.37)) + "\n";
        }
        form.setText(TextField::InputFileName, folder.write("field.dat", text));
        form.setText(TextField::DataX, "21");
        form.setText(TextField::DataY, "11");
        form.setText(TextField::OutputFileName, folder.file("out"));
        form.setText(TextField::ReducedRateX, "0.02");
        form.setText(TextField::ReducedRateY, "0.06");
        form.setText(TextField::Azimuthal, "180");
        form.setText(TextField::Elevation, "90");
    }

    [[nodiscard]] ExplorerStill draw(bool equalAspect) const
    {
        PictureRequest request;
        request.fields = std::make_shared<ExplorerFields>(form);
        request.equalAspect = equalAspect;
        Result<ExplorerStill> still = drawPicture(request);
        EXPECT_TRUE(still.has_value()) << failureOf(still);
        return still ? std::move(*still) : ExplorerStill{};
    }

    TempFolder folder;
    SilentStatus status;
    FormModel form{status};
};

// Tall over wide of the map's ground, from its corners' places.
double mapProportion(const ExplorerStill& still)
{
    const ExplorerData& data = *still.drawn.data;
    const ExplorerPicture& picture = *still.drawn.picture;
    const PlotPoint origin = contourMapPlace(data, picture, {1, 1});
    const PlotPoint alongI = contourMapPlace(data, picture, {data.grid.CountX, 1});
    const PlotPoint alongJ = contourMapPlace(data, picture, {1, data.grid.CountY});
    return std::hypot(alongJ.p - origin.p, alongJ.q - origin.q)
        / std::hypot(alongI.p - origin.p, alongI.q - origin.q);
}

TEST_F(TallCellsTest, TheMapIsDrawnInTheUnitsProportionsOrWithSquareCells)
{
    const ExplorerStill equal = draw(true);
    ASSERT_TRUE(equal.drawn.picture);
    EXPECT_NEAR(mapProportion(equal), 0.6 / 0.4, 1e-9);
    EXPECT_DOUBLE_EQ(equal.drawn.picture->settings.viewing.aspect, 3.0);

    const ExplorerStill square = draw(false);
    ASSERT_TRUE(square.drawn.picture);
    EXPECT_NEAR(mapProportion(square), 10.0 / 20.0, 1e-9);
}

TEST_F(TallCellsTest, TheProbeFindsEachPointWhereItIsDrawn)
{
    form.setText(TextField::Azimuthal, "30");
    form.setText(TextField::Elevation, "35");
    const ExplorerStill still = draw(true);
    ASSERT_TRUE(still.drawn.picture);
    const ExplorerData& data = *still.drawn.data;
    const ExplorerPicture& picture = *still.drawn.picture;
    for (const GridPoint point : {GridPoint{1, 1}, GridPoint{21, 11}, GridPoint{7, 9}, GridPoint{15, 2}}) {
        EXPECT_EQ(probeContourMap(data, picture, contourMapPlace(data, picture, point)), point);
    }
    // The corner nearest the viewer (from azimuth 30°, past the largest i
    // and j), which nothing hides.
    const GridPoint near{21, 11};
    EXPECT_EQ(probeWireframe(data, picture, wireframePlace(data, picture, near)), near);
}

} // namespace
} // namespace kvx
