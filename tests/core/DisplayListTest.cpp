// Display lists: lines joined into polylines as they arrive, kept in their
// coordinate systems, dropped above their size; chained and clipped for
// vector files.
#include "figures/DisplayList.h"
#include "figures/ChainLines.h"
#include "figures/ClipPolyline.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace kvx {
namespace {

// One segment as handed to addLine: its two endpoints, then its colour.
struct Line {
    float xa, ya, xb, yb;
    Rgb colour;
};

// A copy of one polyline that forEachPolyline yields, with its coordinates dereferenced so that
// the defaulted == compares colour, coordinate values and points, and two lists can be compared by
// value.
struct Polyline {
    Rgb colour;
    UserCoordinates coordinates;
    std::vector<DisplayPoint> points;
    friend bool operator==(const Polyline&, const Polyline&) = default;
};

// Walks the list in the order it keeps and copies each polyline's points into an owned vector, so
// the result outlives the callback.
std::vector<Polyline> polylinesOf(const DisplayList& list)
{
    std::vector<Polyline> out;
    list.forEachPolyline([&](const DisplayPolyline& p) {
        out.push_back({p.colour, *p.coordinates, {p.points.begin(), p.points.end()}});
    });
    return out;
}

// The coordinates each list here starts with unless the test names others.
constexpr UserCoordinates kSquare{-50, -50, 50, 50};

// One row of the join table: name labels the generated test, and polylines holds the point runs
// expected, in order.
struct JoinCase {
    const char* name;
    std::vector<Line> lines;
    std::vector<std::vector<DisplayPoint>> polylines;
};

class DisplayListJoins : public ::testing::TestWithParam<JoinCase> { };

// lineCount counts lines drawn, not polylines: "Connected" draws 3 lines, gives one polyline of 4
// points, and must still report 3.
TEST_P(DisplayListJoins, LinesThatGoOnFromTheLastOneJoinIt)
{
    DisplayList list(kSquare);
    for (const Line& l : GetParam().lines) {
        list.addLine(l.xa, l.ya, l.xb, l.yb, l.colour);
    }
    std::vector<std::vector<DisplayPoint>> points;
    for (const Polyline& p : polylinesOf(list)) {
        points.push_back(p.points);
    }
    EXPECT_EQ(points, GetParam().polylines);
    EXPECT_EQ(list.lineCount(), GetParam().lines.size());
}

// The last argument names each instance after its row, so every name must be a valid test
// identifier; "APointIsKept" shows a zero-length line still gives two equal points.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayListJoins,
    ::testing::Values(JoinCase{"Connected", {{0, 0, 1, 0, kBlue}, {1, 0, 1, 1, kBlue}, {1, 1, 0, 1, kBlue}},
                          {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}},
        JoinCase{"AnotherColourBreaks", {{0, 0, 1, 0, kBlue}, {1, 0, 1, 1, kGreen}},
            {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}}},
        JoinCase{
            "AGapBreaks", {{0, 0, 1, 0, kBlue}, {2, 0, 3, 0, kBlue}}, {{{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}}},
        // Joined only in the order drawn: a line ending where the last began
        // starts a polyline of its own.
        JoinCase{"BackwardsBreaks", {{1, 0, 2, 0, kBlue}, {0, 0, 1, 0, kBlue}},
            {{{1, 0}, {2, 0}}, {{0, 0}, {1, 0}}}},
        JoinCase{"APointIsKept", {{5, 5, 5, 5, kMagenta}}, {{{5, 5}, {5, 5}}}}),
    [](const ::testing::TestParamInfo<JoinCase>& row) { return std::string(row.param.name); });

TEST(DisplayList, LinesKeepTheCoordinatesTheyWereDrawnIn)
{
    DisplayList list(kSquare);
    list.scale({-100, -100, 100, 100}); // nothing drawn yet: replaces
    list.addLine(0, 0, 1, 1, kBlue);
    // After a line has been drawn, scale sets new coordinates for the lines that follow.
    list.scale({-10, -10, 10, 10});
    list.addLine(1, 1, 2, 2, kBlue); // goes on, but in other coordinates
    const std::vector<Polyline> expected{
        {kBlue, {-100, -100, 100, 100}, {{0, 0}, {1, 1}}}, {kBlue, {-10, -10, 10, 10}, {{1, 1}, {2, 2}}}};
    EXPECT_EQ(polylinesOf(list), expected);

    // clear empties the polylines but keeps the coordinates last set, not the ones the list was
    // built with.
    list.clear();
    EXPECT_TRUE(polylinesOf(list).empty());
    EXPECT_EQ(list.coordinates(), (UserCoordinates{-10, -10, 10, 10}));
}

