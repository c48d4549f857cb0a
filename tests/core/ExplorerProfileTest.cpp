// Profiles along a line of the map: grid points read exactly, bilinear
// values between them, distances in the axes' units, lines clipped to the
// grid, a region's profile the whole grid's, and the CSV text.
#include "explorer/ExplorerProfile.h"
#include "explorer/ExplorerData.h"
#include "explorer/ExplorerRegion.h"
#include "grid/PrepareGrid.h"
#include "support/Failure.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kvx {
namespace {

using testing::TempFolder;

// Raw value of data point (a, b): not bilinear, so that the bilinear
// weights show, and different at every point.
double rawValue(std::size_t a, std::size_t b)
{
    const auto x = static_cast<double>(a);
    const auto y = static_cast<double>(b);
    // The x² and x·y² terms make the raw field curve, so a bilinear blend of four neighbours
    // differs from it between points; point (2, 3), for example, gives 4 + 30 + 0.125·2·9 = 36.25.
    return x * x + 10 * y + 0.125 * x * y * y;
}

GridOptions optionsFor(std::size_t dataX, std::size_t dataY, std::int16_t stepX, double stepY)
{
    // Only the data sizes and the two steps vary between the grids of these tests; the remaining
    // four values are the same for every grid built here.
    return GridOptions{static_cast<double>(dataX), static_cast<double>(dataY), stepX, stepY, -40, 1, 0, 0};
}

ValueGrid preparedGrid(const GridOptions& options)
{
    const auto dataX = static_cast<std::size_t>(options.dataX);
    const auto dataY = static_cast<std::size_t>(options.dataY);
    RawValues raw(dataX, dataY);
    // Every 1-based data point is filled, so whatever points the steps pick, each prepared value
    // comes from rawValue.
    for (std::size_t a = 1; a <= dataX; ++a) {
        for (std::size_t b = 1; b <= dataY; ++b) {
            raw(a, b) = rawValue(a, b);
        }
    }
    Result<ValueGrid> prepared = PrepareGrid(std::move(raw), options, "f");
    EXPECT_TRUE(prepared.has_value()) << failureOf(prepared);
    return std::move(*prepared);
}

std::vector<ProfileSample> samplesOf(
    const ValueGrid& grid, const ProfileLine& line, const AxisUnits& units = {}, GridPoint first = {})
{
    // Units and the first grid point default to empty, which the callers rely on whenever they
    // pass only a line. On failure the message is recorded and an empty list comes back, so the
    // callers' size assertions stop the test.
    Result<std::vector<ProfileSample>> samples = sampleProfile(grid, first, line, units);
    EXPECT_TRUE(samples.has_value()) << failureOf(samples);
    return samples ? std::move(*samples) : std::vector<ProfileSample>{};
}

TEST(ExplorerProfile, AlongARowOrAColumnItReadsTheGridPointsExactly)
{
    const struct {
        const char* name;
        std::int16_t stepX;
        double stepY;
        bool alongRow; // else along a column
        std::int64_t at; // the row j or column i
        bool backwards;
    } cases[] = {
        {"row, every point", 1, 1.0, true, 3, false},
        {"row, every second point", 2, 1.0, true, 4, false},
        {"row, drawn right to left", 1, 1.0, true, 1, true},
        {"column, every point", 1, 1.0, false, 5, false},
        {"column, Step Y 1.5", 1, 1.5, false, 2, false},
    };
    for (const auto& c : cases) {
        const ValueGrid grid = preparedGrid(optionsFor(9, 7, c.stepX, c.stepY));
        const auto at = static_cast<std::size_t>(c.at);
        // The line runs from coordinate 0 to the last one of the row or column, so it spans
        // exactly that row's or column's grid points and each sample should fall on one of them.
        ProfileLine line = c.alongRow ? ProfileLine{{0, grid.Y[at]}, {grid.XLast, grid.Y[at]}}
                                      : ProfileLine{{grid.X[at], 0}, {grid.X[at], grid.YLast}};
        // Drawing right to left must give the same points in reverse order, which the index below
        // checks.
        if (c.backwards) {
            std::swap(line.from, line.to);
        }
        const std::vector<ProfileSample> samples = samplesOf(grid, line);
        const std::int64_t count = c.alongRow ? grid.CountX : grid.CountY;
        ASSERT_EQ(static_cast<std::int64_t>(samples.size()), count) << c.name;
        for (std::int64_t k = 0; k < count; ++k) {
            // Sample k belongs to point k + 1 going forwards and to point count − k going
            // backwards; with 9 columns, k = 0 reads point 9 and k = 8 reads point 1.
            const std::int64_t point = c.backwards ? count - k : k + 1;
            const auto p = static_cast<std::size_t>(point);
            // Exact equality: at a grid point no interpolation should touch the stored value.
            const double expected = c.alongRow ? grid.Z(p, at) : grid.Z(at, p);
            EXPECT_EQ(samples[static_cast<std::size_t>(k)].value, expected) << c.name << ", sample " << k;
            EXPECT_EQ(samples[static_cast<std::size_t>(k)].x, c.alongRow ? grid.X[p] : grid.X[at]) << c.name;
            EXPECT_EQ(samples[static_cast<std::size_t>(k)].y, c.alongRow ? grid.Y[at] : grid.Y[p]) << c.name;
        }
    }
}

TEST(ExplorerProfile, BetweenGridPointsItIsBilinear)
{
    const ValueGrid grid = preparedGrid(optionsFor(5, 4, 1, 1.0));
    const auto z = [&grid](std::size_t i, std::size_t j) { return grid.Z(i, j); };
    // Coordinate x of point i is i − 1 here, and likewise for y. So x 1.5 lies halfway between
    // points 2 and 3, and in "a quarter in" x 0.25 weights point 1 by 0.75 and point 2 by 0.25,
    // while y 0.75 weights row 2 by 0.75 and row 1 by 0.25.
    const struct {
        const char* name;
        double x;
        double y;
        double expected;
    } cases[] = {
        {"midway along a row", 1.5, 1, (z(2, 2) + z(3, 2)) / 2},
        {"midway along a column", 3, 0.5, (z(4, 1) + z(4, 2)) / 2},
        {"a cell's centre", 2.5, 1.5, (z(3, 2) + z(4, 2) + z(3, 3) + z(4, 3)) / 4},
        {"a quarter in", 0.25, 0.75,
            0.25 * (0.75 * z(1, 1) + 0.25 * z(2, 1)) + 0.75 * (0.75 * z(1, 2) + 0.25 * z(2, 2))},
        {"the far corner", 4, 3, z(5, 4)},
    };
    for (const auto& c : cases) {
        // A line of no length: the one sample where it stands.
        const std::vector<ProfileSample> samples = samplesOf(grid, {{c.x, c.y}, {c.x, c.y}});
        ASSERT_EQ(samples.size(), 1U) << c.name;
        EXPECT_DOUBLE_EQ(samples[0].value, c.expected) << c.name;
        EXPECT_EQ(samples[0].distance, 0) << c.name;
    }
    // Along a line between rows the samples are the rows' means, one a column.
    const std::vector<ProfileSample> between = samplesOf(grid, {{0, 2.5}, {4, 2.5}});
    // Five samples, one per column from x 0 to 4. y 2.5 lies halfway between rows 3 and 4 (y 2 and
    // y 3), so each sample is the mean of those two rows.
    ASSERT_EQ(between.size(), 5U);
    for (std::size_t i = 1; i <= 5; ++i) {
        EXPECT_DOUBLE_EQ(between[i - 1].value, (z(i, 3) + z(i, 4)) / 2) << "column " << i;
    }
}

TEST(ExplorerProfile, DistancesAndPlacesAreInTheAxesUnits)
{
    const ValueGrid grid = preparedGrid(optionsFor(101, 51, 1, 1.0));
    AxisUnits units;
    units.originX = -1;
    units.scaleX = 0.02;
    units.originY = 3;
    units.scaleY = 0.02;
    // Across the whole of row 11: 100 steps of 0.02.
    const std::vector<ProfileSample> row = samplesOf(grid, {{0, 10}, {100, 10}}, units);
    // One sample per grid point from x 0 to 100 gives 101. Row y 10 sits at 3 + 10·0.02 = 3.2 in
    // units.
    ASSERT_EQ(row.size(), 101U);
    for (std::size_t k = 0; k < row.size(); ++k) {
        EXPECT_DOUBLE_EQ(row[k].distance, static_cast<double>(k) * 0.02) << k;
        EXPECT_DOUBLE_EQ(row[k].x, -1 + static_cast<double>(k) * 0.02) << k;
        EXPECT_DOUBLE_EQ(row[k].y, 3.2) << k;
    }
    // A diagonal with unequal scales: the length in units, sampled at the
    // larger number of grid steps.
    units.scaleY = 0.05;
    // The line spans 40 steps in x and 30 in y, so the larger count, 40, gives 41 samples. Its
    // length in units is hypot(0.8, 1.5) = 1.7, and sample 20 lies halfway along, at 0.85.
    const std::vector<ProfileSample> diagonal = samplesOf(grid, {{0, 0}, {40, 30}}, units);
    ASSERT_EQ(diagonal.size(), 41U);
    EXPECT_DOUBLE_EQ(diagonal.back().distance, std::hypot(40 * 0.02, 30 * 0.05));
    EXPECT_DOUBLE_EQ(diagonal[20].distance, std::hypot(40 * 0.02, 30 * 0.05) / 2);
    EXPECT_DOUBLE_EQ(diagonal.back().x, -1 + 40 * 0.02);
    EXPECT_DOUBLE_EQ(diagonal.back().y, 3 + 30 * 0.05);
    // Units given back as grid coordinates: a batch line.
    const GridPlace place = gridPlaceOf(units, diagonal.back().x, diagonal.back().y);
    // The inverse of the units: (−0.2 + 1) / 0.02 = 40 and (4.5 − 3) / 0.05 = 30, up to rounding.
    EXPECT_NEAR(place.x, 40, 1e-12);
    EXPECT_NEAR(place.y, 30, 1e-12);
}

TEST(ExplorerProfile, ALineLeavingTheGridEndsAtItsEdge)
{
    const ValueGrid grid = preparedGrid(optionsFor(4, 3, 1, 1.0));
    AxisUnits units;
    units.scaleX = 0.5;
    // From two steps left of the grid to six right of it, along row 2.
    const std::vector<ProfileSample> samples = samplesOf(grid, {{-2, 1}, {9, 1}}, units);
    // The line is clipped to x 0 … 3, which keeps the four points of row 2. Its start lies two
    // steps left of the grid, so the first sample sits 2·0.5 = 1.0 from it.
    ASSERT_EQ(samples.size(), 4U);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(samples[k].value, grid.Z(k + 1, 2)) << k;
        // Distances count from where the line was drawn from.
        EXPECT_DOUBLE_EQ(samples[k].distance, (static_cast<double>(k) + 2) * 0.5) << k;
    }
    // Corner to corner through the grid, begun and ended off it.
    const std::vector<ProfileSample> across = samplesOf(grid, {{-1, -1}, {4, 4}});
    // The diagonal from (−1, −1) to (4, 4) meets the grid's y range 0 … 2 only from (0, 0) to (2,
    // 2), so it keeps the three points (1,1), (2,2) and (3,3).
    ASSERT_EQ(across.size(), 3U);
    EXPECT_EQ(across.front().value, grid.Z(1, 1));
    EXPECT_EQ(across.back().value, grid.Z(3, 3));

