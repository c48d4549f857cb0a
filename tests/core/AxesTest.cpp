// Axes in the simulation's units: round ticks for any range, the units the
// fields give (or why they cannot), the probe's x and y, the edges the axes
// run along for each view, and coordinates from HDF5 dimension scales.
#include "commands/FileNaming.h"
#include "commands/FormCommands.h"
#include "data/ArraySource.h"
#include "data/Hdf5Handle.h"
#include "explorer/AxisEdges.h"
#include "explorer/ExplorerData.h"
#include "explorer/ExplorerPicture.h"
#include "explorer/ExplorerProbe.h"
#include "figures/AxisTicks.h"
#include "form/FormModel.h"
#include "model/StatusReporter.h"
#include "overview/AxisUnits.h"
#include "overview/FormRequest.h"
#include "support/Failure.h"
#include "support/ScriptedFileChooser.h"
#include "support/TempFolder.h"
#include "view3d/GridProjection.h"

#include <gtest/gtest.h>
#include <hdf5_hl.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kvx {
namespace {

using testing::ScriptedFileChooser;
using testing::TempFolder;

// One expected outcome of niceTicks: the range low to high, in either order, the most ticks asked
// for, and the exact labels and step it must give. The name becomes the test's name.
struct TickCase {
    const char* name;
    double low;
    double high;
    int maxCount;
    std::vector<std::string> labels;
    double step;
};

class NiceTicksTest : public ::testing::TestWithParam<TickCase> { };

// Labels are compared as exact strings and the step with EXPECT_DOUBLE_EQ, so floating-point noise
// in a label such as 0.30000000000000004 fails the test. Each value must also lie inside the
// range, in either order, and must never be a negative zero.
TEST_P(NiceTicksTest, RoundStepsAndLabelsWithoutNoise)
{
    const TickCase& c = GetParam();
    const AxisTicks ticks = niceTicks(c.low, c.high, c.maxCount);
    EXPECT_EQ(ticks.labels, c.labels);
    EXPECT_DOUBLE_EQ(ticks.step, c.step);
    ASSERT_EQ(ticks.values.size(), ticks.labels.size());
    // The allowance grows with the larger bound: for 1000 to 1000.0001 it is about 1e-6, far below
    // the 5e-5 step. With an infinite bound the allowance is infinite too, but that case expects
    // no ticks, so the loop never runs.
    const double slack = 1e-9 * std::max(std::fabs(c.low), std::fabs(c.high));
    for (const double value : ticks.values) {
        EXPECT_GE(value, std::min(c.low, c.high) - slack);
        EXPECT_LE(value, std::max(c.low, c.high) + slack);
        // -0.0 == 0 is true, so only signbit tells a negative zero apart from zero.
        EXPECT_FALSE(value == 0 && std::signbit(value));
    }
}

// Edge cases pinned here. Ticks fall only inside the range, so -7.5 to -2.5 with step 2 gives just
// -6 and -4. A reversed range still gives ascending labels. A single value gives one label and
// step 0. A count below two still gives both ends. An infinite bound gives no ticks at all. The
// lambda names each instance by its name field, so names must be unique and valid test names.
INSTANTIATE_TEST_SUITE_P(Ranges, NiceTicksTest,
    ::testing::Values(TickCase{"UnitRange", 0, 1, 6, {"0", "0.2", "0.4", "0.6", "0.8", "1"}, 0.2},
        // 3 × 0.1 is 0.30000000000000004 in doubles.
        TickCase{"Tenths", 0.1, 0.3, 3, {"0.1", "0.2", "0.3"}, 0.1},
        TickCase{"Tiny", 1e-9, 5e-9, 5, {"1E-09", "2E-09", "3E-09", "4E-09", "5E-09"}, 1e-9},
        TickCase{"Huge", 0, 3e12, 4, {"0", "1E+12", "2E+12", "3E+12"}, 1e12},
        TickCase{"Negative", -7.5, -2.5, 3, {"-6", "-4"}, 2},
        TickCase{"CrossingZero", -1, 0.5, 4, {"-1", "-0.5", "0", "0.5"}, 0.5},
        TickCase{"ZeroBetweenNegatives", -0.3, 0.3, 3, {"-0.2", "0", "0.2"}, 0.2},
        TickCase{"Reversed", 1, 0, 3, {"0", "0.5", "1"}, 0.5},
        TickCase{"NarrowFarFromZero", 1000, 1000.0001, 3, {"1000", "1000.00005", "1000.0001"}, 5e-5},
        TickCase{"OneValue", 2.5, 2.5, 5, {"2.5"}, 0}, TickCase{"CountBelowTwo", 0, 10, 0, {"0", "10"}, 10},
        TickCase{"NotFinite", 0, std::numeric_limits<double>::infinity(), 5, {}, 0},
        // Colour bars' ranges: decibels, a diverging scale, small and large values.
        TickCase{"Decibels", -40, 0, 5, {"-40", "-30", "-20", "-10", "0"}, 10},
        TickCase{"Diverging", -3.7, 3.7, 8, {"-3", "-2", "-1", "0", "1", "2", "3"}, 1},
        TickCase{"SmallAcrossZero", -0.013, 0.0021, 4, {"-0.01", "-0.005", "0"}, 0.005},
        TickCase{"NarrowAboveTen", 17, 17.3, 4, {"17", "17.1", "17.2", "17.3"}, 0.1},
        TickCase{"Millions", 1.2e6, 4.9e6, 4, {"2E+06", "3E+06", "4E+06"}, 1e6},
        TickCase{"FewNanos", 2.5e-9, 9.9e-9, 3, {"4E-09", "6E-09", "8E-09"}, 2e-9},
        TickCase{"TenThousandths", 0, 0.0003, 4, {"0", "0.0001", "0.0002", "0.0003"}, 0.0001},
        TickCase{"TwoTicks", 0.3, 0.7, 2, {"0.4", "0.6"}, 0.2},
        TickCase{"Elevenths", 0, 1, 11,
            {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}, 0.1}),
    [](const ::testing::TestParamInfo<TickCase>& tick) { return tick.param.name; });

// Zero prints as "0" whether it arrives as -0.0, as a tiny negative left over from arithmetic
// (-1e-17 with a step of 0.1), or with a step of 0. With a step of 0, 1234567 prints to six
// significant digits in E notation.
TEST(TickLabelTest, NeverANegativeZero)
{
    EXPECT_EQ(tickLabel(-0.0, 0.1), "0");
    EXPECT_EQ(tickLabel(-1e-17, 0.1), "0");
    EXPECT_EQ(tickLabel(-0.0, 0), "0");
    EXPECT_EQ(tickLabel(-1.25, 0.05), "-1.25");
    EXPECT_EQ(tickLabel(1234567, 0), "1.23457E+06");
}

// The texts typed into the four axis fields (origin and per-point scale, for x and y), and the
// AxisUnits that readAxisUnits must return for them.
struct UnitsCase {
    const char* name;
    const char* originX;
    const char* scaleX;
    const char* originY;
    const char* scaleY;
    AxisUnits expected;
};

class AxisUnitsTest : public ::testing::TestWithParam<UnitsCase> { };

// Builds an AxisUnits in its member order: origins and scales, then titles, then the problem text,
// which stays empty when the fields read cleanly.
AxisUnits units(double originX, double scaleX, double originY, double scaleY, std::string titleX = "x",
    std::string titleY = "y", std::string problem = {})
{
    return {originX, scaleX, originY, scaleY, std::move(titleX), std::move(titleY), std::move(problem)};
}

// The result expected when a field cannot be read. Both axes fall back to origin 1 and scale 1,
// titled i and j, and the problem names the bad field, quotes its text and adds a fixed note.
AxisUnits indexAxes(std::string problem)
{
    return units(1, 1, 1, 1, "i", "j", problem + "; the axes count grid points i and j");
}

// Fills the four fields, reads them back and compares every member exactly, so each parsed number
// must be the very double the expected units hold.
TEST_P(AxisUnitsTest, FromTheFields)
{
    const UnitsCase& c = GetParam();
    SilentStatus status;
    FormModel form(status);
    form.setText(TextField::RealValueX, c.originX);
    form.setText(TextField::ReducedRateX, c.scaleX);
    form.setText(TextField::RealValueY, c.originY);
    form.setText(TextField::ReducedRateY, c.scaleY);
    // Only the case that expects the x title "x (μm)" types that legend. Every other case leaves
    // LegendX empty and expects the plain title "x".
    form.setText(TextField::LegendX, std::string(c.expected.titleX == "x (\u03bcm)" ? "x (\u03bcm)" : ""));
    const AxisUnits read = readAxisUnits(form);
    EXPECT_EQ(read.originX, c.expected.originX);
    EXPECT_EQ(read.scaleX, c.expected.scaleX);
    EXPECT_EQ(read.originY, c.expected.originY);
    EXPECT_EQ(read.scaleY, c.expected.scaleY);
    EXPECT_EQ(read.titleX, c.expected.titleX);
    EXPECT_EQ(read.titleY, c.expected.titleY);
    EXPECT_EQ(read.problem, c.expected.problem);
}

// Blank or space-only fields give origin 0, scale 1 and no problem. A leading space, a plus sign
// and E notation are all accepted ("1E-3" reads as 0.001). Text, trailing units, infinity and a
// zero scale each send both axes back to grid indices.
INSTANTIATE_TEST_SUITE_P(Fields, AxisUnitsTest,
    ::testing::Values(UnitsCase{"Empty", "", " ", "", "", units(0, 1, 0, 1)},
        UnitsCase{"Given", " -10", "0.02", "+5", "1E-3", units(-10, 0.02, 5, 0.001, "x (\u03bcm)")},
        UnitsCase{
            "OriginNotANumber", "abc", "1", "0", "1", indexAxes("Real Value X(0) is not a number: \"abc\"")},
        UnitsCase{"ScaleWithTrailingText", "0", "0.02um", "0", "1",
            indexAxes("Scale X (/point) is not a number: \"0.02um\"")},
        UnitsCase{
            "ScaleNotFinite", "0", "1", "0", "inf", indexAxes("Scale Y (/point) is not a number: \"inf\"")},
        UnitsCase{"ScaleZero", "0", "1", "0", "0", indexAxes("Scale Y (/point) must not be 0: \"0\"")}),
    [](const ::testing::TestParamInfo<UnitsCase>& fields) { return fields.param.name; });

// The Explorer's data and picture of a small real field, 5 × 4.
class ExplorerAxesTest : public ::testing::Test {
protected:
    // The field written is 5 × 4: a header with the two extents, then 20 values sin(0.7k) − 0.2.
    // These include negatives (k = 5 gives about −0.55), so the plain grid's minimum lies below
    // zero. The axes give x = −0.4 + 0.2(i − 1) and y = 3 − 0.5(j − 1). So x runs from −0.4 to 0.4
    // over i = 1..5, and y falls from 3 to 1.5 over j = 1..4.
    ExplorerAxesTest()
    {
        startUp(form);
        std::string text = "5 4\n";
        for (int k = 0; k < 20; ++k) {
            text += std::to_string(std::sin(k * 0.7) - 0.2) + "\n";
        }
        form.setText(TextField::InputFileName, folder.write("field.dat", text));
        form.setText(TextField::DataY, "4");
        form.setText(TextField::DataX, "5");
        form.setText(TextField::OutputFileName, folder.file("out"));
        form.setText(TextField::RealValueX, "-0.4");
        form.setText(TextField::ReducedRateX, "0.2");
        form.setText(TextField::RealValueY, "3");
        form.setText(TextField::ReducedRateY, "-0.5");
    }