// 200000 joined lines, so the one run must cross from block to block with no line lost or
// reordered.
TEST(DisplayList, APolylineLongerThanABlockKeepsEveryLineInOrder)
{
    DisplayList list(kSquare);
    constexpr int kLines = 200000;
    for (int k = 0; k < kLines; ++k) {
        list.addLine(static_cast<float>(k), 0, static_cast<float>(k + 1), 0, kBlue);
    }
    std::vector<DisplayPoint> walked;
    std::size_t lines = 0;
    list.forEachPolyline([&](const DisplayPolyline& p) {
        ASSERT_GE(p.points.size(), 2U);
        // Each polyline of n points holds n − 1 lines, so summing gives the lines drawn even where
        // the run was cut into several polylines.
        lines += p.points.size() - 1;
        for (const DisplayPoint point : p.points) {
            // Skips a point equal to the last one kept, the joint repeated where the run goes on
            // in another polyline, so 200000 lines give 200001 points.
            if (walked.empty() || !(walked.back() == point)) {
                walked.push_back(point);
            }
        }
    });
    EXPECT_EQ(lines, static_cast<std::size_t>(kLines));
    ASSERT_EQ(walked.size(), static_cast<std::size_t>(kLines + 1));
    EXPECT_EQ(walked.back(), (DisplayPoint{kLines, 0}));
    // The bound lets the run be cut into a few pieces but rules out a polyline per line.
    EXPECT_LE(list.polylineCount(), 4U);
}

// Pieces of two lines each, every piece after a gap: polylines start all
// over the blocks, past the first slab of points and the second.
TEST(DisplayList, ManyBlocksOfPointsGiveBackEveryLineInOrderAlsoAfterAClear)
{
    DisplayList list(kSquare);
    // An offset of 0.5 moves every point, and clear at the top of each pass checks that a cleared
    // list fills again as a new one does.
    for (const float offset : {0.0F, 0.5F}) {
        list.clear();
        std::vector<Line> drawn;
        for (int k = 0; k < 500000; ++k) {
            // Lines come in joined pairs: k = 0 gives (0,0)–(1,1), k = 1 gives (1,1)–(2,2), and k
            // = 2 starts at (3,0) after a gap; colours change every two lines, in step with the
            // pairs, so there are exactly drawn.size() / 2 polylines.
            const float step = (k % 2 == 0) ? 0.0F : 1.0F;
            const float x = static_cast<float>(k / 2 * 3) + offset + step;
            const Line line{x, step, x + 1, step + 1, k % 4 < 2 ? kBlue : kGreen};
            drawn.push_back(line);
            list.addLine(line.xa, line.ya, line.xb, line.yb, line.colour);
        }
        ASSERT_FALSE(list.dropped());
        EXPECT_EQ(list.polylineCount(), drawn.size() / 2);
        std::size_t at = 0;
        bool same = true;
        list.forEachPolyline([&](const DisplayPolyline& p) {
            // Each pair of neighbouring points is matched against the next line drawn, with at
            // running on across polylines.
            for (std::size_t k = 1; k < p.points.size() && at < drawn.size(); ++k, ++at) {
                const Line& line = drawn[at];
                same = same && p.colour == line.colour && p.points[k - 1] == (DisplayPoint{line.xa, line.ya})
                    && p.points[k] == (DisplayPoint{line.xb, line.yb});
            }
        });
        EXPECT_EQ(at, drawn.size());
        EXPECT_TRUE(same) << "offset " << offset;
    }
}

// Points compared by their bits, so that NaN equals itself and −0 differs
// from 0.
std::vector<std::vector<std::uint64_t>> pointBits(const DisplayList& list)
{
    std::vector<std::vector<std::uint64_t>> out;
    list.forEachPolyline([&](const DisplayPolyline& p) {
        // The first word packs the colour as 0xRRGGBB; the second holds only the bits of the
        // coordinates' x1, so coordinates are compared by that field alone.
        std::vector<std::uint64_t> bits{(std::uint64_t{p.colour.red} << 16)
                | (std::uint64_t{p.colour.green} << 8) | std::uint64_t{p.colour.blue},
            std::bit_cast<std::uint64_t>(p.coordinates->x1)};
        for (const DisplayPoint point : p.points) {
            // x goes in the high 32 bits and y in the low, each by its float bits.
            bits.push_back((std::uint64_t{std::bit_cast<std::uint32_t>(point.x)} << 32)
                | std::bit_cast<std::uint32_t>(point.y));
        }
        out.push_back(std::move(bits));
    });
    return out;
}