    // The grid spans x 0 … 3 and y 0 … 2. "beside" stays left of x 0, "past a corner" stays right
    // of x 3, and a line of no length is refused when its one point lies off the grid. The length
    // limit and NaN have messages of their own.
    const struct {
        const char* name;
        ProfileLine line;
        const char* message;
    } refusals[] = {
        {"beside the grid", {{-3, 0}, {-1, 2}}, "The profile line from (-3, 0) to (-1, 2) misses the grid"},
        {"past a corner", {{3.5, 1}, {5, -0.5}},
            "The profile line from (3.5, 1) to (5, -0.5) misses the grid"},
        {"of no length off the grid", {{7, 1}, {7, 1}},
            "The profile line from (7, 1) to (7, 1) misses the grid"},
        {"too long to sample", {{0, 0}, {1e30, 0}},
            "The profile line is too long: more than 1e+08 grid steps; draw a shorter one"},
        {"not a number", {{0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}},
            "The profile line does not lie on the grid"},
    };
    for (const auto& c : refusals) {
        EXPECT_EQ(failureOf(sampleProfile(grid, {}, c.line, {})), c.message) << c.name;
    }
}

TEST(ExplorerProfile, ARegionsProfileIsTheWholeGridsAlongTheSameLine)
{
    const GridOptions options = optionsFor(30, 40, 2, 1.5);
    auto whole = std::make_shared<ExplorerData>();
    whole->grid = preparedGrid(options);
    // The region keeps points i 4 … 12 and j 6 … 20 of the stepped grid. The line inside lies
    // wholly within the corners the comment gives, so both profiles should sample the same places.
    const GridRegion region{4, 12, 6, 20};
    const std::shared_ptr<const ExplorerData> cut = cropExplorerData(whole, region, options);
    // Whole-grid coordinates of the region's corners: X 6 … 22, Y 7.5 … 28.5.
    const AxisUnits units{0.5, 0.02, -2, 0.03, "x", "y", {}};
    const ProfileLine inside{{7.3, 8.1}, {20.9, 27.7}};
    const Result<LineProfile> ofWhole = lineProfile(*whole, inside, units);
    const Result<LineProfile> ofRegion = lineProfile(*cut, inside, units);
    ASSERT_TRUE(ofWhole && ofRegion);
    // Same count, value and distance for each sample: the region's profile should read the whole
    // grid's numbers, not values renumbered to the region.
    ASSERT_EQ(ofRegion->samples.size(), ofWhole->samples.size());
    for (std::size_t k = 0; k < ofWhole->samples.size(); ++k) {
        EXPECT_EQ(ofRegion->samples[k].value, ofWhole->samples[k].value) << k;
        EXPECT_EQ(ofRegion->samples[k].distance, ofWhole->samples[k].distance) << k;
    }
    // A line beyond the region: its part in the region, the same samples.
    const ProfileLine through{{0, 0}, {29, 41}};
    const Result<LineProfile> longWhole = lineProfile(*whole, through, units);
    const Result<LineProfile> longRegion = lineProfile(*cut, through, units);
    ASSERT_TRUE(longWhole && longRegion);
    // The longer line is clipped to the region's smaller extent, so it keeps fewer samples than on
    // the whole grid.
    ASSERT_LT(longRegion->samples.size(), longWhole->samples.size());
    std::size_t matched = 0;
    for (const ProfileSample& sample : longRegion->samples) {
        // units.x(6) and units.x(22) are the region's left and right edges in units; no sample may
        // fall outside them.
        EXPECT_GE(sample.x, units.x(6) - 1e-12);
        EXPECT_LE(sample.x, units.x(22) + 1e-12);
        for (const ProfileSample& other : longWhole->samples) {
            // Distances count from the line's start, the same point in both profiles, so equal
            // distances pair the same places exactly.
            if (other.distance == sample.distance) {
                EXPECT_EQ(other.value, sample.value) << sample.distance;
                ++matched;
            }
        }
    }
    // Every region sample found its twin in the whole grid's profile.
    EXPECT_EQ(matched, longRegion->samples.size());
}

