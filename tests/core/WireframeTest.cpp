// The wireframe: segment order and count, layout placement, hidden-line
// drawing with halving, and the segments written to the plot data file.
#include "overview/FigureTargets.h"
#include "overview/StepOptions.h"
#include "view3d/DrawSegment.h"
#include "view3d/DrawWireframe.h"
#include "view3d/GridProjection.h"
#include "view3d/WireframePen.h"

#include "export/PlotDataFile.h"
#include "support/Grids.h"
#include "support/RecordingFigures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace kvx {
namespace {

using testing::makeGrid;
using testing::TempFolder;
using testing::viewParameters;

struct WrittenSegment {
    double p1 = 0;
    double q1 = 0;
    double p2 = 0;
    double q2 = 0;
    friend bool operator==(const WrittenSegment&, const WrittenSegment&) = default;
};

std::ostream& operator<<(std::ostream& out, const WrittenSegment& s)
{
    return out << "(" << s.p1 << ", " << s.q1 << ") - (" << s.p2 << ", " << s.q2 << ")";
}

RecordedLine blueLine(float xa, float ya, float xb, float yb)
{
    return {xa, ya, xb, yb, kBlue};
}

// The segment records after the three head lines: two point lines and an
// empty line each, every line ending in CR LF.
std::vector<WrittenSegment> segmentRecords(const std::string& file)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = file.find("\r\n"); end != std::string::npos; end = file.find("\r\n", start)) {
        lines.push_back(file.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, file.size()) << "the last line ends in CR LF";
    EXPECT_EQ((lines.size() - 3) % 3, 0u);
    std::vector<WrittenSegment> records;
    for (std::size_t k = 3; k + 2 < lines.size(); k += 3) {
        EXPECT_EQ(lines[k + 2], "");
        char* rest = nullptr;
        WrittenSegment s;
        s.p1 = std::strtod(lines[k].c_str(), &rest);
        s.q1 = std::strtod(rest, nullptr);
        s.p2 = std::strtod(lines[k + 1].c_str(), &rest);
        s.q2 = std::strtod(rest, nullptr);
        records.push_back(s);
    }
    return records;
}

// What a run keeps while it draws: the remainders, the plot data file
// being written and its line count once written.
struct TestRun {
    std::int64_t RemainderX = 0;
    std::int64_t RemainderY = 0;
    std::int64_t SegmentCount = 0;
    std::unique_ptr<PlotDataFile> PlotData;
};

class WireframeTest : public ::testing::Test {
protected:
    void openPlotData()
    {
        Result<OpenedPlotDataFile> opened
            = PlotDataFile::open(m_folder.file("run.xya"), "xmin=-5,xmax=5,ymin=-5,ymax=5", "", "");
        ASSERT_TRUE(opened.has_value());
        m_run.PlotData = std::move(opened->file);
    }
    std::string closePlotData()
    {
        m_run.SegmentCount = m_run.PlotData->lineCount();
        const std::string path = m_run.PlotData->path();
        EXPECT_TRUE(m_run.PlotData->close().has_value());
        m_run.PlotData.reset();
        return TempFolder::read(path);
    }
    // Where the layout puts the wireframe (picture 2 of six), written while
    // a plot data file is open.
    FigureTarget target(Layout layout, const ValueGrid& grid)
    {
        return wireframeTarget({layout, 2}, m_windows, grid, m_run.PlotData.get());
    }
    void draw(const ValueGrid& grid, const ParameterSet& parameters, Layout layout, bool hiddenLine)
    {
        const GridProjection view = ComputeProjection(grid, projectionOptions(parameters));
        const Visibility visibility = hiddenLine
            ? ComputeVisibility(grid, view, projectionOptions(parameters)).visibility
            : Visibility();
        DrawWireframe(
            {target(layout, grid), hiddenLine}, grid, projectionOptions(parameters), view, visibility);
    }
    const std::vector<RecordedLine>& lines(FigureWindow window, int picture = 1)
    {
        const RecordingSurface* surface = m_windows.recorded(window, picture);
        static const std::vector<RecordedLine> none;
        return surface != nullptr ? surface->lines() : none;
    }

    TempFolder m_folder;
    RecordingWindows m_windows;
    TestRun m_run;
};

// Plan view from azimuth 180: u = x − XCentre and v = y − YCentre exactly.
// 2 × 2 points at 0 and 1, so every end lies at ±0.5.
ValueGrid squareGrid()
{
    ValueGrid grid = makeGrid(2, 2, 1, 1, [](auto i, auto j) { return static_cast<double>(i + j); });
    grid.ExtentLow = -5;
    return grid;
}