    // Only writes the form; the view takes effect at the next show().
    void setView(const char* azimuthal, const char* elevation)
    {
        form.setText(TextField::Azimuthal, azimuthal);
        form.setText(TextField::Elevation, elevation);
    }

    // Rebuilds everything from the form's current text, in this order because each step uses the
    // one before: the draw-only request, the loaded data, the user coordinates, and the picture
    // drawn with them. A failed ASSERT returns early and leaves the previous data and picture in
    // place.
    void show()
    {
        const RequestOutcome request = overviewRequest(form, OverviewMode::OverviewDrawOnly);
        ASSERT_TRUE(request.has_value()) << failureOf(request);
        ExplorerLoad loaded = loadExplorerData(*request);
        ASSERT_TRUE(loaded.has_value()) << failureOf(loaded);
        data = *loaded;
        coordinates = explorerCoordinates(data->grid, request->view.viewing, data->shownPerHeight);
        picture = drawExplorerPicture(data->grid, request->view, coordinates);
    }

    // Projects a ground position into the plot plane with the picture's view. Positions count from
    // the grid's first point, so the corners are (0, 0), (4, 0), (4, 3) and (0, 3). Height is
    // given as HeightScale returns it.
    [[nodiscard]] PlotPoint ground(double x, double y, double height = 0) const
    {
        const ProjectedPoint p = ProjectPoint(picture.view, x, y, height);
        return {p.u, p.v};
    }

