// The structure drawn over the field: its outline at every boundary between
// values or at levels given, loaded on the field's grid, refused in one
// line when it cannot be, and following a region.
#include "explorer/StructureOutline.h"
#include "explorer/ExplorerRegion.h"
#include "overview/GridLoading.h"
#include "support/ArrayFiles.h"
#include "support/Grids.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kvx {
namespace {

using testing::makeGrid;

// Segment from (x0, y0) to (x1, y1), in the coordinates the tracer reports, where the first point
// along each axis sits at 0.
GridSegment seg(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y1}};
}

// Segments as undirected and unordered: a contour's direction is the
// tracer's own.
std::vector<GridSegment> normalized(std::vector<GridSegment> segments)
{
    // Positions are ordered by x and then y, compared as pairs.
    const auto key = [](const GridPosition& p) { return std::pair{p.x, p.y}; };
    for (GridSegment& s : segments) {
        // Each segment is turned to start at its smaller end, so seg(0.5, 1, 0.5, 0) becomes
        // seg(0.5, 0, 0.5, 1) and compares equal to the traced one.
        if (key(s.to) < key(s.from)) {
            std::swap(s.from, s.to);
        }
    }
    // Sorting by both ends removes the tracing order; duplicates are kept, so a segment traced
    // twice still fails the comparison.
    std::sort(segments.begin(), segments.end(), [&](const GridSegment& a, const GridSegment& b) {
        return std::pair{key(a.from), key(a.to)} < std::pair{key(b.from), key(b.to)};
    });
    return segments;
}

// The doubles are appended one after another, which gives the body of a "<f8" array for npyBytes.
std::string realBytes(const std::vector<double>& values)
{
    std::string bytes;
    for (const double value : values) {
        testing::appendValue(bytes, value);
    }
    return bytes;
}

TEST(StructureOutline, EveryBoundaryBetweenValuesIsTheEdgeTheirCellsShare)
{
    const struct {
        const char* name;
        std::vector<std::vector<double>> values; // values[i − 1][j − 1]
        double stepY;
        std::vector<GridSegment> expected; // in tracing order
    } cases[] = {
        {"a block of a second material inside the first",
            {{1, 1, 1, 1}, {1, 4, 4, 1}, {1, 4, 4, 1}, {1, 1, 1, 1}}, 1,
            {seg(0.5, 0.5, 0.5, 1.5), seg(0.5, 1.5, 0.5, 2.5), seg(2.5, 0.5, 2.5, 1.5),
                seg(2.5, 1.5, 2.5, 2.5), seg(0.5, 0.5, 1.5, 0.5), seg(1.5, 0.5, 2.5, 0.5),
                seg(0.5, 2.5, 1.5, 2.5), seg(1.5, 2.5, 2.5, 2.5)}},
        {"a boundary reaching the grid's edge stops there", {{1, 1}, {2, 2}, {2, 2}}, 1,
            {seg(0.5, 0, 0.5, 0.5), seg(0.5, 0.5, 0.5, 1)}},
        {"three values meeting at a point", {{1, 1}, {2, 3}}, 1,
            {seg(0.5, 0, 0.5, 0.5), seg(0.5, 0.5, 0.5, 1), seg(0.5, 0.5, 1, 0.5)}},
        {"steps of the sampling", {{1, 2}, {1, 2}}, 3, {seg(0, 1.5, 0.5, 1.5), seg(0.5, 1.5, 1, 1.5)}},
        {"one material has no outline", {{7, 7}, {7, 7}}, 1, {}},
    };
    for (const auto& c : cases) {
        // The spacing along j is stepY, so in the sampling case with stepY 3 the boundary between
        // j's two points lies at y 1.5, halfway between them.
        const ValueGrid grid = makeGrid(c.values, 1, c.stepY);
        // With no levels, every boundary between two different values is outlined.
        const Result<StructureOutline> outline = traceStructureOutline(grid, {});
        ASSERT_TRUE(outline) << c.name << ": " << outline.error();
        // The comparison is exact and ordered, so these cases also fix the order of tracing: in
        // the block, the edges along j come before those along i.
        EXPECT_EQ(outline->segments, c.expected) << c.name;
    }
}