TEST_F(WireframeTest, LayoutsPlaceDrawnAndWrittenPoints)
{
    const struct {
        Layout layout;
        FigureWindow window;
        int picture;
        RecordedLine first; // (1, 1) to (1, 2)
        bool writes;
    } cases[] = {
        {Layout::OneFigure, FigureWindow::SingleFig, 1, blueLine(-0.25f, 2.75f, -0.25f, 2.25f), true},
        {Layout::TwoFigures, FigureWindow::DoubleFigs, 1, blueLine(-0.5f, 0.5f, -0.5f, -0.5f), true},
        {Layout::SixFigures, FigureWindow::SixFigs, 2, blueLine(-0.5f, 0.5f, -0.5f, -0.5f), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.layout));
        m_windows = RecordingWindows();
        openPlotData();
        draw(squareGrid(), viewParameters(180, 90, 1), c.layout, false);
        const std::vector<RecordedLine>& drawn = lines(c.window, c.picture);
        ASSERT_EQ(drawn.size(), 4u);
        EXPECT_EQ(drawn.front(), c.first);
        const std::vector<WrittenSegment> written = segmentRecords(closePlotData());
        if (!c.writes) {
            EXPECT_TRUE(written.empty());
            EXPECT_EQ(m_run.SegmentCount, 0);
            continue;
        }
        ASSERT_EQ(written.size(), 4u);
        EXPECT_EQ(m_run.SegmentCount, 12);
        for (std::size_t k = 0; k < 4; ++k) {
            // The written point is the drawn one with its second coordinate's sign reversed.
            EXPECT_EQ(written[k], (WrittenSegment{drawn[k].xa, -drawn[k].ya, drawn[k].xb, -drawn[k].yb}))
                << k;
        }
    }
    EXPECT_EQ(m_windows.recorded(FigureWindow::SixFigs, 1)->lines().size(), 0u);
    EXPECT_EQ(m_windows.recorded(FigureWindow::SixFigs, 3)->lines().size(), 0u);
}

TEST_F(WireframeTest, NoLayoutDrawsAndWritesNothing)
{
    openPlotData();
    draw(squareGrid(), viewParameters(225, 45, 1), Layout::None, false);
    EXPECT_FALSE(m_windows.exists(FigureWindow::SingleFig));
    EXPECT_FALSE(m_windows.exists(FigureWindow::DoubleFigs));
    EXPECT_FALSE(m_windows.exists(FigureWindow::SixFigs));
    EXPECT_TRUE(segmentRecords(closePlotData()).empty());
}

TEST_F(WireframeTest, SegmentsRunAlongJFirstThenAlongI)
{
    const struct {
        std::int64_t countX;
        std::int64_t countY;
        std::size_t alongJ; // CountX × (CountY − 1)
        std::size_t alongI; // CountY × (CountX − 1)
    } cases[] = {{4, 3, 8, 9}, {3, 1, 0, 2}, {1, 3, 2, 0}, {1, 1, 0, 0}, {2, 5, 8, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.countX) + " x " + std::to_string(c.countY));
        m_windows = RecordingWindows();
        openPlotData();
        const ValueGrid grid
            = makeGrid(c.countX, c.countY, 2, 1.5, [](auto i, auto j) { return static_cast<double>(i * j); });
        draw(grid, viewParameters(180, 90, 1), Layout::TwoFigures, false);
        const std::vector<RecordedLine>& drawn = lines(FigureWindow::DoubleFigs);
        ASSERT_EQ(drawn.size(), c.alongJ + c.alongI);
        // In the plan view a segment along j keeps its x, one along i its y.
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            const bool alongJ = k < c.alongJ;
            EXPECT_EQ(drawn[k].xa == drawn[k].xb, alongJ) << k;
            EXPECT_EQ(drawn[k].ya == drawn[k].yb, !alongJ) << k;
        }
        if (c.alongJ >= 2) {
            // The second segment along j continues the first: j is the inner loop.
            EXPECT_EQ(drawn[1].ya, drawn[0].yb);
        }
        EXPECT_EQ(segmentRecords(closePlotData()).size(), drawn.size());
        EXPECT_EQ(m_run.SegmentCount, static_cast<std::int64_t>(3 * drawn.size()));
    }
}

