// The hidden-line test of single points, and the Visibility record of a grid
// compared with the point-by-point test.
#include "view3d/ComputeVisibility.h"
#include "view3d/GridProjection.h"
#include "view3d/SightBounds.h"
#include "view3d/SightWalk.h"
#include "view3d/TestVisibility.h"

#include "overview/StepOptions.h"
#include "support/Grids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kvx {
namespace {

using testing::makeGrid;
using testing::viewParameters;

int testGridPoint(const ValueGrid& grid, const ParameterSet& parameters, std::size_t i, std::size_t j)
{
    const GridProjection view = ComputeProjection(grid, projectionOptions(parameters));
    const double h = HeightScale(view, parameters.HeightFactor, grid.Z(i, j));
    return TestVisibility(grid, view, projectionOptions(parameters), grid.X[i], grid.Y[j], h);
}

// Rows of the record from the far edge down, '+' visible, '-' hidden.
std::string picture(const ValueGrid& grid, const Visibility& visibility)
{
    std::string text;
    for (auto j = static_cast<std::size_t>(grid.CountY); j >= 1; --j) {
        for (std::size_t i = 1; i <= static_cast<std::size_t>(grid.CountX); ++i) {
            text += visibility(i, j) > 0 ? '+' : (visibility(i, j) < 0 ? '-' : '0');
        }
        text += '\n';
    }
    return text;
}

TEST(VisibilityTest, FlatGridHidesPointsThatMeetTheirOwnLinesInside)
{
    // Tolerance 0: a crossing at t = 0 has D = 0, which lies "at least 0
    // below and at least 0 above"; every later crossing lies above the flat
    // surface. Looking towards the origin corner, an interior point crosses
    // its own column and row at t = 0 and is hidden. Points on the near edges
    // x = 0 and y = 0 leave the grid at once; the far corner meets its own
    // lines only on the edges, so all its crossings lie above.
    const ValueGrid grid = makeGrid(4, 4, 1, 1, [](auto, auto) { return 2.0; });
    const ParameterSet parameters = viewParameters(225, 45, 10);
    const Visibility visibility = ComputeVisibility(
        grid, ComputeProjection(grid, projectionOptions(parameters)), projectionOptions(parameters))
                                      .visibility;
    EXPECT_EQ(picture(grid, visibility),
        "+--+\n"
        "+---\n"
        "+---\n"
        "++++\n");
    EXPECT_EQ(visibility(0, 0), 0) << "cells outside the sampled grid stay 0";
    EXPECT_EQ(picture(grid, visibility),
        picture(grid,
            computeVisibilityPointByPoint(grid, ComputeProjection(grid, projectionOptions(parameters)),
                projectionOptions(parameters))));
}

TEST(VisibilityTest, StraightDownEveryPointIsVisible)
{
    std::mt19937 random(3);
    const ValueGrid grid
        = makeGrid(6, 5, 1, 1, [&](auto, auto) { return static_cast<double>(random() % 7); });
    for (const double azimuthal : {180.0, 225.0, 0.0}) {
        const ParameterSet parameters = viewParameters(azimuthal, 90, 10);
        const Visibility visibility = ComputeVisibility(
            grid, ComputeProjection(grid, projectionOptions(parameters)), projectionOptions(parameters))
                                          .visibility;
        EXPECT_EQ(picture(grid, visibility), "++++++\n++++++\n++++++\n++++++\n++++++\n") << azimuthal;
    }
}

// Looking along +y at elevation 0 (azimuth 0: DX is exactly 0, DZ is 0), the
// sight line of (2, 1) stays at its own height and crosses the rows of
// column 2 where the surface is that column's value: D = hp − h. The other
// columns fix the range at 0 … 10000, so with Height Factor 1 the
// tolerance is exactly 1.
TEST(VisibilityTest, PointIsHiddenOnlyWhenTheSightLinePassesBelowAndAboveByTheTolerance)
{
    const struct {
        const char* name;
        std::vector<double> column; // Z(2, 1 … 5)
        int expected;
    } cases[] = {
        {"stays below", {5000, 5001, 5002, 5003, 5004}, kVisible},
        {"stays above", {5000, 4999, 4998, 4997, 4996}, kVisible},
        {"below then above", {5000, 5003, 4990, 5000, 5000}, kHidden},
        {"ties count on both sides", {5000, 5000, 5001, 4999, 5000}, kHidden},
        {"a hair within the tolerance below", {5000, 5000.999, 4999, 4999, 5000}, kVisible},
        {"a hair within the tolerance above", {5000, 5001, 4999.001, 5000, 5000}, kVisible},
    };
    for (const auto& c : cases) {
        const ValueGrid grid = makeGrid(3, 5, 1, 1, [&](auto i, auto j) {
            return i == 2 ? c.column[static_cast<std::size_t>(j - 1)] : (i == 1 ? 0.0 : 10000.0);
        });
        EXPECT_EQ(testGridPoint(grid, viewParameters(0, 0, 1), 2, 1), c.expected) << c.name;
    }
}

// Azimuth 180 leaves DX at about -3e-10 (the degree factor is not exactly
// pi / 180), below 1e-9, so the column lines are not crossed. On a flat
// grid the tolerance is 0 and D = 0 counts on both sides, so the point's own
// column crossing decides: (3, 2) on the far edge x = XLast crosses row 1
// and, when columns count, its own column at t = 0.
TEST(VisibilityTest, NearlyZeroDirectionSkipsTheColumnLines)
{
    const ValueGrid grid = makeGrid(3, 3, 1, 1, [](auto, auto) { return 0.0; });
    EXPECT_EQ(testGridPoint(grid, viewParameters(180, 45, 1), 3, 2), kVisible);
    EXPECT_EQ(testGridPoint(grid, viewParameters(180.1, 45, 1), 3, 2), kHidden);
}

// A crossing at y = 2.9999999 lies a hair below row 4 (y = 3); the 1.00001
// guard takes the surface from rows 4 and 5 (flat at 0, so the point at
// height 1 is exactly the tolerance 1 above it), not from rows 3 and 4
// (which would put the surface at 0.0000001 × 10000 = 0.001 and the point
// less than the tolerance above). Its other crossings lie far below.
TEST(VisibilityTest, CoordinateJustBelowALineTakesTheSurfaceBeyondIt)
{
    const ValueGrid grid
        = makeGrid(3, 6, 1, 1, [](auto i, auto j) { return i <= 2 && j == 3 ? 10000.0 : 0.0; });
    const ParameterSet parameters = viewParameters(225, 45, 1);
    const GridProjection view = ComputeProjection(grid, projectionOptions(parameters));
    EXPECT_EQ(TestVisibility(grid, view, projectionOptions(parameters), 1, 2.9999999, 1), kHidden);
    EXPECT_EQ(TestVisibility(grid, view, projectionOptions(parameters), 1, 2.9999999, 0.999), kVisible);
    EXPECT_EQ(crossingLowerLine(2.9999999, 1, 6), 4);
    EXPECT_EQ(crossingLowerLine(2.9999, 1, 6), 3);
    EXPECT_EQ(crossingLowerLine(4.5, 1, 6), 5);
    EXPECT_EQ(crossingLowerLine(4.99999999, 1, 6), 5) << "the last line is never the lower one";
    EXPECT_EQ(crossingLowerLine(4.4999999, 1.5, 6), 4);
}

TEST(VisibilityTest, SightLineLeavingThroughAnEdgeMeetsNothingThere)
{
    // Single rows and columns have no interior, so no line is ever crossed
    // strictly inside; every point is visible.
    for (const auto& [countX, countY] : {std::pair{1, 5}, std::pair{5, 1}, std::pair{1, 1}}) {
        const ValueGrid grid
            = makeGrid(countX, countY, 1, 1, [](auto i, auto j) { return static_cast<double>(i * 3 - j); });
        const ParameterSet parameters = viewParameters(225, 45, 10);
        const Visibility visibility = ComputeVisibility(
            grid, ComputeProjection(grid, projectionOptions(parameters)), projectionOptions(parameters))
                                          .visibility;
        for (std::size_t i = 1; i <= static_cast<std::size_t>(countX); ++i) {
            for (std::size_t j = 1; j <= static_cast<std::size_t>(countY); ++j) {
                EXPECT_EQ(visibility(i, j), kVisible) << countX << "x" << countY << " at " << i << "," << j;
            }
        }
    }
}

TEST(VisibilityTest, BoundsCoverTheGridsTheLoaderMakes)
{
    const auto ramp = [](auto i, auto j) { return static_cast<double>(i * j); };
    const ParameterSet parameters = viewParameters(225, 45, 10);
    const ValueGrid grid = makeGrid(7, 11, 3, 1.1, ramp);
    EXPECT_TRUE(SightBounds::build(
        grid, ComputeProjection(grid, projectionOptions(parameters)), projectionOptions(parameters))
                    .has_value());

    ValueGrid bent = grid;
    bent.X[4] += 0.5;
    EXPECT_FALSE(SightBounds::build(
        bent, ComputeProjection(bent, projectionOptions(parameters)), projectionOptions(parameters))
                     .has_value());
    const GridProjection view = ComputeProjection(bent, projectionOptions(parameters));
    EXPECT_EQ(picture(bent, ComputeVisibility(bent, view, projectionOptions(parameters)).visibility),
        picture(bent, computeVisibilityPointByPoint(bent, view, projectionOptions(parameters))));
}

// Nearly straight up (DX just above 1e-9, DY far below it), the line from
// the top-edge point (2, 3) climbs about 2.9e9 between two columns: its
// first crossing already clears the surface, every later one lies above it
// too, and the walk that skips them must agree with the full one.
TEST(VisibilityTest, SightLineClearingTheSurfaceAtOnceStaysVisible)
{
    const ValueGrid grid
        = makeGrid(6, 3, 3, 1, [](auto i, auto j) { return i == 1 && j == 1 ? 10000.0 : 0.0; });
    const ParameterSet parameters = viewParameters(90, 89.99999993, 1e9);
    const GridProjection view = ComputeProjection(grid, projectionOptions(parameters));
    ASSERT_GE(view.DX, 1e-9);
    ASSERT_LT(std::fabs(view.DY), 1e-9);
    EXPECT_EQ(testGridPoint(grid, parameters, 2, 3), kVisible);
    const Visibility visibility = ComputeVisibility(grid, view, projectionOptions(parameters)).visibility;
    EXPECT_EQ(visibility(2, 3), kVisible);
    EXPECT_EQ(picture(grid, visibility),
        picture(grid, computeVisibilityPointByPoint(grid, view, projectionOptions(parameters))));
}

// Random grids and views: the walk must give exactly the point-by-point answers.
struct RandomCase {
    ValueGrid grid;
    ParameterSet parameters;
    std::string description;
};

RandomCase randomCase(std::mt19937_64& random, int round)
{
    const auto pick = [&](const auto& list) { return list[random() % std::size(list)]; };
    const double azimuths[] = {0, 90, 180, 270, 225, 45, 135, 315, -180, 540, 180.1, 30, 0.001};
    // Nearly straight up or down, the sight line climbs or falls far between
    // two lines while barely moving across them.
    const double elevations[] = {0, 45, 90, -45, -90, 10, 80, -5, 30, 60, 89.9999999, -89.9999999};
    // The huge factors make a tolerance beyond the ±1e9 start values of the
    // lowest and highest crossing, where the number of crossings decides.
    const double factors[] = {1, 10, -10, 0, 0.5, -1, 3, 100, 1e9, -1e9, -3e9};
    const double stepsX[] = {1, 2, 3};
    const double stepsY[] = {1, 1.5, 1.1, 2, 2.5};
    const int levels = static_cast<int>(random() % 4); // 0: flat, 1: few values, 2: reals, 3: big range
    const bool large = round % 10 == 0;
    const auto countX = static_cast<std::int64_t>(1 + random() % (large ? 40 : 12));
    const auto countY = static_cast<std::int64_t>(1 + random() % (large ? 40 : 12));
    const double stepX = pick(stepsX);
    const double stepY = pick(stepsY);
    std::uniform_real_distribution<double> uniform(-1, 1);
    RandomCase c;
    c.grid = makeGrid(countX, countY, stepX, stepY, [&](auto, auto) {
        switch (levels) {
        case 0:
            return 0.25;
        case 1:
            return static_cast<double>(random() % 3);
        case 2:
            return uniform(random);
        default:
            return static_cast<double>(random() % 3) * 5000;
        }
    });
    const double azimuthal = random() % 3 == 0 ? uniform(random) * 360 : pick(azimuths);
    const double elevation = random() % 3 == 0 ? uniform(random) * 90 : pick(elevations);
    c.parameters = viewParameters(azimuthal, elevation, pick(factors));
    std::ostringstream text;
    text << "round " << round << ": " << countX << "x" << countY << " steps " << stepX << "," << stepY
         << " levels " << levels << " view " << azimuthal << "/" << elevation << " factor "
         << c.parameters.HeightFactor;
    c.description = text.str();
    return c;
}

TEST(VisibilityTest, NegativeHeightFactorSeesTheMirroredSurface)
{
    // z × (−f) equals (−z) × f exactly, so the surface turned upside down
    // must hide exactly what the mirrored grid hides with the factor f.
    const auto bump = [](std::int64_t i, std::int64_t j) {
        const double x = static_cast<double>(i) - 6.5;
        const double y = static_cast<double>(j) - 5.0;
        return std::exp(-(x * x + y * y) / 6.0) - 0.4 * std::exp(-((x - 3) * (x - 3) + y * y) / 2.0);
    };
    const ValueGrid grid = makeGrid(12, 9, 1, 1, bump);
    const ValueGrid mirrored
        = makeGrid(12, 9, 1, 1, [&](std::int64_t i, std::int64_t j) { return -bump(i, j); });
    for (const double elevation : {45.0, 20.0, -30.0}) {
        const ParameterSet down = viewParameters(225, elevation, -10);
        const ParameterSet up = viewParameters(225, elevation, 10);
        const Visibility flipped = ComputeVisibility(
            grid, ComputeProjection(grid, projectionOptions(down)), projectionOptions(down))
                                       .visibility;
        const Visibility reference = ComputeVisibility(
            mirrored, ComputeProjection(mirrored, projectionOptions(up)), projectionOptions(up))
                                         .visibility;
        int hidden = 0;
        for (std::size_t i = 1; i <= 12; ++i) {
            for (std::size_t j = 1; j <= 9; ++j) {
                EXPECT_EQ(flipped(i, j), reference(i, j)) << i << ", " << j << " at " << elevation;
                hidden += flipped(i, j) == kHidden ? 1 : 0;
            }
        }
        EXPECT_LT(hidden, 12 * 9 / 2) << "most of the surface stays visible at " << elevation;
    }
}

TEST(VisibilityTest, WalkAgreesWithPointByPointOnRandomGridsAndViews)
{
    std::mt19937_64 random(20240611);
    int hiddenPoints = 0;
    for (int round = 0; round < 4000; ++round) {
        const RandomCase c = randomCase(random, round);
        const GridProjection view = ComputeProjection(c.grid, projectionOptions(c.parameters));
        const Visibility fast = ComputeVisibility(c.grid, view, projectionOptions(c.parameters)).visibility;
        const Visibility reference
            = computeVisibilityPointByPoint(c.grid, view, projectionOptions(c.parameters));
        ASSERT_EQ(picture(c.grid, fast), picture(c.grid, reference)) << c.description;
        for (std::size_t i = 1; i <= reference.maxI(); ++i) {
            for (std::size_t j = 1; j <= reference.maxJ(); ++j) {
                hiddenPoints += reference(i, j) < 0 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(hiddenPoints, 10000) << "the cases should hide a good share of points";
}

// The walk answers for any point as the point-by-point test does: the
// halving points of every segment (at the first and second halving), the
// grid points, and points anywhere in and around the grid.
TEST(VisibilityTest, WalkAnswersForAnyPointAsTestVisibility)
{
    std::mt19937_64 random(20240613);
    int compared = 0;
    int hidden = 0;
    for (int round = 0; round < 1500; ++round) {
        const RandomCase c = randomCase(random, round);
        const GridProjection view = ComputeProjection(c.grid, projectionOptions(c.parameters));
        const std::optional<SightWalk> walk = SightWalk::build(c.grid, view, projectionOptions(c.parameters));
        if (!walk) {
            continue;
        }
        const auto check = [&](double x, double y, double h, const char* what) {
            const int expected = TestVisibility(c.grid, view, projectionOptions(c.parameters), x, y, h);
            ASSERT_EQ(walk->point(x, y, h), expected)
                << c.description << ", " << what << " " << x << " " << y;
            hidden += expected == kHidden ? 1 : 0;
            ++compared;
        };
        const auto point = [&](std::int64_t i, std::int64_t j) {
            const auto column = static_cast<std::size_t>(i);
            const auto row = static_cast<std::size_t>(j);
            return std::array<double, 3>{c.grid.X[column], c.grid.Y[row],
                HeightScale(view, c.parameters.HeightFactor, c.grid.Z(column, row))};
        };
        for (std::int64_t i = 1; i <= c.grid.CountX; ++i) {
            for (std::int64_t j = 1; j <= c.grid.CountY; ++j) {
                const auto a = point(i, j);
                ASSERT_EQ(walk->gridPoint(i, j),
                    TestVisibility(c.grid, view, projectionOptions(c.parameters), a[0], a[1], a[2]))
                    << c.description << ", grid point " << i << " " << j;
                for (const auto& [ni, nj] : {std::pair{i + 1, j}, std::pair{i, j + 1}}) {
                    if (ni > c.grid.CountX || nj > c.grid.CountY) {
                        continue;
                    }
                    const auto b = point(ni, nj);
                    const double mx = (a[0] + b[0]) / 2;
                    const double my = (a[1] + b[1]) / 2;
                    const double mh = (a[2] + b[2]) / 2;
                    check(mx, my, mh, "halving point");
                    check((a[0] + mx) / 2, (a[1] + my) / 2, (a[2] + mh) / 2, "second halving point");
                }
            }
        }
        std::uniform_real_distribution<double> spread(-0.2, 1.2);
        std::uniform_real_distribution<double> rise(-2.0, 2.0);
        const double scale = std::fabs(c.parameters.HeightFactor) * std::max(1.0, std::fabs(c.grid.MaxValue));
        for (int n = 0; n < 20; ++n) {
            check(
                spread(random) * c.grid.XLast, spread(random) * c.grid.YLast, rise(random) * scale, "point");
        }
    }
    EXPECT_GT(compared, 200000);
    EXPECT_GT(hidden, compared / 20) << "the cases should hide a good share of points";
}

} // namespace
} // namespace kvx