TEST(StructureOutline, ManyValuesAreOutlinedAtTheLevelsGivenAndRefusedWithoutThem)
{
    // 65 values rising along i: one more than every boundary is drawn for.
    const ValueGrid ramp = makeGrid(65, 2, 1, 1, [](std::int64_t i, std::int64_t) { return double(i); });
    // 65 distinct values is one more than the 64 boundaries are drawn for.
    const Result<StructureOutline> refused = traceStructureOutline(ramp, {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "The structure has more than 64 values; give the levels to outline it at");
    // The error must fit on one status line.
    EXPECT_EQ(refused.error().find('\n'), std::string::npos);

    // Levels are placed by interpolating between neighbouring points: 10.5 lies halfway between
    // the values 10 and 11, at x 9 and 10, so at 9.5; 40.25 lies a quarter of the way from x 39 to
    // 40, so at 39.25.
    const Result<StructureOutline> atLevels = traceStructureOutline(ramp, {10.5, 40.25});
    ASSERT_TRUE(atLevels) << atLevels.error();
    EXPECT_EQ(normalized(atLevels->segments), normalized({seg(9.5, 0, 9.5, 1), seg(39.25, 0, 39.25, 1)}));

    // Levels given take the place of the boundaries for a few values too.
    const ValueGrid block = makeGrid({{0, 0}, {2, 2}, {2, 2}});
    // Level 1.0 lies midway between 0 and 2, so only the boundary at x 0.5 is drawn for it.
    const Result<StructureOutline> levelled = traceStructureOutline(block, {1.0});
    ASSERT_TRUE(levelled) << levelled.error();
    EXPECT_EQ(normalized(levelled->segments), normalized({seg(0.5, 0, 0.5, 1)}));
}

TEST(StructureOutline, TheOutlineFollowsARegion)
{
    // A 2 × 2 block in the corner of a 4 × 4 grid; the region keeps its
    // last three points along each axis.
    const ValueGrid whole = makeGrid({{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 2, 2}, {1, 1, 2, 2}});
    GridOptions options;
    options.dataX = 4;
    options.dataY = 4;
    options.contour = 1;
    // After the crop the block's points are the region's second and third, so its edges start at
    // 0.5 and stop at the region's edge, 2.
    const ValueGrid region = cropGrid(whole, GridRegion{2, 4, 2, 4}, options);
    const Result<StructureOutline> outline = traceStructureOutline(region, {});
    ASSERT_TRUE(outline) << outline.error();
    EXPECT_EQ(outline->segments,
        (std::vector{
            seg(0.5, 0.5, 0.5, 1.5), seg(0.5, 1.5, 0.5, 2), seg(0.5, 0.5, 1.5, 0.5), seg(1.5, 0.5, 2, 0.5)}));
}

// The field's request for a plane of Data X × Data Y points.
GridRequest fieldRequest(const std::string& path, double dataX, double dataY)
{
    // The source and the options both carry the plane's size.
    GridRequest request;
    request.source.path = path;
    request.source.dataX = dataX;
    request.source.dataY = dataY;
    request.source.quantity = Quantity::Amplitude;
    request.options.dataX = dataX;
    request.options.dataY = dataY;
    // A contour and a normalization are set on the field so that the structure's values can be
    // seen to ignore them.
    request.options.contour = 0.1;
    request.options.normalization = 1;
    return request;
}

TEST(StructureOutline, TheStructureIsReadOnTheFieldsGridAsItsOwnValues)
{
    testing::TempFolder folder;
    // With i-major order the value at i, j is eps[(i − 1) × 4 + (j − 1)], so the two 12s lie at i
    // 2 and j 1 to 2.
    const std::vector<double> eps{1, 1, 1, 1, 12, 12, 1, 1, 1, 1, 1, 1}; // 3 × 4, i-major
    const std::string structure = folder.file("eps.npy");
    testing::writeBytes(structure, testing::npyBytes("<f8", false, {3, 4}, realBytes(eps)));
    // The same twelve values are written as 4 × 3, which does not match the field's 3 × 4.
    testing::writeBytes(folder.file("wide.npy"), testing::npyBytes("<f8", false, {4, 3}, realBytes(eps)));
    const GridRequest field = fieldRequest(folder.file("ez.npy"), 3, 4);

    const Result<ValueGrid> loaded = loadStructureGrid(field, structure);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->CountX, 3);
    EXPECT_EQ(loaded->CountY, 4);
    EXPECT_EQ(loaded->Z(2, 1), 12.0); // neither normalized nor an amplitude
    EXPECT_EQ(loaded->Z(1, 1), 1.0);
    const Result<StructureOutline> outline = traceStructureOutline(*loaded, {});
    ASSERT_TRUE(outline) << outline.error();
    EXPECT_EQ(outline->segments.size(), 5u); // the two cells' edges: 2 + 2 along i, 1 along j

    // A crop of the structure's own text keeps the field's points.
    const Result<ValueGrid> cropped
        = loadStructureGrid(fieldRequest(folder.file("ez.npy"), 2, 4), structure + "[1:3,:]");
    ASSERT_TRUE(cropped) << cropped.error();
    EXPECT_EQ(cropped->Z(1, 1), 12.0);

    const struct {
        const char* name;
        std::string input;
        std::vector<std::string> named;
    } refusals[] = {
        {"another shape", folder.file("wide.npy"), {"4 × 3", "3 × 4", "wide.npy", "ez.npy"}},
        {"no such file", folder.file("missing.npy"), {"missing.npy"}},
        {"not an array", folder.write("junk.npy", "not numpy"), {"junk.npy"}},
    };
    for (const auto& r : refusals) {
        // Each refusal is checked for one line, a leading "The structure" and every word named in
        // its case, such as both shapes and both files.
        const Result<ValueGrid> refused = loadStructureGrid(field, r.input);
        ASSERT_FALSE(refused) << r.name;
        EXPECT_EQ(refused.error().find('\n'), std::string::npos) << r.name << ": " << refused.error();
        // rfind starting at 0 finds the phrase only at the start, so this tests for a prefix.
        EXPECT_EQ(refused.error().rfind("The structure", 0), 0u) << r.name << ": " << refused.error();
        for (const std::string& word : r.named) {
            EXPECT_NE(refused.error().find(word), std::string::npos) << r.name << ": " << refused.error();
        }
    }
}

TEST(StructureOutline, LevelsAreReadFromACommaList)
{
    // Spaces after a comma are accepted.
    EXPECT_EQ(parseStructureLevels("1.5,2, 4"), (std::vector<double>{1.5, 2, 4}));
    EXPECT_EQ(parseStructureLevels("-3e2"), (std::vector<double>{-300}));
    // These are refused: an empty list, an empty item, a word, a NaN and the wrong separator.
    for (const char* bad : {"", "1,,2", "1,x", "2,nan", "1;2"}) {
        const Result<std::vector<double>> refused = parseStructureLevels(bad);
        EXPECT_FALSE(refused) << bad;
    }
}

} // namespace
} // namespace kvx