// Azimuth 0, elevation 0: DX is exactly 0 and DZ is 0, so u = −(x − 1) and
// v = h, and sight lines run along +y at their own height, meeting only the
// rows of the middle column (x = 1) where the surface is Z(2, L). Height
// factor 1, tolerance 3 / 10000.
//   column 1 (x = 0): 0.5 0.25 0.75 1     edge: visible
//   column 2 (x = 1): 1   3    0    2     (2, 1) sees 3 (below) and 0 (above): hidden
//   column 3 (x = 2): 2   1.5  0.5  1.25  edge: visible
// Each segment ending at (2, 1) has a hidden midpoint, so it shrinks to its
// visible end. Along j: (2, 1)-(2, 2) halves at (1, 0.5, 2), which meets
// 3, 0, 2 further on. Along i: (1, 1)-(2, 1) at (0.5, 0, 0.75), where rows
// 1 … 4 give the surface 0.75, 1.625, 0.375, 1.5; (2, 1)-(3, 1) at
// (1.5, 0, 1.5), surface 1.5, 2.25, 0.25, 1.625: below and above both.
ValueGrid ridgeGrid()
{
    return makeGrid({{0.5, 0.25, 0.75, 1}, {1, 3, 0, 2}, {2, 1.5, 0.5, 1.25}});
}

TEST_F(WireframeTest, HiddenLineWireframeOfASmallGrid)
{
    openPlotData();
    const ValueGrid grid = ridgeGrid();
    const ParameterSet parameters = viewParameters(0, 0, 1);
    const GridProjection view = ComputeProjection(grid, projectionOptions(parameters));
    const Visibility visibility = ComputeVisibility(grid, view, projectionOptions(parameters)).visibility;
    EXPECT_EQ(visibility(2, 1), -1);
    EXPECT_EQ(visibility(2, 2), 1);
    DrawWireframe(
        {target(Layout::TwoFigures, grid), true}, grid, projectionOptions(parameters), view, visibility);

    const std::vector<WrittenSegment> expected = {
        // along j, column 1, 2, 3
        {1, 0.5, 1, 0.25},
        {1, 0.25, 1, 0.75},
        {1, 0.75, 1, 1},
        {0, 3, 0, 3}, // (2, 1)-(2, 2): only its visible end
        {0, 3, 0, 0},
        {0, 0, 0, 2},
        {-1, 2, -1, 1.5},
        {-1, 1.5, -1, 0.5},
        {-1, 0.5, -1, 1.25},
        // along i, row 1, 2, 3, 4
        {1, 0.5, 1, 0.5}, // (1, 1)-(2, 1): only (1, 1)
        {-1, 2, -1, 2}, // (2, 1)-(3, 1): only (3, 1)
        {1, 0.25, 0, 3},
        {0, 3, -1, 1.5},
        {1, 0.75, 0, 0},
        {0, 0, -1, 0.5},
        {1, 1, 0, 2},
        {0, 2, -1, 1.25},
    };
    const std::string file = closePlotData();
    EXPECT_EQ(segmentRecords(file), expected);
    EXPECT_EQ(m_run.SegmentCount, 51);
    const std::string head = "xmin=-5,xmax=5,ymin=-5,ymax=5\r\n\r\n\r\n"
                             " 1             0.5 \r\n"
                             " 1             0.25 \r\n"
                             "\r\n";
    EXPECT_EQ(file.substr(0, head.size()), head);
    const std::vector<RecordedLine>& drawn = lines(FigureWindow::DoubleFigs);
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const WrittenSegment& s = expected[k];
        EXPECT_EQ(drawn[k],
            blueLine(static_cast<float>(s.p1), static_cast<float>(-s.q1), static_cast<float>(s.p2),
                static_cast<float>(-s.q2)))
            << k;
    }
}

TEST_F(WireframeTest, HiddenLineWithoutHiddenPointsMatchesTheProjectedGrid)
{
    // Looking straight down nothing is hidden, and each end projected anew
    // lands where the projected grid has it.
    const ValueGrid grid = ridgeGrid();
    draw(grid, viewParameters(180, 90, 3), Layout::TwoFigures, true);
    const std::vector<RecordedLine> hidden = lines(FigureWindow::DoubleFigs);
    m_windows = RecordingWindows();
    draw(grid, viewParameters(180, 90, 3), Layout::TwoFigures, false);
    EXPECT_EQ(hidden, lines(FigureWindow::DoubleFigs));
    EXPECT_EQ(hidden.size(), 17u);
}

