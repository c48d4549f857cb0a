// Contour maps: one cell at one level, the level order, the cell loops, the
// frame, the placement per layout and the records written.
#include "contour/ContourCell.h"
#include "contour/ContourLevels.h"
#include "contour/DrawContourMap.h"
#include "contour/TraceContours.h"
#include "overview/FigureTargets.h"
#include "overview/StepOptions.h"

#include "export/PlotDataFile.h"
#include "form/ParameterSet.h"
#include "grid/ValueGrid.h"
#include "support/Grids.h"
#include "support/RecordingFigures.h"
#include "support/TempFolder.h"
#include "view3d/GridProjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvx {

void PrintTo(const GridSegment& s, std::ostream* out)
{
    *out << "(" << s.from.x << ", " << s.from.y << ") to (" << s.to.x << ", " << s.to.y << ")";
}

void PrintTo(const RecordedLine& l, std::ostream* out)
{
    *out << "(" << l.xa << ", " << l.ya << ") to (" << l.xb << ", " << l.yb << ") in " << int{l.colour.red}
         << "," << int{l.colour.green} << "," << int{l.colour.blue};
}

namespace {

using testing::TempFolder;

std::vector<GridSegment> segmentsOf(const CellSegments& traced)
{
    return {traced.segments.begin(), traced.segments.begin() + traced.count};
}

// The cell (0, 0)–(1, 1) with steps 1.
ContourCell unitCell(double z1, double z2, double z3, double z4)
{
    ContourCell cell;
    cell.left = 0;
    cell.right = 1;
    cell.bottom = 0;
    cell.top = 1;
    cell.z = {z1, z2, z3, z4};
    return cell;
}

TEST(ContourCellTest, CrossingsAndTheirPairing)
{
    const struct {
        const char* name;
        ContourCell cell;
        double level;
        double tieOffset;
        std::vector<GridSegment> expected;
    } cases[] = {
        {"one pair", unitCell(-1, 1, 1, -1), 0, 1e-6, {{{0.5, 0}, {0.5, 1}}}},
        {"one pair at a level", unitCell(1.5, 3.5, 3.5, 1.5), 2, 1e-6, {{{0.25, 0}, {0.25, 1}}}},
        // Crossings (0.5, 0), (1, 0.5), (0.5, 1), (0, 0.5); D12 = D14 = 0.5.
        {"saddle, equal spans", unitCell(1, -1, 1, -1), 0, 1e-6,
            {{{0.5, 1}, {0, 0.5}}, {{0.5, 0}, {1, 0.5}}}},
        // Crossings (0.25, 0), (1, 0.75), (0.75, 1), (0, 0.25); D12 1.125 > D14 0.125.
        {"saddle, longer 1-2 span", unitCell(1, -3, 1, -3), 0, 1e-6,
            {{{0.25, 0}, {0, 0.25}}, {{1, 0.75}, {0.75, 1}}}},
        // Crossings (0.75, 0), (1, 0.25), (0.25, 1), (0, 0.75); D12 0.125 < D14 1.125.
        {"saddle, shorter 1-2 span", unitCell(-3, 1, -3, 1), 0, 1e-6,
            {{{0.25, 1}, {0, 0.75}}, {{0.75, 0}, {1, 0.25}}}},
        {"all above", unitCell(1, 2, 3, 4), 0, 1e-6, {}},
        {"all below", unitCell(-1, -2, -3, -4), 0, 1e-6, {}},
        // A corner on the level counts as below it.
        {"corner on the level among lower ones", unitCell(0.5, 0, 0, 0), 0.5, 1e-6, {}},
        {"top corners on the level", unitCell(0, 0, 1, 1), 1, 1e-6, {}},
        // A flat cell on a level with no tie offset: every edge lies on the
        // level and none is crossed.
        {"flat on the level", unitCell(2, 2, 2, 2), 2, 0, {}},
        // Without a tie offset the corner on the level is crossed twice and
        // the far edges once: three crossings join nothing.
        {"three crossings", unitCell(0, 1, 1, -1), 0, 0, {}},
        // Differences this small of one sign have a product of 0.
        {"tiny differences", unitCell(1e-200, 2e-200, 3e-200, 4e-200), 0, 1e-6, {}},
        {"tiny differences below", unitCell(-1e-200, -2e-200, -3e-200, -4e-200), 0, 1e-6, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(segmentsOf(traceCell(c.cell, c.level, c.tieOffset)), c.expected) << c.name;
    }
}

TEST(ContourCellTest, StepsScaleTheInterpolation)
{
    // The cell between X 3 and 6 and Y 1.5 and 3, Step X 3, Step Y 1.5.
    ContourCell cell;
    cell.left = 3;
    cell.right = 6;
    cell.bottom = 1.5;
    cell.top = 3;
    cell.stepX = 3;
    cell.stepY = 1.5;
    cell.z = {-1, 1, 1, -1};
    EXPECT_EQ(segmentsOf(traceCell(cell, 0, 1e-6)), (std::vector<GridSegment>{{{4.5, 1.5}, {4.5, 3}}}));
    cell.z = {-1, -1, 3, 1};
    EXPECT_EQ(segmentsOf(traceCell(cell, 0, 1e-6)), (std::vector<GridSegment>{{{6, 1.875}, {3, 2.25}}}));
}

TEST(ContourCellTest, TieRuleCutsTheCornerOnTheLevel)
{
    // Corner 1 counts as 10⁻⁶ below 0.5: a very short segment across it.
    const CellSegments traced = traceCell(unitCell(0.5, 1, 1, 1), 0.5, 1e-6);
    ASSERT_EQ(traced.count, 1);
    const GridSegment& s = traced.segments[0];
    EXPECT_NEAR(s.from.x, 2e-6, 1e-11);
    EXPECT_EQ(s.from.y, 0);
    EXPECT_EQ(s.to.x, 0);
    EXPECT_NEAR(s.to.y, 2e-6, 1e-11);
    // With a negative tie offset the corner counts as above instead.
    EXPECT_EQ(traceCell(unitCell(0.5, 1, 1, 1), 0.5, -1e-6).count, 0);
}

TEST(ContourLevelsTest, TracingOrder)
{
    const struct {
        const char* name;
        double positive;
        double negative;
        double spacing;
        std::vector<double> expected;
    } cases[] = {
        {"max 0.35, min -0.25, interval 0.1", 3, -3, 0.1, {0, 0.1, 2 * 0.1, 3 * 0.1, -0.1, -2 * 0.1}},
        {"no negative levels", 2, 0, 1, {0, 1, 2}},
        {"min in (-1, 0)", 2, -1, 1, {0, 1, 2}},
        {"no level 0 or above", -1, -4, 1, {-1, -2, -3}},
        {"normalized decibels", 0, -4, 0.25, {0, -0.25, -0.5, -0.75}},
        {"fourfold interval", 3, -3, 0.4, {0, 0.4, 2 * 0.4, 3 * 0.4, -0.4, -2 * 0.4}},
        {"negative interval", 2, -3, -1, {0, -1, -2, 1, 2}},
        {"nothing", -1, 0, 1, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ContourLevels(c.positive, c.negative, c.spacing).values(), c.expected) << c.name;
    }
}

TEST(ContourLevelsTest, LevelsWithinACellsRange)
{
    const ContourLevels levels(3, -3, 1); // 0, 1, 2, 3, -1, -2
    const ContourLevels reversed(2, -3, -1); // 0, -1, -2, 1, 2
    const struct {
        const ContourLevels& levels;
        double low;
        double high;
        std::size_t fromZero[2];
        std::size_t belowZero[2];
    } cases[] = {
        {levels, -1.5, 1, {0, 2}, {4, 5}},
        {levels, 1, 1, {1, 2}, {4, 4}},
        {levels, 0.5, 0.75, {1, 1}, {4, 4}},
        {levels, -2, -1, {0, 0}, {4, 6}},
        {levels, -10, 10, {0, 4}, {4, 6}},
        {levels, 4, 5, {4, 4}, {4, 4}},
        {reversed, -1.5, 0, {0, 2}, {3, 3}},
        {reversed, -3, 1, {0, 3}, {3, 4}},
    };
    for (const auto& c : cases) {
        const ContourLevels::Candidates got = c.levels.within(c.low, c.high);
        EXPECT_EQ(got.fromZero.begin, c.fromZero[0]) << c.low << " " << c.high;
        EXPECT_EQ(got.fromZero.end, c.fromZero[1]) << c.low << " " << c.high;
        EXPECT_EQ(got.belowZero.begin, c.belowZero[0]) << c.low << " " << c.high;
        EXPECT_EQ(got.belowZero.end, c.belowZero[1]) << c.low << " " << c.high;
    }
}

TEST(ContourLevelsTest, WithinMatchesAScanOfEveryLevel)
{
    // Spacings whose products round, long runs, and extreme magnitudes.
    const struct {
        double positive;
        double negative;
        double spacing;
    } cases[] = {{40, -41, 0.1}, {19999, -2, 1e-5}, {3, -50, -0.3}, {20, -20, 1e-300}, {5, -5, 1e300}};
    std::mt19937 random(7);
    for (const auto& c : cases) {
        const ContourLevels levels(c.positive, c.negative, c.spacing);
        const std::vector<double>& values = levels.values();
        const double top = std::max(std::fabs(values.front()), std::fabs(values.back())) * 1.2;
        std::uniform_real_distribution<double> anywhere(-top, top);
        std::uniform_int_distribution<std::size_t> anyLevel(0, values.size() - 1);
        for (int n = 0; n < 300; ++n) {
            // Bounds on levels half of the time, to test the edges.
            double low = n % 2 == 0 ? values[anyLevel(random)] : anywhere(random);
            double high = n % 4 < 2 ? values[anyLevel(random)] : anywhere(random);
            if (high < low) {
                std::swap(low, high);
            }
            const ContourLevels::Candidates got = levels.within(low, high);
            std::vector<std::size_t> expected;
            for (std::size_t k = 0; k < values.size(); ++k) {
                if (low <= values[k] && values[k] <= high) {
                    expected.push_back(k);
                }
            }
            std::vector<std::size_t> found;
            for (const ContourLevels::Range& r : {got.fromZero, got.belowZero}) {
                for (std::size_t k = r.begin; k < r.end; ++k) {
                    found.push_back(k);
                }
            }
            ASSERT_EQ(found, expected) << "spacing " << c.spacing << ", " << low << " to " << high;
        }
    }
}

// Z(i, j) = columns[i − 1][j − 1], X(i) = (i − 1) × Step X, Y(j) =
// (j − 1) × Step Y, arrays allocated for i = 0 … DataX, j = 0 … DataY,
// sampling, extremes and level counts as grid preparation leaves them.
ValueGrid gridOf(const std::vector<std::vector<double>>& columns, double contour, std::int16_t stepX,
    double stepY, double dataX, double dataY)
{
    ValueGrid grid = testing::makeGrid(columns, stepX, stepY, static_cast<std::size_t>(std::nearbyint(dataX)),
        static_cast<std::size_t>(std::nearbyint(dataY)));
    testing::setSampledSize(grid, dataX, dataY);
    grid.ExtentLow = -35;
    grid.ExtentHigh = 35;
    grid.PositiveLevelCount = std::floor(grid.MaxValue / contour);
    grid.NegativeLevelCount = std::floor(grid.MinValue / contour);
    return grid;
}

// What a run keeps while it draws: the remainders, the plot data file
// being written and its line count once written.
struct TestRun {
    std::int64_t RemainderX = 0;
    std::int64_t RemainderY = 0;
    std::int64_t SegmentCount = 0;
    std::unique_ptr<PlotDataFile> PlotData;
};

// One contour map with its records, seen from straight above (azimuth 180,
// elevation 90: u = x − XLast / 2, v = y − YLast / 2), two figures, 3D View.
class ContourMapTest : public ::testing::Test {
protected:
    // DataX and DataY just cover the sampled grid unless given.
    void setGrid(const std::vector<std::vector<double>>& columns, double contour, std::int16_t stepX = 1,
        double stepY = 1, double dataX = 0, double dataY = 0)
    {
        parameters.StepX = stepX;
        parameters.StepY = stepY;
        parameters.DataX = dataX != 0 ? dataX : static_cast<double>(columns.size() - 1) * stepX + 1;
        parameters.DataY = dataY != 0 ? dataY : static_cast<double>(columns.front().size() - 1) * stepY + 1;
        parameters.Contour = contour;
        parameters.Azimuthal = 180;
        parameters.Elevation = 90;
        parameters.HeightFactor = 1;
        grid = gridOf(columns, contour, stepX, stepY, parameters.DataX, parameters.DataY);
        view = ComputeProjection(grid, projectionOptions(parameters));
        spacing = contour;
    }

    void startWriting()
    {
        Result<OpenedPlotDataFile> opened = PlotDataFile::open(m_folder.file("run1.xyc"), "head", "", "");
        ASSERT_TRUE(opened.has_value()) << opened.error();
        run.PlotData = std::move(opened->file);
    }

    // The map of the layout `at`, written while a plot data file is open.
    void draw()
    {
        ContourMapOptions options = contourMapOptions(at, windows, grid, run.PlotData.get());
        options.spacing = spacing;
        DrawContourMap(options, grid, view);
    }

    // The lines written after the three head lines, without their CR LF.
    std::vector<std::string> writtenLines()
    {
        run.SegmentCount = run.PlotData->lineCount();
        const std::string path = run.PlotData->path();
        const Result<void> closed = run.PlotData->close();
        EXPECT_TRUE(closed.has_value()) << closed.error();
        run.PlotData.reset();
        const std::string bytes = testing::readBytes(path);
        std::vector<std::string> lines;
        for (std::size_t start = 0; start < bytes.size();) {
            const std::size_t end = bytes.find("\r\n", start);
            lines.push_back(bytes.substr(start, end - start));
            start = end + 2;
        }
        EXPECT_GE(lines.size(), 3u);
        lines.erase(lines.begin(), lines.begin() + std::min<std::ptrdiff_t>(3, std::ssize(lines)));
        return lines;
    }

    [[nodiscard]] const std::vector<RecordedLine>& drawn(FigureWindow window, int picture) const
    {
        const RecordingSurface* surface = windows.recorded(window, picture);
        static const std::vector<RecordedLine> none;
        return surface != nullptr ? surface->lines() : none;
    }

    LayoutFigure at{Layout::TwoFigures, 1, Dimension::View3D};
    double spacing = 0.0;
    ParameterSet parameters;
    ValueGrid grid;
    GridProjection view;
    TestRun run;
    RecordingWindows windows;

private:
    TempFolder m_folder;
};

std::string pointLine(double p, double q)
{
    std::string line;
    appendPointLine(line, p, q);
    return line;
}

// The three lines of one record.
std::vector<std::string> record(double p1, double q1, double p2, double q2)
{
    return {pointLine(p1, q1), pointLine(p2, q2), ""};
}

std::vector<std::string> joined(const std::vector<std::vector<std::string>>& records)
{
    std::vector<std::string> lines;
    for (const auto& r : records) {
        lines.insert(lines.end(), r.begin(), r.end());
    }
    return lines;
}

RecordedLine line(double pa, double qa, double pb, double qb, Rgb colour)
{
    return {static_cast<float>(pa), static_cast<float>(-qa), static_cast<float>(pb), static_cast<float>(-qb),
        colour};
}

TEST_F(ContourMapTest, WholeMapOfASmallGridWorkedByHand)
{
    // x = 0, 1, 2 and y = 0, 1; interval 1: levels 0, 1, then -1.
    setGrid({{-1.5, -0.5}, {0.5, 1.5}, {1.5, -0.5}}, 1);
    startWriting();
    draw();
    // Seen from above, u = x − 1 and v = y − 0.5.
    const std::vector<RecordedLine> expectedDrawn = {
        line(-1, -0.5, -1, 0.5, kGreen), // frame A–B
        line(1, -0.5, 1, 0.5, kGreen), // C–D
        line(-1, -0.5, 1, -0.5, kGreen), // A–C
        line(-1, 0.5, 1, 0.5, kGreen), // B–D
        // cell (1, 1), corners -1.5, 0.5, 1.5, -0.5
        line(-0.25, -0.5, -0.75, 0.5, kWhite), // level 0: (0.75, 0) to (0.25, 1)
        line(0, 0, -0.25, 0.5, kMagenta), // level 1: (1, 0.5) to (0.75, 1)
        line(-0.75, -0.5, -1, 0, kGreen), // level -1: (0.25, 0) to (0, 0.5)
        // cell (2, 1), corners 0.5, 1.5, -0.5, 1.5
        line(1, 0.25, 0.75, 0.5, kWhite), // level 0: (2, 0.75) to (1.75, 1)
        // level 1, a saddle: (1.5, 0), (2, 0.25), (1.25, 1), (1, 0.5);
        // D12 0.3125 <= D14 0.5, so P3–P4, then P1–P2.
        line(0.25, 0.5, 0, 0, kMagenta),
        line(0.5, -0.5, 1, -0.25, kMagenta),
    };
    EXPECT_EQ(drawn(FigureWindow::DoubleFigs, 2), expectedDrawn);
    EXPECT_TRUE(drawn(FigureWindow::DoubleFigs, 1).empty());

    // The frame once, every contour segment twice in succession.
    const std::vector<std::string> expectedWritten = joined({
        record(-1, -0.5, -1, 0.5),
        record(1, -0.5, 1, 0.5),
        record(-1, -0.5, 1, -0.5),
        record(-1, 0.5, 1, 0.5),
        record(-0.25, -0.5, -0.75, 0.5),
        record(-0.25, -0.5, -0.75, 0.5),
        record(0, 0, -0.25, 0.5),
        record(0, 0, -0.25, 0.5),
        record(-0.75, -0.5, -1, 0),
        record(-0.75, -0.5, -1, 0),
        record(1, 0.25, 0.75, 0.5),
        record(1, 0.25, 0.75, 0.5),
        record(0.25, 0.5, 0, 0),
        record(0.25, 0.5, 0, 0),
        record(0.5, -0.5, 1, -0.25),
        record(0.5, -0.5, 1, -0.25),
    });
    EXPECT_EQ(run.PlotData->lineCount(), 48);
    EXPECT_EQ(writtenLines(), expectedWritten);
    EXPECT_EQ(expectedWritten[0], "-1            -0.5 ");
}

TEST_F(ContourMapTest, SingleFigureMapIsHalfSizeInTheUpperHalf)
{
    setGrid({{-1, -1}, {1, 1}}, 1);
    // Put the frame's first corner where the ground plane has (10, 4).
    view.XCentre = -10;
    view.YCentre = -4;
    at.layout = Layout::OneFigure;
    startWriting();
    draw();
    const std::vector<RecordedLine>& lines = drawn(FigureWindow::SingleFig, 1);
    ASSERT_EQ(lines.size(), 5u);
    // ExtentLow -35: (10 / 2, 4 / 2 + 17.5), drawn with q downwards.
    EXPECT_EQ(lines[0].xa, 5.0f);
    EXPECT_EQ(lines[0].ya, -19.5f);
    // The segment (0.5, 0) to (0.5, 1): u 10.5, v 4 and 5.
    EXPECT_EQ(lines[4], line(5.25, 19.5, 5.25, 20, kWhite));
    const std::vector<std::string> written = writtenLines();
    ASSERT_EQ(written.size(), 15u); // the frame and the segment, once each
    EXPECT_EQ(written[0], " 5             19.5 ");
    EXPECT_EQ(written[12], pointLine(5.25, 19.5));
    EXPECT_EQ(written[13], pointLine(5.25, 20));
}

TEST_F(ContourMapTest, WhatEachLayoutWrites)
{
    // Four contour segments: cells (1, 1) and (1, 2) at levels 0 and 1.
    const std::vector<std::vector<double>> columns = {{-0.5, -0.5, -0.5}, {1.5, 1.5, 1.5}};
    const struct {
        const char* name;
        Layout layout;
        Dimension dimension;
        int figureNumber;
        FigureWindow window;
        int picture;
        int frameRecords;
        int copies;
    } cases[] = {
        {"one figure, 3D View", Layout::OneFigure, Dimension::View3D, 1, FigureWindow::SingleFig, 1, 4, 1},
        {"one figure, 2D Contour", Layout::OneFigure, Dimension::Contour2D, 1, FigureWindow::SingleFig, 1, 4,
            1},
        {"two figures, 3D View", Layout::TwoFigures, Dimension::View3D, 1, FigureWindow::DoubleFigs, 2, 4, 2},
        {"two figures, 2D Contour", Layout::TwoFigures, Dimension::Contour2D, 1, FigureWindow::DoubleFigs, 2,
            0, 2},
        {"two figures, no Dimension", Layout::TwoFigures, Dimension::None, 1, FigureWindow::DoubleFigs, 2, 0,
            2},
        {"six figures, map 4", Layout::SixFigures, Dimension::View3D, 4, FigureWindow::SixFigs, 4, 0, 0},
        {"six figures, map 6", Layout::SixFigures, Dimension::Contour2D, 6, FigureWindow::SixFigs, 6, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        windows = RecordingWindows();
        run = TestRun();
        setGrid(columns, 1);
        at = {c.layout, c.figureNumber, c.dimension};
        startWriting();
        draw();
        // Every layout draws the frame and the four segments.
        const std::vector<RecordedLine>& lines = drawn(c.window, c.picture);
        ASSERT_EQ(lines.size(), 8u);
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(lines[static_cast<std::size_t>(n)].colour, kGreen);
        }
        const std::vector<std::string> written = writtenLines();
        ASSERT_EQ(written.size(), static_cast<std::size_t>(3 * (c.frameRecords + 4 * c.copies)));
        EXPECT_EQ(run.SegmentCount, static_cast<std::int64_t>(written.size()));
        // Records follow the drawn lines in order, each written `copies` times.
        std::size_t record = 0;
        for (std::size_t n = 0; n < lines.size(); ++n) {
            const int times = n < 4 ? (c.frameRecords > 0 ? 1 : 0) : c.copies;
            for (int k = 0; k < times; ++k, record += 3) {
                EXPECT_EQ(written[record], pointLine(lines[n].xa, -lines[n].ya)) << "line " << n;
            }
        }
    }
}

TEST_F(ContourMapTest, SixFigureMapsGoToTheirOwnPictures)
{
    setGrid({{-1, -1}, {1, 1}}, 1);
    for (int figure = 4; figure <= 6; ++figure) {
        at = {Layout::SixFigures, figure, Dimension::View3D};
        spacing = figure == 4 ? 1 : figure == 5 ? 2 : 4;
        draw();
    }
    for (int picture = 1; picture <= 6; ++picture) {
        const std::size_t expected = picture >= 4 ? 5 : 0;
        EXPECT_EQ(drawn(FigureWindow::SixFigs, picture).size(), expected) << "picture " << picture;
    }
    EXPECT_FALSE(windows.exists(FigureWindow::DoubleFigs));
}

TEST_F(ContourMapTest, WithoutAPlotDataFileNothingIsWritten)
{
    setGrid({{-1, -1}, {1, 1}}, 1);
    at.layout = Layout::OneFigure;
    draw();
    EXPECT_EQ(drawn(FigureWindow::SingleFig, 1).size(), 5u);
    EXPECT_EQ(run.SegmentCount, 0);
    EXPECT_EQ(run.PlotData, nullptr);
}

TEST_F(ContourMapTest, EveryCellIsTracedAtTheLevelsInOrder)
{
    // Max 0.35, min -0.25, interval 0.1: levels 0, 0.1, 0.2, 0.3, -0.1, -0.2.
    setGrid({{-0.25, -0.25}, {0.35, 0.35}}, 0.1);
    ASSERT_EQ(grid.PositiveLevelCount, 3);
    ASSERT_EQ(grid.NegativeLevelCount, -3);
    draw();
    const std::vector<RecordedLine>& lines = drawn(FigureWindow::DoubleFigs, 2);
    ASSERT_EQ(lines.size(), 10u);
    const double levels[] = {0, 0.1, 0.2, 0.3, -0.1, -0.2};
    const Rgb colours[] = {kWhite, kMagenta, kMagenta, kMagenta, kGreen, kGreen};
    for (std::size_t n = 0; n < 6; ++n) {
        const RecordedLine& l = lines[4 + n];
        // The level crosses the lower edge at x = (0.25 + level) / 0.6; u = x − 0.5.
        EXPECT_NEAR(l.xa, (0.25 + levels[n]) / 0.6 - 0.5, 1e-6) << "level " << levels[n];
        EXPECT_NEAR(l.xb, l.xa, 1e-6) << "level " << levels[n];
        EXPECT_EQ(l.colour, colours[n]) << "level " << levels[n];
    }
}

TEST_F(ContourMapTest, NormalizedDecibelLevelsStopAboveTheCutoffValue)
{
    // Contour 10 over Lower Cutoff -40: spacing 0.25, levels 0 to -0.75.
    // Values below the cutoff are -1; the level -1 would cut this cell.
    setGrid({{-1, -1}, {-0.9, -0.9}}, 10);
    grid.MaxValue = 0;
    grid.MinValue = 20 * std::log(0.01) / std::log(10.0);
    grid.PositiveLevelCount = 0;
    grid.NegativeLevelCount = std::floor(grid.MinValue / 10);
    ASSERT_EQ(grid.NegativeLevelCount, -4);
    spacing = 0.25;
    draw();
    EXPECT_EQ(drawn(FigureWindow::DoubleFigs, 2).size(), 4u); // the frame alone
    spacing = 0.5; // the twofold map has the level -1, which cuts it
    draw();
    EXPECT_EQ(drawn(FigureWindow::DoubleFigs, 2).size(), 9u);
}

TEST_F(ContourMapTest, LastStripOfAnUnevenStepIsNotTraced)
{
    // Data X 10, Step X 3: columns at x 0, 3, 6, 9; the frame reaches 9 but
    // cells run only while i <= 10 / 3 - 1, so the strip from 6 to 9 is left.
    setGrid({{-1, -1}, {1, 1}, {-1, -1}, {1, 1}}, 1, 3);
    ASSERT_EQ(grid.DataX, 10);
    ASSERT_EQ(grid.RemainderX, 0);
    draw();
    const std::vector<RecordedLine>& lines = drawn(FigureWindow::DoubleFigs, 2);
    ASSERT_EQ(lines.size(), 6u);
    // u = x − 4.5: frame A–C from x 0 to 9.
    EXPECT_EQ(lines[2], line(-4.5, -0.5, 4.5, -0.5, kGreen));
    EXPECT_EQ(lines[4].xa, -3.0f); // x 1.5 in cell 1
    EXPECT_EQ(lines[5].xa, 0.0f); // x 4.5 in cell 2; none at 7.5
}

TEST_F(ContourMapTest, RemaindersPullTheFrameIn)
{
    // Data X 11, Step X 3: columns at 1, 4, 7, 10 of the file; remainder 1.
    setGrid({{-1, -1}, {1, 1}, {-1, -1}, {1, 1}}, 1, 3, 1, 11, 2);
    ASSERT_EQ(grid.RemainderX, 1);
    draw();
    const std::vector<RecordedLine>& lines = drawn(FigureWindow::DoubleFigs, 2);
    ASSERT_EQ(lines.size(), 6u); // 11 / 3 - 1 = 2.67: cells 1 and 2
    EXPECT_EQ(lines[1], line(4.5, -0.5, 4.5, 0.5, kGreen)); // C–D at x 10 - 1 = 9
}

TEST_F(ContourMapTest, CellBoundsAreEvaluatedInDoubles)
{
    // Data Y 11, Step Y 1.1: 11 / 1.1 - 1 is 9 in doubles (8 in exact
    // arithmetic), so the row of cells from Y(9) to Y(10) is traced.
    std::vector<std::vector<double>> columns(2, std::vector<double>(10, -1.0));
    columns[1][9] = 1; // only the cell (1, 9) sees a positive corner
    setGrid(columns, 1, 1, 1.1, 2, 11);
    ASSERT_EQ(grid.CountY, 10);
    draw();
    ASSERT_EQ(drawn(FigureWindow::DoubleFigs, 2).size(), 5u);
}

TEST_F(ContourMapTest, FlatGridOnALevelDrawsOnlyTheFrame)
{
    // Max = min: no tie offset, and every difference at level 2 is 0.
    setGrid({{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}, 1);
    ASSERT_EQ(TieOffset(grid), 0);
    startWriting();
    draw();
    const std::vector<RecordedLine>& lines = drawn(FigureWindow::DoubleFigs, 2);
    ASSERT_EQ(lines.size(), 4u);
    for (const RecordedLine& l : lines) {
        EXPECT_TRUE(std::isfinite(l.xa) && std::isfinite(l.ya) && std::isfinite(l.xb) && std::isfinite(l.yb));
    }
    EXPECT_EQ(writtenLines().size(), 12u);
}

TEST_F(ContourMapTest, CellsBeyondTheGridAreRefused)
{
    setGrid({{-1, -1}, {1, 1}}, 1);
    grid.DataX = 5; // the arrays hold two columns
    EXPECT_THROW(draw(), std::logic_error);
}

// Every cell at every level, with no skipping: what the map must equal.
std::vector<std::pair<double, GridSegment>> allLevelsTraced(
    const ValueGrid& grid, const ParameterSet& parameters, const ContourLevels& levels, double tieOffset)
{
    std::vector<std::pair<double, GridSegment>> segments;
    for (std::size_t i = 1; static_cast<double>(i) <= parameters.DataX / parameters.StepX - 1; ++i) {
        for (std::size_t j = 1; static_cast<double>(j) <= parameters.DataY / parameters.StepY - 1; ++j) {
            ContourCell cell;
            cell.left = grid.X[i];
            cell.right = grid.X[i + 1];
            cell.bottom = grid.Y[j];
            cell.top = grid.Y[j + 1];
            cell.stepX = parameters.StepX;
            cell.stepY = parameters.StepY;
            cell.z = {grid.Z(i, j), grid.Z(i + 1, j), grid.Z(i + 1, j + 1), grid.Z(i, j + 1)};
            for (const double level : levels.values()) {
                const CellSegments traced = traceCell(cell, level, tieOffset);
                for (int s = 0; s < traced.count; ++s) {
                    segments.emplace_back(level, traced.segments[static_cast<std::size_t>(s)]);
                }
            }
        }
    }
    return segments;
}

TEST(TraceContoursTest, SkippingLevelsChangesNothing)
{
    // Values on a coarse lattice so that many corners lie exactly on levels;
    // tie offsets of both signs and of 0, spacings of both signs.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> quarter(-9, 9);
    const struct {
        double spacing;
        double tieOffset;
        double positiveLevelCount;
        double negativeLevelCount;
    } variants[] = {
        {0.25, 1e-6, 9, -10}, {0.5, 4.5e-6, 4, -5}, {0.25, 0, 9, -10}, {0.75, -2e-6, 3, -4},
        {-0.25, 1e-6, 9, -10}, {0.1, 1e-6, 22, -23}, {0.4, 1e-6, 2, -3}, // levels short of the data's range
    };
    for (const auto& v : variants) {
        std::vector<std::vector<double>> columns(23, std::vector<double>(17));
        for (auto& column : columns) {
            for (double& z : column) {
                z = quarter(random) * 0.25;
            }
        }
        const ValueGrid grid = gridOf(columns, 1, 1, 1, 23, 17);
        ParameterSet parameters;
        parameters.DataX = 23;
        parameters.DataY = 17;
        parameters.StepX = 1;
        parameters.StepY = 1;
        const ContourLevels levels(v.positiveLevelCount, v.negativeLevelCount, v.spacing);
        ASSERT_GE(levels.values().size(), 5u);
        std::vector<std::pair<double, GridSegment>> traced;
        traceContours(grid, levels, v.tieOffset,
            [&](double level, const GridSegment& segment) { traced.emplace_back(level, segment); });
        const auto expected = allLevelsTraced(grid, parameters, levels, v.tieOffset);
        EXPECT_GT(expected.size(), 100u);
        EXPECT_EQ(traced, expected) << "spacing " << v.spacing << ", tie offset " << v.tieOffset;
    }
}

} // namespace
} // namespace kvx
