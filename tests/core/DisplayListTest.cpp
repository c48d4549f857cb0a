// Display lists: lines joined into polylines as they arrive, kept in their
// coordinate systems, dropped above their size; chained and clipped for
// vector files.
#include "figures/DisplayList.h"
#include "figures/ChainLines.h"
#include "figures/ClipPolyline.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvx {
namespace {

struct Line {
    float xa, ya, xb, yb;
    Rgb colour;
};

struct Polyline {
    Rgb colour;
    UserCoordinates coordinates;
    std::vector<DisplayPoint> points;
    friend bool operator==(const Polyline&, const Polyline&) = default;
};

std::vector<Polyline> polylinesOf(const DisplayList& list)
{
    std::vector<Polyline> out;
    list.forEachPolyline([&](const DisplayPolyline& p) {
        out.push_back({p.colour, *p.coordinates, {p.points.begin(), p.points.end()}});
    });
    return out;
}

constexpr UserCoordinates kSquare{-50, -50, 50, 50};

struct JoinCase {
    const char* name;
    std::vector<Line> lines;
    std::vector<std::vector<DisplayPoint>> polylines;
};

class DisplayListJoins : public ::testing::TestWithParam<JoinCase> { };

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
    list.scale({-10, -10, 10, 10});
    list.addLine(1, 1, 2, 2, kBlue); // goes on, but in other coordinates
    const std::vector<Polyline> expected{
        {kBlue, {-100, -100, 100, 100}, {{0, 0}, {1, 1}}}, {kBlue, {-10, -10, 10, 10}, {{1, 1}, {2, 2}}}};
    EXPECT_EQ(polylinesOf(list), expected);

    list.clear();
    EXPECT_TRUE(polylinesOf(list).empty());
    EXPECT_EQ(list.coordinates(), (UserCoordinates{-10, -10, 10, 10}));
}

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
        lines += p.points.size() - 1;
        for (const DisplayPoint point : p.points) {
            if (walked.empty() || !(walked.back() == point)) {
                walked.push_back(point);
            }
        }
    });
    EXPECT_EQ(lines, static_cast<std::size_t>(kLines));
    ASSERT_EQ(walked.size(), static_cast<std::size_t>(kLines + 1));
    EXPECT_EQ(walked.back(), (DisplayPoint{kLines, 0}));
    EXPECT_LE(list.polylineCount(), 4U);
}

// Pieces of two lines each, every piece after a gap: polylines start all
// over the blocks, past the first slab of points and the second.
TEST(DisplayList, ManyBlocksOfPointsGiveBackEveryLineInOrderAlsoAfterAClear)
{
    DisplayList list(kSquare);
    for (const float offset : {0.0F, 0.5F}) {
        list.clear();
        std::vector<Line> drawn;
        for (int k = 0; k < 500000; ++k) {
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

TEST(DisplayList, IsDroppedAboveItsSizeUntilCleared)
{
    DisplayList list(kSquare, std::size_t{1} << 20); // two blocks of points
    for (int k = 0; k < 100000; ++k) {
        list.addLine(static_cast<float>(k), 0, static_cast<float>(k), 1, kBlue); // none joins
    }
    EXPECT_TRUE(list.dropped());
    EXPECT_EQ(list.polylineCount(), 0U);
    list.clear();
    EXPECT_FALSE(list.dropped());
    list.addLine(0, 0, 1, 1, kBlue);
    EXPECT_EQ(list.polylineCount(), 1U);
}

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

TEST_P(ClipPolylineCases, RunsInsideTheBoxRemain)
{
    const PixelBox box{0, 0, 10, 10};
    std::vector<std::vector<PixelPoint>> pieces;
    clipPolyline(GetParam().polyline, box,
        [&](std::span<const PixelPoint> piece) { pieces.emplace_back(piece.begin(), piece.end()); });
    EXPECT_EQ(pieces, GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClipPolylineCases,
    ::testing::Values(ClipCase{"Inside", {{1, 1}, {5, 1}, {5, 5}}, {{{1, 1}, {5, 1}, {5, 5}}}},
        ClipCase{"OutAndBackIn", {{5, 5}, {15, 5}, {15, 8}, {5, 8}}, {{{5, 5}, {10, 5}}, {{10, 8}, {5, 8}}}},
        ClipCase{"Across", {{-5, 2}, {15, 2}}, {{{0, 2}, {10, 2}}}},
        ClipCase{"Outside", {{11, 0}, {20, 20}}, {}},
        ClipCase{"AlongAnEdge", {{0, -5}, {0, 5}}, {{{0, 0}, {0, 5}}}}),
    [](const ::testing::TestParamInfo<ClipCase>& row) { return std::string(row.param.name); });

} // namespace
} // namespace kvx