    // Members are built in this order, so status exists before form takes it. data, coordinates
    // and picture stay empty until show().
    TempFolder folder;
    SilentStatus status;
    FormModel form{status};
    std::shared_ptr<const ExplorerData> data;
    UserCoordinates coordinates;
    ExplorerPicture picture;
};

void expectNear(PlotPoint a, PlotPoint b)
{
    EXPECT_NEAR(a.p, b.p, 1e-9);
    EXPECT_NEAR(a.q, b.q, 1e-9);
}

// Only the start of each probe text is compared, so the printed value does not matter here. With
// the offset {10, 4}, point (3, 2) counts as (13, 6) of the whole field: x = −0.4 + 12 × 0.2 = 2
// and y = 3 + 5 × −0.5 = 0.5.
TEST_F(ExplorerAxesTest, TheProbeSaysXAndYInTheUnitsWithTheCropsOffset)
{
    show();
    const AxisUnits& units = picture.settings.axes;
    // Data index (3, 2): x = -0.4 + 2 × 0.2, y = 3 + 1 × -0.5.
    EXPECT_EQ(probeText(*data, {3, 2}, units).substr(0, 25), "i 3  j 2  x 0  y 2.5  val");
    // Ten points left out before the grid along i, four along j.
    EXPECT_EQ(probeText(*data, {3, 2}, units, {10, 4}).substr(0, 23), "i 3  j 2  x 2  y 0.5  v");
}

// Azimuth 180 with elevation 90 gives the plan view. The x edge runs along j = 1 below the far
// edge, with ticks pointing down. The y edge runs along i = 1, with ticks pointing left. Its
// values run from 3 down to 1.5 because its scale is negative.
TEST_F(ExplorerAxesTest, ThePlanViewPutsXAlongTheBottomAndYAlongTheLeft)
{
    setView("180", "90");
    show();
    const ExplorerAxes axes = explorerAxes(*data, picture);
    ASSERT_EQ(axes.contourMap.size(), 2U);
    const AxisEdge& x = axes.contourMap[0];
    const AxisEdge& y = axes.contourMap[1];
    expectNear(x.from, ground(0, 0));
    expectNear(x.to, ground(4, 0));
    EXPECT_LT(x.from.q, ground(0, 3).q);
    expectNear(x.outward, {0, -1});
    EXPECT_DOUBLE_EQ(x.fromValue, -0.4);
    EXPECT_DOUBLE_EQ(x.toValue, 0.4);
    EXPECT_EQ(x.title, "x");
    expectNear(y.from, ground(0, 0));
    expectNear(y.to, ground(0, 3));
    expectNear(y.outward, {-1, 0});
    EXPECT_DOUBLE_EQ(y.fromValue, 3);
    EXPECT_DOUBLE_EQ(y.toValue, 1.5);

    // A region crop's offset moves the values, not the edges.
    const ExplorerAxes cropped = explorerAxes(*data, picture, {10, 2});
    // Numbers for the offset {10, 2}: the x edge starts at −0.4 + 10 × 0.2 = 1.6, and the y edge
    // ends at 1.5 + 2 × −0.5 = 0.5.
    EXPECT_DOUBLE_EQ(cropped.contourMap[0].fromValue, 1.6);
    EXPECT_DOUBLE_EQ(cropped.contourMap[1].toValue, 0.5);
    expectNear(cropped.contourMap[0].from, x.from);
}

// For each quarter of azimuth at elevation 30, the wireframe's x and y edges must meet at the
// listed corner, raised to the floor height. wireframe[0] is the value scale, which the next test
// checks.
TEST_F(ExplorerAxesTest, TheGroundAxesMeetAtTheCornerNearestTheViewer)
{
    struct Corner {
        const char* azimuthal;
        double x;
        double y;
    };
    for (const Corner& c :
        {Corner{"45", 4, 3}, Corner{"135", 4, 0}, Corner{"225", 0, 0}, Corner{"315", 0, 3}}) {
        SCOPED_TRACE(c.azimuthal);
        setView(c.azimuthal, "30");
        show();
        const ExplorerAxes axes = explorerAxes(*data, picture);
        ASSERT_EQ(axes.wireframe.size(), 3U);
        // The floor is the grid minimum, or zero when no value is negative, so it never lies above
        // the zero plane.
        const double floor = std::min(0.0, data->grid.MinValue);
        const double height = HeightScale(picture.view, picture.settings.viewing.heightFactor, floor);
        const PlotPoint corner = ground(c.x, c.y, height);
        const AxisEdge& x = axes.wireframe[1];
        const AxisEdge& y = axes.wireframe[2];
        // x runs from i = 1 to its last point, y from j = 1 to its last.
        expectNear(c.x == 0 ? x.from : x.to, corner);
        expectNear(c.y == 0 ? y.from : y.to, corner);
        expectNear(ground(0, c.y, height), x.from);
        expectNear(ground(c.x, 0, height), y.from);
        // Ticks go away from the ground's middle.
        const PlotPoint middle = ground(2, 1.5, height);
        // A positive dot product of (edge start − middle) with the outward direction means the
        // ticks point away from the ground's centre (2, 1.5).
        EXPECT_GT((x.from.p - middle.p) * x.outward.p + (x.from.q - middle.q) * x.outward.q, 0);
        EXPECT_GT((y.from.p - middle.p) * y.outward.p + (y.from.q - middle.q) * y.outward.q, 0);
        // The map's axes take the same edges on its own plane.
        expectNear(axes.contourMap[0].from, ground(0, c.y));
        expectNear(axes.contourMap[1].from, ground(c.x, 0));
    }
}

// With plain values the scale runs from the floor value up to 1, with no title. After decibels are
// switched on with a −40 cutoff, it runs from the grid minimum, below −1, up to 0 and is titled
// dB. The form keeps the view, so only the transformation changes.
TEST_F(ExplorerAxesTest, TheScaleOfValuesReadsTheValuesShown)
{
    setView("225", "30");
    show();
    AxisEdge scale = explorerAxes(*data, picture).wireframe[0];
    EXPECT_DOUBLE_EQ(scale.fromValue, std::min(0.0, data->grid.MinValue));
    EXPECT_DOUBLE_EQ(scale.toValue, 1.0); // normalized
    EXPECT_EQ(scale.title, "");
    // Upright, standing at the leftmost corner of the floor.
    EXPECT_NEAR(scale.from.p, scale.to.p, 1e-9);
    EXPECT_GT(scale.to.q, scale.from.q);
    const double left = std::min({ground(0, 0).p, ground(4, 0).p, ground(4, 3).p, ground(0, 3).p});
    EXPECT_NEAR(scale.from.p, left, 1e-9);

    // In decibels: from the cutoff up to 0 dB.
    form.setChecked(CheckBox::DBTransformation, true);
    form.setText(TextField::LowerCutoff, "-40");
    show();
    scale = explorerAxes(*data, picture).wireframe[0];
    EXPECT_DOUBLE_EQ(scale.fromValue, data->grid.MinValue);
    EXPECT_LT(scale.fromValue, -1.0);
    EXPECT_DOUBLE_EQ(scale.toValue, 0.0);
    EXPECT_EQ(scale.title, "dB");
}

// Whatever the transformation, what lies lowest sits on the floor the axes
// stand on, the value scale reads the values shown at the heights drawn,
// and the square is just large enough for the heights drawn. Normalized
// decibels are held as fractions of the cutoff, shown in decibels.
TEST_F(ExplorerAxesTest, EveryTransformationStandsOnTheFloorAndFillsItsSquare)
{
    // Each case sets all three transformation controls, so nothing carries over from the case
    // before. The cutoff stays empty when decibels are off.
    struct Case {
        const char* name;
        bool normalized;
        bool decibels;
        const char* cutoff;
    };
    setView("225", "30");
    for (const Case& c : {Case{"plain", false, false, ""}, Case{"normalized", true, false, ""},
             Case{"decibels", false, true, "-40"}, Case{"normalized decibels", true, true, "-40"},
             Case{"normalized decibels, -30", true, true, "-30"}}) {
        SCOPED_TRACE(c.name);
        form.setChecked(CheckBox::Normalization, c.normalized);
        form.setChecked(CheckBox::DBTransformation, c.decibels);
        form.setText(TextField::LowerCutoff, c.cutoff);
        show();
        const ValueGrid& grid = data->grid;
        // Scans every grid point, with i = 1..5 and j = 1..4, for the lowest and highest values.
        // It also keeps where the first lowest value lies, for the probe below.
        double lowest = grid.Z(1, 1);
        double highest = lowest;
        GridPoint lowestAt{1, 1};
        for (std::int64_t i = 1; i <= 5; ++i) {
            for (std::int64_t j = 1; j <= 4; ++j) {
                const double z = grid.Z(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
                if (z < lowest) {
                    lowest = z;
                    lowestAt = {i, j};
                }
                highest = std::max(highest, z);
            }
        }
        const double heightFactor = picture.settings.viewing.heightFactor;
        // reach combines the half-diagonal of the 4 × 3 ground, hypot(2, 1.5) = 2.5, with the
        // tallest drawn height on either side of zero, then adds 4 %. A flat grid would give 1.04
        // × 2.5 = 2.6.
        const double reach
            = 1.04 * std::hypot(std::hypot(2.0, 1.5), std::max(-lowest, highest) * heightFactor);
        EXPECT_NEAR(coordinates.x2, reach, 1e-12 * reach);

        const AxisEdge scale = explorerAxes(*data, picture).wireframe[0];
        // Floor and top are the drawn heights of the lowest and highest values, each widened to
        // include zero.
        const double floor = HeightScale(picture.view, heightFactor, std::min(0.0, lowest));
        const double top = HeightScale(picture.view, heightFactor, std::max(0.0, highest));
        // The scale stands at the ground's corner furthest left.
        std::array<PlotPoint, 4> corners{ground(0, 0), ground(4, 0), ground(4, 3), ground(0, 3)};
        const auto left = std::min_element(
            corners.begin(), corners.end(), [](PlotPoint a, PlotPoint b) { return a.p < b.p; });
        const double x = left == corners.begin() || left == corners.end() - 1 ? 0 : 4;
        const double y = left < corners.begin() + 2 ? 0 : 3;
        expectNear(scale.from, ground(x, y, floor));
        expectNear(scale.to, ground(x, y, top));
        EXPECT_DOUBLE_EQ(scale.fromValue, std::min(0.0, grid.MinValue));
        // With decibels on, the scale must begin at the typed cutoff, for both −40 and −30.
        if (c.decibels) {
            EXPECT_NEAR(scale.fromValue, std::stod(c.cutoff), 1e-9);
        }
        // The probe reads the values shown too: the lowest, at the cutoff in decibels.
        const std::string probe = probeText(*data, lowestAt, picture.settings.axes);
        // The number after "value " (six characters) is parsed and checked against the grid
        // minimum within 1e-4, which leaves room for the digits the text prints.
        const std::size_t value = probe.find("value ");
        ASSERT_NE(value, std::string::npos) << probe;
        EXPECT_NEAR(std::stod(probe.substr(value + 6)), grid.MinValue, 1e-4) << probe;
    }
}

// An HDF5 file of arrays with dimension scales attached, as h5py's
// dims[k].attach_scale and netCDF-4 writers leave them.
class DimensionScalesTest : public ::testing::Test {
protected:
    // Writes run.h5 afresh. ez is 6 × 5 × 3 with an even x scale (−1 by 0.5), an uneven y scale
    // (0, 1, 2, 4, 8) and a z scale. f32 is 5 × 4 with 32-bit float scales u and v. plain has no
    // scales. All four axis fields are then set to 7, so any field still reading 7 was left alone.
    DimensionScalesTest()
    {
        startUp(form);
        path = folder.file("run.h5");
        const Hdf5Handle file(H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT));
        const Hdf5Handle ez = dataset(file.get(), "ez", std::vector<hsize_t>{6, 5, 3}, H5T_IEEE_F64LE);
        attach(ez.get(), 0, coordinates(file.get(), "x", {-1, -0.5, 0, 0.5, 1, 1.5}, H5T_IEEE_F64LE));
        attach(ez.get(), 1, coordinates(file.get(), "y", {0, 1, 2, 4, 8}, H5T_IEEE_F64LE));
        attach(ez.get(), 2, coordinates(file.get(), "z", {0, 1, 2}, H5T_IEEE_F64LE));
        const Hdf5Handle f32 = dataset(file.get(), "f32", std::vector<hsize_t>{5, 4}, H5T_IEEE_F32LE);
        attach(f32.get(), 0, coordinates(file.get(), "u", {0, 0.02, 0.04, 0.06, 0.08}, H5T_IEEE_F32LE));
        attach(f32.get(), 1, coordinates(file.get(), "v", {-3e-7, -2e-7, -1e-7, 0}, H5T_IEEE_F32LE));
        const Hdf5Handle plain = dataset(file.get(), "plain", std::vector<hsize_t>{4, 4}, H5T_IEEE_F64LE);
        // Fields the file gives nothing for keep their text.
        for (const TextField field : {TextField::RealValueX, TextField::ReducedRateX, TextField::RealValueY,
                 TextField::ReducedRateY}) {
            form.setText(field, "7");
        }
    }

    // A 1-D dataset of `values`.
    static Hdf5Handle coordinates(hid_t file, const char* name, const std::vector<double>& values, hid_t type)
    {
        // The values are written from native doubles, and HDF5 converts them to the dataset's
        // type, so the f32 scales hold floats.
        const hsize_t length = values.size();
        const Hdf5Handle space(H5Screate_simple(1, &length, nullptr));
        Hdf5Handle made(H5Dcreate2(file, name, type, space.get(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
        H5Dwrite(made.get(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
        return made;
    }
    // A dataset of `shape` holding 0, 1, 2 …
    static Hdf5Handle dataset(hid_t file, const char* name, std::vector<hsize_t> shape, hid_t type)
    {
        // The element count is the product of the extents, 6 × 5 × 3 = 90 for ez. The values run
        // from 0 to count − 1 in storage order.
        hsize_t count = 1;
        for (const hsize_t extent : shape) {
            count *= extent;
        }
        std::vector<double> values(count);
        for (std::size_t k = 0; k < values.size(); ++k) {
            values[k] = static_cast<double>(k);
        }
        const Hdf5Handle space(H5Screate_simple(static_cast<int>(shape.size()), shape.data(), nullptr));
        Hdf5Handle made(H5Dcreate2(file, name, type, space.get(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
        H5Dwrite(made.get(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
        return made;
    }
    // H5Iget_name returns the scale's path, such as "/x". Skipping its first character names the
    // scale after its dataset, which the messages show as "x (x)". The 16-character buffer fits
    // the one-letter names used here.
    static void attach(hid_t data, unsigned axis, const Hdf5Handle& scale)
    {
        std::array<char, 16> name{};
        H5Iget_name(scale.get(), name.data(), name.size());
        ASSERT_GE(H5DSset_scale(scale.get(), name.data() + 1), 0);
        ASSERT_GE(H5DSattach_scale(data, scale.get(), axis), 0);
    }

    // Find File Name choosing `dataset` of the file with `slice`.
    FileCommandOutcome choose(const std::string& dataset, SliceSpec slice)
    {
        const Result<std::vector<ArrayCandidate>> candidates = listArrays(path, DataKind::Hdf5);
        EXPECT_TRUE(candidates.has_value()) << failureOf(candidates);
        std::size_t index = 0;
        while (index < candidates->size() && (*candidates)[index].name != dataset) {
            ++index;
        }
        chooser.answer(path);
        chooser.answerArray(ArrayChoice{index, std::move(slice)});
        return FindDataFile(form, chooser, ExtensionLetters::Keep);
    }

    // The four axis fields, in order: X origin, X scale, Y origin, Y scale.
    [[nodiscard]] std::vector<std::string> axisFields() const
    {
        return {form.text(TextField::RealValueX), form.text(TextField::ReducedRateX),
            form.text(TextField::RealValueY), form.text(TextField::ReducedRateY)};
    }

    TempFolder folder;
    std::string path;
    SilentStatus status;
    FormModel form{status};
    ScriptedFileChooser chooser;
};

// With the third dimension fixed at 1, x's even coordinates fill its fields. y's uneven ones leave
// Y at 7, and the message says why. Numbers taken from the file carry a leading space unless they
// are negative, as in " 0.5".
TEST_F(DimensionScalesTest, AnEvenScaleFillsItsFieldsAndAnUnevenOneIsLeftAlone)
{
    const FileCommandOutcome outcome = choose("ez", {{}, {}, 1});
    EXPECT_EQ(outcome.status, FileCommandStatus::Done);
    EXPECT_EQ(outcome.message,
        "Axes from the coordinates of " + path
            + ":ez: x (x) from -1 by 0.5; the coordinates of y (y) are not evenly spaced and were not used");
    EXPECT_EQ(axisFields(), (std::vector<std::string>{"-1", " 0.5", "7", "7"}));
}

// Real Value X(0) and Y(0) name the array's first point; a crop's axes
// start at its own first point, so every point keeps its coordinates
// however the crop arrives: the dialog, a typed crop, a negative start.
TEST_F(DimensionScalesTest, APointKeepsItsCoordinatesInAnyCrop)
{
    // Along j the crop keeps 0, 1, 2: evenly spaced there.
    const FileCommandOutcome outcome
        = choose("ez", {SliceEntry::range(2, 5), SliceEntry::range(std::nullopt, 3), 1});
    // The dialog's crop keeps x values 0, 0.5, 1 and y values 0, 1, 2. The fields still hold the
    // whole array's first point, −1 and 0, with its steps, and the crop is written into the file
    // name.
    EXPECT_EQ(outcome.status, FileCommandStatus::Done) << outcome.message;
    EXPECT_EQ(form.text(TextField::InputFileName), path + ":ez[2:5,:3,1]");
    EXPECT_EQ(axisFields(), (std::vector<std::string>{"-1", " 0.5", " 0", " 1"}));
    EXPECT_EQ(outcome.message,
        "Axes from the coordinates of " + path + ":ez: x (x) from -1 by 0.5; y (y) from 0 by 1");
    struct Crop {
        const char* slice;
        double firstX; // the file's x of the crop's first point
        double firstY;
    };
    // The first point of each crop: [2:5] starts at index 2, so x = −1 + 2 × 0.5 = 0, and [:]
    // starts at −1. [-3:] counts back from 6 to index 3, so x = 0.5, and its 1:3 gives y = 1.
    // [4:6] gives x = 1. Typing the name changes only the crop, not the fields.
    for (const Crop& crop : {Crop{"[2:5,:3,1]", 0, 0}, Crop{"[:,:3,1]", -1, 0}, Crop{"[-3:,1:3,1]", 0.5, 1},
             Crop{"[4:6, 0:2, 0]", 1, 0}}) {
        SCOPED_TRACE(crop.slice);
        form.setText(TextField::InputFileName, path + ":ez" + crop.slice);
        const AxisUnits units = readAxisUnits(form);
        EXPECT_DOUBLE_EQ(units.x(0), crop.firstX);
        EXPECT_DOUBLE_EQ(units.y(0), crop.firstY);
        // One point further, and a region of the crop two points in.
        EXPECT_DOUBLE_EQ(units.x(1), crop.firstX + 0.5);
        // A region offset of {2, 0} moves x by 2 × 0.5 = 1.
        EXPECT_DOUBLE_EQ(units.x(0, {2, 0}), crop.firstX + 1);
    }
    // A text data file's crop counts from its own first point too.
    form.setText(TextField::InputFileName,
        folder.write("plain.dat", "4 3\n1 2 3 4 5 6 7 8 9 10 11 12\n") + "[1:4, 2:3]");
    // The text file's crop starts at point 1 along x and point 2 along y, with ez's fields still
    // set: x = −1 + 1 × 0.5 = −0.5 and y = 0 + 2 × 1 = 2.
    const AxisUnits units = readAxisUnits(form);
    EXPECT_DOUBLE_EQ(units.x(0), -0.5);
    EXPECT_DOUBLE_EQ(units.y(0), 2);
}

// Coordinates one file gave do not label another; what the user typed stays.
TEST_F(DimensionScalesTest, AnotherFileDropsTheCoordinatesTheLastOneGave)
{
    // ez fills only the X fields. The text file then resets the origin the file gave to 0 but
    // keeps the typed 0.25, while Y, which never came from a file, keeps 7.
    ASSERT_EQ(choose("ez", {{}, {}, 1}).status, FileCommandStatus::Done);
    EXPECT_EQ(axisFields(), (std::vector<std::string>{"-1", " 0.5", "7", "7"}));
    form.setText(TextField::ReducedRateX, "0.25"); // typed: the user's own
    const std::string text = folder.write("plain.dat", "2 2\n1 2 3 4\n");
    chooser.answer(text);
    FileCommandOutcome outcome = FindDataFile(form, chooser, ExtensionLetters::Keep);
    EXPECT_EQ(outcome.status, FileCommandStatus::Done);
    EXPECT_EQ(outcome.message, text + " gives no coordinates: x counts grid points again");
    EXPECT_EQ(axisFields(), (std::vector<std::string>{"0", "0.25", "7", "7"}));

    // An array without coordinates after one with them.
    ASSERT_EQ(choose("f32", {}).status, FileCommandStatus::Done);
    // f32 had filled all four fields, so choosing plain resets both axes to origin 0 and scale 1,
    // and the message names both.
    outcome = choose("plain", {});
    EXPECT_EQ(outcome.message,
        path + ":plain gives no coordinates: x counts grid points again; y counts grid points again");
    EXPECT_EQ(axisFields(), (std::vector<std::string>{"0", "1", "0", "1"}));
    // Nothing from a file is left to drop.
    outcome = choose("plain", {});
    EXPECT_EQ(outcome.message, "");
}

// The fields show the digits the float coordinates print with, not their widened doubles. −3E-07
// is v's first value and 1E-07 its step.
TEST_F(DimensionScalesTest, FloatCoordinatesKeepTheirOwnDigits)
{
    const FileCommandOutcome outcome = choose("f32", {});
    EXPECT_EQ(outcome.status, FileCommandStatus::Done) << outcome.message;
    // Not 0.0199999995529652 and 1.00000001168609E-07.
    EXPECT_EQ(axisFields(), (std::vector<std::string>{" 0", " 0.02", "-3E-07", " 1E-07"}));
}

TEST_F(DimensionScalesTest, AnArrayWithoutScalesLeavesTheFieldsAndSaysNothing)
{
    // No coordinates were ever taken from a file here, so all four 7s stay and the message is
    // empty.
    const FileCommandOutcome outcome = choose("plain", {});
    EXPECT_EQ(outcome.status, FileCommandStatus::Done);
    EXPECT_EQ(outcome.message, "");
    EXPECT_EQ(axisFields(), (std::vector<std::string>{"7", "7", "7", "7"}));
}

} // namespace
} // namespace kvx