TEST(ExplorerProfile, ItsTitlesNameTheQuantityAndTheLegendsUnit)
{
    auto data = std::make_shared<ExplorerData>();
    data->grid = preparedGrid(optionsFor(5, 5, 1, 1.0));
    data->quantity = Quantity::Amplitude;
    data->decibel = true;
    AxisUnits units{0, 0.02, 0, 0.02, "x (\u03bcm)", "y (\u03bcm)", {}};
    const Result<LineProfile> profile = lineProfile(*data, {{0, 0}, {4, 2}}, units);
    ASSERT_TRUE(profile) << failureOf(profile);
    // The unit in parentheses comes from the axis titles. Both read "(μm)", so the distance title
    // takes it on.
    EXPECT_EQ(profile->distanceTitle, "distance (\u03bcm)");
    EXPECT_EQ(profile->valueTitle, "Amplitude, dB");
    // The end point (4, 2) in units is (4·0.02, 2·0.02) = (0.08, 0.04).
    EXPECT_EQ(profile->lineText, "along the line from (0, 0) to (0.08, 0.04)");
    units.titleY = "y (nm)";
    // With the x and y units no longer the same, the distance title carries no unit.
    EXPECT_EQ(lineProfile(*data, {{0, 0}, {4, 2}}, units)->distanceTitle, "distance");
}