TEST_F(WireframeTest, BothEndsHiddenLeavesNoTrace)
{
    // A flat grid seen at 225 / 45 hides every point that meets its own
    // column and row inside the grid; of the 3 × 3 grid that is (2, 2),
    // (2, 3), (3, 2), so segments (2, 2)-(2, 3) and (2, 2)-(3, 2) vanish.
    openPlotData();
    const ValueGrid grid = makeGrid(3, 3, 1, 1, [](auto, auto) { return 1.0; });
    draw(grid, viewParameters(225, 45, 1), Layout::TwoFigures, true);
    EXPECT_EQ(lines(FigureWindow::DoubleFigs).size(), 10u);
    EXPECT_EQ(segmentRecords(closePlotData()).size(), 10u);
    EXPECT_EQ(m_run.SegmentCount, 30);
}

// Straight down every halving point is visible, so each step moves the far
// end of the drawn part halfway closer to the hidden end.
TEST_F(WireframeTest, HalvingMovesTowardsTheHiddenEndFromEitherSide)
{
    const ValueGrid grid = makeGrid(2, 2, 1, 1, [](auto, auto) { return 0.0; });
    const ParameterSet parameters = viewParameters(180, 90, 1);
    const GridProjection view = ComputeProjection(grid, projectionOptions(parameters));
    const SurfacePoint a{0, 0, 0};
    const SurfacePoint b{0, 1, 0};
    const struct {
        int steps;
        float reach; // the drawn part runs from y = reach to the visible end y = 0
    } cases[] = {{0, 0.0f}, {1, 0.5f}, {2, 0.75f}, {3, 0.875f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        for (const bool startVisible : {true, false}) {
            Visibility visibility(2, 2);
            visibility(1, 1) = startVisible ? 1 : -1;
            visibility(1, 2) = startVisible ? -1 : 1;
            m_windows = RecordingWindows();
            const FigureTarget onTheRight = target(Layout::TwoFigures, grid);
            WireframePen pen(onTheRight);
            const ProjectionOptions viewing = projectionOptions(parameters);
            const HiddenLineScene scene{grid, viewing, view, visibility, c.steps};
            // The segment from (1, 1) to (1, 2); when its visible end is
            // (1, 2), hand the ends over the other way round so that the
            // visible end is y = 0 in both runs.
            DrawSegment(
                scene, 1, 1, SegmentDirection::AlongJ, startVisible ? a : b, startVisible ? b : a, pen);
            const std::vector<RecordedLine>& drawn = lines(FigureWindow::DoubleFigs);
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn[0], blueLine(-0.5f, -(c.reach - 0.5f), -0.5f, 0.5f)) << startVisible;
        }
    }
}

// The segments along j alone and then those along i alone, each drawn on a
// surface of its own, are the whole wireframe, with hidden lines (hidden,
// partly hidden and visible segments) and without.
TEST(WireframeParts, AlongJThenAlongIMakeTheWholeWireframe)
{
    const ValueGrid grid = makeGrid(9, 7, 1, 1, [](std::int64_t i, std::int64_t j) {
        return std::sin(static_cast<double>(i) * 0.9) * std::cos(static_cast<double>(j) * 0.7)
            + 0.1 * static_cast<double>(j);
    });
    const ProjectionOptions viewing = projectionOptions(viewParameters(225, 30, 2));
    const GridProjection view = ComputeProjection(grid, viewing);
    const HiddenLineAnswers answers = ComputeVisibility(grid, view, viewing);
    int hidden = 0;
    for (std::size_t i = 1; i <= 9; ++i) {
        for (std::size_t j = 1; j <= 7; ++j) {
            hidden += answers.visibility(i, j) < 0 ? 1 : 0;
        }
    }
    ASSERT_GT(hidden, 3);
    ASSERT_LT(hidden, 40);
    for (const bool hiddenLine : {true, false}) {
        SCOPED_TRACE(hiddenLine);
        const auto drawPart = [&](WireframePart part) {
            RecordingSurface surface;
            FigureTarget target;
            target.surface = &surface;
            WireframeOptions options{target, hiddenLine};
            options.part = part;
            DrawWireframe(options, grid, viewing, view, answers.visibility);
            return surface.lines();
        };
        const std::vector<RecordedLine> whole = drawPart(WireframePart::All);
        std::vector<RecordedLine> parts = drawPart(WireframePart::AlongJ);
        // 9 columns of 6 segments and 7 rows of 8, fewer with hidden lines.
        EXPECT_EQ(whole.size() == 110U, !hiddenLine);
        const std::vector<RecordedLine> alongI = drawPart(WireframePart::AlongI);
        parts.insert(parts.end(), alongI.begin(), alongI.end());
        EXPECT_EQ(parts, whole);
    }
}

} // namespace
} // namespace kvx
