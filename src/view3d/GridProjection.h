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
    // Towards the viewer, along which a point's projection stays put: with
    // a stretched y, DY is the world's divided by the aspect.
    double DX = 0.0;
    double DY = 0.0;
    double DZ = 0.0;
    // Depth towards the viewer per step of y: the world's DY times the
    // aspect; DY itself when the cells are square.
    double DepthY = 0.0;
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

// Nearness to the viewer of a grid place at scaled height h.
[[nodiscard]] inline double Depth(const GridProjection& view, double x, double y, double h)
{
    return (x - view.XCentre) * view.DX + (y - view.YCentre) * view.DepthY + (h - view.BaseLevel) * view.DZ;
}

// Reads Azimuthal, Elevation, HeightFactor and the aspect; projects every
// sampled point.
[[nodiscard]] GridProjection ComputeProjection(const ValueGrid& grid, const ProjectionOptions& viewing);

} // namespace kvx