// Lines that join, break on a gap, a colour or a NaN, and join 0 to −0.
std::vector<Line> mixedLines()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Line> lines;
    for (int k = 0; k < 4; ++k) {
        lines.push_back({static_cast<float>(k), 0, static_cast<float>(k + 1), 0, kBlue});
    }
    lines.push_back({4, 0, 4, 2, kGreen}); // joins nothing: another colour
    lines.push_back({4, 2, nan, 1, kGreen}); // ends in NaN
    lines.push_back({nan, 1, 5, 5, kGreen}); // cannot join it
    lines.push_back({5, 5, 0, 0, kGreen});
    lines.push_back({-0.0F, 0, 1, 1, kGreen}); // joins: −0 == 0
    lines.push_back({7, 7, 8, 8, kGreen}); // a gap
    lines.push_back({8, 8, 9, 9, kMagenta});
    lines.push_back({9, 9, 3, 3, kMagenta});
    return lines;
}

TEST(DisplayListAppend, GivesWhatDrawingEveryLineIntoOneListGivesWhereverItIsSplit)
{
    const std::vector<Line> lines = mixedLines();
    DisplayList whole(kSquare);
    for (const Line& l : lines) {
        whole.addLine(l.xa, l.ya, l.xb, l.yb, l.colour);
    }
    // Splits run from 0 to lines.size() inclusive, covering an empty first list and an empty
    // second one.
    for (std::size_t split = 0; split <= lines.size(); ++split) {
        DisplayList first(kSquare);
        DisplayList second(kSquare);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const Line& l = lines[k];
            (k < split ? first : second).addLine(l.xa, l.ya, l.xb, l.yb, l.colour);
        }
        // append must join the second list's first polyline onto the first list's last one where
        // drawing them in one list would.
        first.append(second);
        EXPECT_EQ(pointBits(first), pointBits(whole)) << "split before line " << split;
        EXPECT_EQ(first.lineCount(), whole.lineCount());
        EXPECT_EQ(first.polylineCount(), whole.polylineCount());
    }
}

// A long polyline appended to a list whose block is partly full continues
// it up to the end of that block and goes on in a new one, as drawing it
// line by line does; a short one after it joins it.
TEST(DisplayListAppend, SplitsLongPolylinesAtTheBlocksOfTheListItJoins)
{
    // Each count of lines before the split leaves the first list filled to a different point
    // before the second is appended to it.
    for (const int before : {1, 30000, 65535, 65536}) {
        DisplayList whole(kSquare);
        DisplayList first(kSquare);
        DisplayList second(kSquare);
        for (int k = 0; k < before + 200000; ++k) {
            const auto x = static_cast<float>(k);
            // One polyline across where the parts meet; the green lines
            // start another.
            const Rgb colour = k < before + 150000 ? kBlue : kGreen;
            whole.addLine(x, 0, x + 1, 0, colour);
            (k < before ? first : second).addLine(x, 0, x + 1, 0, colour);
        }
        first.append(second);
        EXPECT_EQ(pointBits(first), pointBits(whole)) << before << " lines before";
        EXPECT_EQ(first.lineCount(), whole.lineCount());
    }
}

TEST(DisplayListAppend, KeepsTheCoordinatesTheLinesWereDrawnIn)
{
    DisplayList first(kSquare);
    first.addLine(0, 0, 1, 1, kBlue);
    // The second list has coordinates of its own; after append the first list takes them as its
    // current coordinates.
    DisplayList second({-10, -10, 10, 10});
    second.addLine(1, 1, 2, 2, kBlue); // the same point, other coordinates
    second.addLine(2, 2, 3, 3, kBlue);
    first.append(second);
    const std::vector<Polyline> expected{
        {kBlue, kSquare, {{0, 0}, {1, 1}}}, {kBlue, {-10, -10, 10, 10}, {{1, 1}, {2, 2}, {3, 3}}}};
    EXPECT_EQ(polylinesOf(first), expected);
    EXPECT_EQ(first.coordinates(), (UserCoordinates{-10, -10, 10, 10}));
}