// The numbers of one CSV line.
std::vector<double> csvNumbers(const std::string& line)
{
    std::vector<double> numbers;
    const char* at = line.data();
    const char* end = line.data() + line.size();
    while (at < end) {
        double value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        EXPECT_EQ(error, std::errc()) << line;
        numbers.push_back(value);
        // Step over the comma after each number; at the line's end, next equals end and the loop
        // stops.
        at = next < end && *next == ',' ? next + 1 : next;
        // On a failed parse from_chars leaves next at the start, so without this break the loop
        // would never advance.
        if (error != std::errc()) {
            break;
        }
    }
    return numbers;
}

TEST(ExplorerProfile, ItsCsvTextReadsBackToTheSameNumbers)
{
    // The values are chosen to test round-tripping: thirds and 0.1 + 0.2 need all 17 digits, −0.0
    // has a sign bit, 5e-324 is the smallest subnormal, max is the largest finite value, and
    // nextafter(1, 2) differs from 1 only in the last bit.
    const std::vector<ProfileSample> samples{
        {0, -1, 3.2, 1.0 / 3},
        {0.1 + 0.2, 1e-300, -0.0, -2.5e17},
        {std::nextafter(1.0, 2.0), 123456789.125, 5e-324, std::numeric_limits<double>::max()},
    };
    const std::string text = profileCsv(samples);
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "distance,x,y,value");
    for (const ProfileSample& sample : samples) {
        ASSERT_TRUE(std::getline(lines, line));
        const std::vector<double> numbers = csvNumbers(line);
        ASSERT_EQ(numbers.size(), 4U) << line;
        const double expected[] = {sample.distance, sample.x, sample.y, sample.value};
        for (std::size_t k = 0; k < 4; ++k) {
            // Comparing bytes rather than values tells −0.0 from 0.0 and demands the exact bits
            // back.
            EXPECT_EQ(std::memcmp(&numbers[k], &expected[k], sizeof(double)), 0) << line;
        }
    }
    // Exactly one line per sample after the header, and nothing after them.
    EXPECT_FALSE(std::getline(lines, line));
    // The shortest form that reads back is written: 0.5 stays 0.5 and 1 stays 1, with no padding
    // or exponent.
    EXPECT_EQ(profileCsv({{0.5, 1, 2, -3}}), "distance,x,y,value\n0.5,1,2,-3\n");

    const TempFolder folder;
    const std::string path = folder.file("profile.csv");
    // The saved file must hold exactly the text profileCsv gives.
    EXPECT_TRUE(saveProfileCsv(samples, path).has_value());
    EXPECT_EQ(TempFolder::read(path), text);
    const std::string nowhere = folder.file("no-such-folder/profile.csv");
    // The folder in the path does not exist, so the save must fail.
    const Result<void> refused = saveProfileCsv(samples, nowhere);
    ASSERT_FALSE(refused.has_value());
    // The message fits on one line and names the path it could not write.
    EXPECT_EQ(refused.error().find('\n'), std::string::npos);
    EXPECT_NE(refused.error().find(nowhere), std::string::npos) << refused.error();
}

} // namespace
} // namespace kvx
