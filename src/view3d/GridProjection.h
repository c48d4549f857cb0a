// The grid projected for a view: rotation coefficients of the view, the
// projected grid points, height scaling and the projection of any point.
#pragma once

#include "grid/GridArray.h"

namespace kvx {

struct ProjectionOptions;
struct ValueGrid;

// Degrees to radians with pi rounded to 3.141592654: plot files written with
// this value stay byte for byte the same as the ones users already keep.
inline constexpr double kDegreesToRadians = 0.017453292522222223;

struct GridProjection {
    double SinA = 0.0;
    double CosA = 0.0;
    double SinE = 0.0;
    double CosE = 0.0;
    double UX = 0.0; // horizontal screen axis
    double UY = 0.0;
    double VX = 0.0; // vertical screen axis
    double VY = 0.0;
    double VZ = 0.0;
    double DX = 0.0; // towards the viewer
    double DY = 0.0;
    double DZ = 0.0;
    double XCentre = 0.0;
    double YCentre = 0.0;
    double BaseLevel = 0.0;
    GridArray<double> PX; // projected u of each sampled point
    GridArray<double> PY; // projected v, pointing up
};

struct ProjectedPoint {
    double u = 0.0;
    double v = 0.0;
};

// Both are inline: the figures call them for every point they draw.

// BaseLevel + (z − BaseLevel) × heightFactor.
[[nodiscard]] inline double HeightScale(const GridProjection& view, double heightFactor, double z)
{
    return view.BaseLevel + (z - view.BaseLevel) * heightFactor;
}

// u = (x − XCentre) × UX + (y − YCentre) × UY;
// v = (h − BaseLevel) × VZ + ((x − XCentre) × VX + (y − YCentre) × VY).
[[nodiscard]] inline ProjectedPoint ProjectPoint(const GridProjection& view, double x, double y, double h)
{
    const double dx = x - view.XCentre;
    const double dy = y - view.YCentre;
    ProjectedPoint p;
    p.u = dx * view.UX + dy * view.UY;
    // The horizontal terms are summed first, then the height term is added.
    p.v = (h - view.BaseLevel) * view.VZ + (dx * view.VX + dy * view.VY);
    return p;
}

// Reads Azimuthal, Elevation and HeightFactor; projects every sampled point.
[[nodiscard]] GridProjection ComputeProjection(const ValueGrid& grid, const ProjectionOptions& viewing);

} // namespace kvx