TEST(DisplayListAppend, StopsWhenTheListIsDropped)
{
    // A size limit of 1 << 20; 100000 lines that never join, two points each, are more than it
    // allows.
    DisplayList first(kSquare, std::size_t{1} << 20);
    DisplayList second(kSquare);
    for (int k = 0; k < 100000; ++k) {
        second.addLine(static_cast<float>(k), 0, static_cast<float>(k), 1, kBlue); // none joins
    }
    first.append(second);
    // Once the appended lines pass the limit the whole list is dropped, so no polylines are left
    // at all, not only the excess.
    EXPECT_TRUE(first.dropped());
    EXPECT_EQ(first.polylineCount(), 0U);
}

TEST(DisplayList, IsDroppedAboveItsSizeUntilCleared)
{
    DisplayList list(kSquare, std::size_t{1} << 20); // two blocks of points
    for (int k = 0; k < 100000; ++k) {
        list.addLine(static_cast<float>(k), 0, static_cast<float>(k), 1, kBlue); // none joins
    }
    EXPECT_TRUE(list.dropped());
    EXPECT_EQ(list.polylineCount(), 0U);
    list.clear();
    // clear lifts the dropped state, and lines drawn afterwards are kept again.
    EXPECT_FALSE(list.dropped());
    list.addLine(0, 0, 1, 1, kBlue);
    EXPECT_EQ(list.polylineCount(), 1U);
}

// Unlike addLine, chainLines joins pieces of one colour drawn in any order and either direction:
// (1,0)→(0,0) and (2,0)→(1,0) are turned round to make one chain from (0,0) to (4,1).
TEST(ChainLines, PiecesOfOneColourJoinWhereverTheyWereDrawn)
{
    DisplayList list(kSquare);
    // A contour line arriving in pieces, some backwards, among a frame line
    // of another colour.
    list.addLine(2, 0, 3, 0, kMagenta);
    list.addLine(9, 9, 9, 8, kGreen);
    list.addLine(1, 0, 0, 0, kMagenta);
    list.addLine(2, 0, 1, 0, kMagenta);
    list.addLine(3, 0, 4, 1, kMagenta);
    const std::vector<DisplayChain> chains = chainLines(list);
    ASSERT_EQ(chains.size(), 2U);
    EXPECT_EQ(chains[0].colour, kMagenta); // the colour that came first
    EXPECT_EQ(chains[0].points, (std::vector<DisplayPoint>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}}));
    EXPECT_EQ(chains[1].colour, kGreen);
    EXPECT_EQ(chains[1].points, (std::vector<DisplayPoint>{{9, 9}, {9, 8}}));
}

struct ClipCase {
    const char* name;
    std::vector<PixelPoint> polyline;
    std::vector<std::vector<PixelPoint>> pieces;
};

class ClipPolylineCases : public ::testing::TestWithParam<ClipCase> { };

// The callback is called once for each run of the polyline inside the box, with points on the
// box's edge cut where the polyline crosses it.
TEST_P(ClipPolylineCases, RunsInsideTheBoxRemain)
{
    const PixelBox box{0, 0, 10, 10};
    std::vector<std::vector<PixelPoint>> pieces;
    clipPolyline(GetParam().polyline, box,
        [&](std::span<const PixelPoint> piece) { pieces.emplace_back(piece.begin(), piece.end()); });
    EXPECT_EQ(pieces, GetParam().pieces);
}

// "Outside" never enters the box and calls nothing; "AlongAnEdge" shows points on the edge x = 0
// count as inside; "OutAndBackIn" gives one piece per stretch inside.
INSTANTIATE_TEST_SUITE_P(Cases, ClipPolylineCases,
    ::testing::Values(ClipCase{"Inside", {{1, 1}, {5, 1}, {5, 5}}, {{{1, 1}, {5, 1}, {5, 5}}}},
        ClipCase{"OutAndBackIn", {{5, 5}, {15, 5}, {15, 8}, {5, 8}}, {{{5, 5}, {10, 5}}, {{10, 8}, {5, 8}}}},
        ClipCase{"Across", {{-5, 2}, {15, 2}}, {{{0, 2}, {10, 2}}}},
        ClipCase{"Outside", {{11, 0}, {20, 20}}, {}},
        ClipCase{"AlongAnEdge", {{0, -5}, {0, 5}}, {{{0, 0}, {0, 5}}}}),
    [](const ::testing::TestParamInfo<ClipCase>& row) { return std::string(row.param.name); });

} // namespace
} // namespace kvx
