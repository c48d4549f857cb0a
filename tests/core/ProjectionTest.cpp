// The view projection: angles, coefficients, height scaling and the projected grid.
#include "view3d/GridProjection.h"

#include "overview/StepOptions.h"
#include "support/Grids.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvx {
namespace {

using testing::makeGrid;
using testing::viewParameters;

// 3 × 4 points, StepX 2, StepY 1.5, with heights that differ everywhere.
ValueGrid hillGrid()
{
    // X runs 0, 2, 4 and Y runs 0, 1.5, 3, 4.5, so the centres are 2 and 2.25. The heights (10i +
    // j) / 7 are all different.
    return makeGrid(3, 4, 2, 1.5, [](auto i, auto j) { return static_cast<double>(i * 10 + j) / 7; });
}

TEST(ProjectionTest, PlanViewFromAzimuth180IsExactAndIgnoresHeights)
{
    const ValueGrid grid = hillGrid();
    // The third argument scales the heights, as h = 3 × Z in the next test shows.
    const GridProjection view = ComputeProjection(grid, projectionOptions(viewParameters(180, 90, 3)));
    // At exactly 180° and 90° the sines and cosines come out exact, so heights drop out and each
    // point is its offset from the centre.
    EXPECT_EQ(view.SinA, 0.0);
    EXPECT_EQ(view.CosA, -1.0);
    EXPECT_EQ(view.SinE, 1.0);
    EXPECT_EQ(view.CosE, 0.0);
    EXPECT_EQ(view.XCentre, 2.0);
    EXPECT_EQ(view.YCentre, 2.25);
    for (std::size_t i = 1; i <= 3; ++i) {
        for (std::size_t j = 1; j <= 4; ++j) {
            EXPECT_EQ(view.PX(i, j), grid.X[i] - 2.0) << i << "," << j;
            EXPECT_EQ(view.PY(i, j), grid.Y[j] - 2.25) << i << "," << j;
        }
    }
}

TEST(ProjectionTest, OtherPlanViewAzimuthsTakeTheGeneralPath)
{
    const ValueGrid grid = hillGrid();
    // −180° and 540° point the same way as 180°, but scaling them by the degree factor gives sines
    // and cosines that are not exact.
    for (const double azimuthal : {-180.0, 540.0}) {
        const GridProjection view
            = ComputeProjection(grid, projectionOptions(viewParameters(azimuthal, 90, 3)));
        EXPECT_EQ(view.SinA, std::sin(azimuthal * kDegreesToRadians)) << azimuthal;
        EXPECT_EQ(view.CosE, std::cos(90 * kDegreesToRadians));
        EXPECT_NE(view.CosE, 0.0) << "the degree factor is not pi / 180 to full precision";
        // Heights now shift v by a hair.
        const double h = 3 * grid.Z(3, 4);
        // Point (3, 4) lies at X 4, Y 4.5, and its height term is added after the horizontal part.
        const double expected = h * view.CosE + ((4.0 - 2.0) * view.VX + (4.5 - 2.25) * view.VY);
        EXPECT_EQ(view.PY(3, 4), expected) << azimuthal;
        EXPECT_NE(view.PY(3, 4), 4.5 - 2.25) << azimuthal;
    }
}

TEST(ProjectionTest, SideViewFromAzimuth0ShowsHeightsUnscaledByTheView)
{
    const ValueGrid grid = hillGrid();
    // At elevation 0 the vertical coordinate is the scaled height alone, 2 × Z. The horizontal one
    // is the point's offset from the centre with its sign flipped, because the azimuth is 0.
    const GridProjection view = ComputeProjection(grid, projectionOptions(viewParameters(0, 0, 2)));
    for (std::size_t i = 1; i <= 3; ++i) {
        for (std::size_t j = 1; j <= 4; ++j) {
            EXPECT_EQ(view.PX(i, j), -(grid.X[i] - 2.0));
            EXPECT_EQ(view.PY(i, j), 2 * grid.Z(i, j));
        }
    }
}

TEST(ProjectionTest, StartUpViewCoefficientsFormAnOrthonormalFrame)
{
    const GridProjection view = ComputeProjection(hillGrid(), projectionOptions(viewParameters(225, 45, 1)));
    EXPECT_NEAR(view.UX, 0.70710678, 1e-8);
    EXPECT_NEAR(view.UY, -0.70710678, 1e-8);
    EXPECT_NEAR(view.VX, 0.5, 1e-8);
    EXPECT_NEAR(view.VY, 0.5, 1e-8);
    EXPECT_NEAR(view.VZ, 0.70710678, 1e-8);
    EXPECT_NEAR(view.DX, -0.5, 1e-8);
    EXPECT_NEAR(view.DY, -0.5, 1e-8);
    EXPECT_NEAR(view.DZ, 0.70710678, 1e-8);
    // D = U × V.
    EXPECT_NEAR(view.DX, view.UY * view.VZ - 0 * view.VY, 1e-15);
    EXPECT_NEAR(view.DY, 0 * view.VX - view.UX * view.VZ, 1e-15);
    EXPECT_NEAR(view.DZ, view.UX * view.VY - view.UY * view.VX, 1e-15);
    // EXPECT_EQ compares the projection's sine with one computed from this literal factor, so the
    // two must agree exactly.
    EXPECT_EQ(view.SinA, std::sin(225 * 0.017453292522222223));
    EXPECT_EQ(view.CosE, std::cos(45 * 0.017453292522222223));
    // Points with larger x + y are drawn higher.
    EXPECT_GT(ProjectPoint(view, 4, 4, 0).v, ProjectPoint(view, 0, 0, 0).v);
}

TEST(ProjectionTest, VerticalCoordinateAddsTheHeightTermLast)
{
    // A default projection; only the coefficients the point formula needs are set, so u = x + y =
    // 2.
    GridProjection view;
    view.VX = 1;
    view.VY = 1;
    view.VZ = 1;
    view.UX = 1;
    view.UY = 1;
    // 1e16 + (1 + 1) is exact; (1e16 + 1) + 1 would lose both ones.
    EXPECT_EQ(ProjectPoint(view, 1, 1, 1e16).v, 1e16 + 2);
    EXPECT_EQ(ProjectPoint(view, 1, 1, 1e16).u, 2);
}

TEST(ProjectionTest, HeightScaleScalesAboutTheBaseLevel)
{
    GridProjection view;
    // Scales the height's distance from BaseLevel: (3 − 1) × 2 = 4, and with base 0 it gives 10 ×
    // 0.25 = 2.5.
    EXPECT_EQ(HeightScale(view, 10, 0.25), 2.5);
    EXPECT_EQ(HeightScale(view, -5, 2), -10);
    view.BaseLevel = 1;
    EXPECT_EQ(HeightScale(view, 3, 2), 4);
}

TEST(ProjectionTest, ProjectedGridHasTheValueGridsShapeAndLeavesTheRestZero)
{
    const ValueGrid grid = hillGrid();
    const GridProjection view = ComputeProjection(grid, projectionOptions(viewParameters(30, 20, 1)));
    // Entries outside 1..3 × 1..4, such as index 0 or column 4, stay zero.
    EXPECT_EQ(view.PX.maxI(), grid.Z.maxI());
    EXPECT_EQ(view.PY.maxJ(), grid.Z.maxJ());
    EXPECT_EQ(view.PX(0, 1), 0.0);
    EXPECT_EQ(view.PY(1, 0), 0.0);
    EXPECT_EQ(view.PX(4, 1), 0.0);
    // Projecting the grid's own coordinates must reproduce the stored entry exactly.
    const ProjectedPoint p = ProjectPoint(view, grid.X[2], grid.Y[3], grid.Z(2, 3));
    EXPECT_EQ(view.PX(2, 3), p.u);
    EXPECT_EQ(view.PY(2, 3), p.v);
}

} // namespace
} // namespace kvx
