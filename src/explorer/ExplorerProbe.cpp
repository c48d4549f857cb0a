// The Explorer's probe.
#include "explorer/ExplorerProbe.h"

#include "explorer/ExplorerData.h"
#include "explorer/ExplorerPicture.h"
#include "text/NumberText.h"
#include "view3d/GridProjection.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace kvx {
namespace {

// The sampled index nearest to coordinate `c` on an axis whose points lie
// `step` apart from 0, if `c` lies within half a step of the axis.
std::optional<std::int64_t> nearestIndex(double c, double step, std::int64_t count)
{
    // A NaN or non-positive step fails the first test.
    if (!(step > 0) || !std::isfinite(c)) {
        return std::nullopt;
    }
    // k is the point index nearest c, counted from 0.
    const double k = std::round(c / step);
    if (k < -0.5 || k > static_cast<double>(count - 1) + 0.5) {
        return std::nullopt;
    }
    const double clamped = std::clamp(k, 0.0, static_cast<double>(count - 1));
    // The clamped point must lie within half a step. For step 2, count 5 and c 8.9, k is 4 and
    // |8.9 − 8| = 0.9 ≤ 1, so the index is 5. For c 9.2, k is 5 > 4.5, so nothing is found.
    if (std::fabs(c - clamped * step) > step / 2) {
        return std::nullopt;
    }
    // Counted from 1, as the grid's arrays are.
    return static_cast<std::int64_t>(clamped) + 1;
}

// One grid point of a cell: its indices, its place (u, v) in the picture, and its depth.
struct Corner {
    std::size_t i;
    std::size_t j;
    double u;
    double v;
    double depth; // towards the viewer
};

// The height is scaled as the view scales it, and the depth is taken at that height. The place is
// read from the view's projected arrays.
Corner cornerOf(const ValueGrid& grid, const ExplorerPicture& picture, std::size_t i, std::size_t j)
{
    const GridProjection& view = picture.view;
    const double h = HeightScale(view, picture.settings.viewing.heightFactor, grid.Z(i, j));
    const double depth = Depth(view, grid.X[i], grid.Y[j], h);
    return {i, j, view.PX(i, j), view.PY(i, j), depth};
}

// The depth where (u, v) falls inside the triangle, if it does.
std::optional<double> depthInside(const Corner& a, const Corner& b, const Corner& c, double u, double v)
{
    // Twice the signed area of the projected triangle. Corners on one line give 0 and cannot
    // contain a point.
    const double area = (b.u - a.u) * (c.v - a.v) - (c.u - a.u) * (b.v - a.v);
    if (area == 0) {
        return std::nullopt;
    }
    // Barycentric weights of (u, v), found by Cramer's rule. They sum to 1.
    const double wb = ((u - a.u) * (c.v - a.v) - (c.u - a.u) * (v - a.v)) / area;
    const double wc = ((b.u - a.u) * (v - a.v) - (u - a.u) * (b.v - a.v)) / area;
    const double wa = 1 - wb - wc;
    // A point on an edge or a corner belongs to every triangle it touches,
    // rounding apart.
    constexpr double kEdge = -1e-9;
    if (wa < kEdge || wb < kEdge || wc < kEdge) {
        return std::nullopt;
    }
    // The depth is interpolated linearly across the triangle.
    return wa * a.depth + wb * b.depth + wc * c.depth;
}

// Depth starts at −infinity, so the first containing triangle is taken. A larger depth is nearer
// the viewer.
struct Hit {
    double depth = -std::numeric_limits<double>::infinity();
    GridPoint point;
    bool found = false;
};

// Keeps the triangle's corner nearest to (u, v) when the triangle lies in
// front of the best one so far.
void consider(Hit& hit, const std::array<Corner, 3>& triangle, double u, double v)
{
    const std::optional<double> depth = depthInside(triangle[0], triangle[1], triangle[2], u, v);
    // On equal depth the triangle found first is kept.
    if (!depth || *depth <= hit.depth) {
        return;
    }
    // The nearest corner is judged by straight distance in picture coordinates.
    const Corner* nearest = &triangle[0];
    for (const Corner& corner : triangle) {
        if (std::hypot(corner.u - u, corner.v - v) < std::hypot(nearest->u - u, nearest->v - v)) {
            nearest = &corner;
        }
    }
    hit = {*depth, {static_cast<std::int64_t>(nearest->i), static_cast<std::int64_t>(nearest->j)}, true};
}

} // namespace

std::optional<GridPoint> probeContourMap(
    const ExplorerData& data, const ExplorerPicture& picture, PlotPoint at)
{
    const GridProjection& view = picture.view;
    const ValueGrid& grid = data.grid;
    // The determinant of the map from ground offsets (x, y) to (u, v), with u = UX·x + UY·y and v
    // = VX·x + VY·y. Near 0, the ground is seen edge on and cannot be turned back.
    const double determinant = view.UX * view.VY - view.UY * view.VX;
    if (std::fabs(determinant) < 1e-9 || grid.CountX < 1 || grid.CountY < 1) {
        return std::nullopt;
    }
    // The ground plane's projection turned back: (u, v) to (x, y).
    const double dx = (at.p * view.VY - view.UY * at.q) / determinant;
    const double dy = (view.UX * at.q - at.p * view.VX) / determinant;
    // Adding the centre gives coordinates counted from the axis's first point, as nearestIndex
    // expects.
    const std::optional<std::int64_t> i
        = nearestIndex(dx + view.XCentre, static_cast<double>(grid.StepX), grid.CountX);
    const std::optional<std::int64_t> j = nearestIndex(dy + view.YCentre, grid.StepY, grid.CountY);
    if (!i || !j) {
        return std::nullopt;
    }
    return GridPoint{*i, *j};
}

// Every cell is split into two triangles, and the frontmost triangle containing the point gives
// its nearest corner. There is no hit when none contains the point.
std::optional<GridPoint> probeWireframe(
    const ExplorerData& data, const ExplorerPicture& picture, PlotPoint at)
{
    const ValueGrid& grid = data.grid;
    const GridProjection& view = picture.view;
    const double u = at.p;
    const double v = at.q;
    Hit hit;
    const auto countX = static_cast<std::size_t>(grid.CountX);
    const auto countY = static_cast<std::size_t>(grid.CountY);
    // Each cell reaches to i + 1 and j + 1, so both loops stop one short of the count.
    for (std::size_t i = 1; i < countX; ++i) {
        const double* u0 = view.PX.column(i);
        const double* u1 = view.PX.column(i + 1);
        const double* v0 = view.PY.column(i);
        const double* v1 = view.PY.column(i + 1);
        for (std::size_t j = 1; j < countY; ++j) {
            // Most cells lie nowhere near the point.
            const double uLow = std::min({u0[j], u0[j + 1], u1[j], u1[j + 1]});
            const double uHigh = std::max({u0[j], u0[j + 1], u1[j], u1[j + 1]});
            const double vLow = std::min({v0[j], v0[j + 1], v1[j], v1[j + 1]});
            const double vHigh = std::max({v0[j], v0[j + 1], v1[j], v1[j + 1]});
            // The cell's bounding box rejects the point before any triangle is built.
            if (u < uLow || u > uHigh || v < vLow || v > vHigh) {
                continue;
            }
            const Corner a = cornerOf(grid, picture, i, j);
            const Corner b = cornerOf(grid, picture, i + 1, j);
            const Corner c = cornerOf(grid, picture, i + 1, j + 1);
            const Corner d = cornerOf(grid, picture, i, j + 1);
            // The two triangles share the diagonal from a to c.
            consider(hit, {a, b, c}, u, v);
            consider(hit, {a, c, d}, u, v);
        }
    }
    if (!hit.found) {
        return std::nullopt;
    }
    return hit.point;
}

PlotPoint wireframePlace(const ExplorerData& data, const ExplorerPicture& picture, GridPoint point)
{
    // Projected as the view projects the grid, from the full grid: a coarse
    // picture's projection has points of its own.
    const auto i = static_cast<std::size_t>(point.i);
    const auto j = static_cast<std::size_t>(point.j);
    // The height is scaled as cornerOf scales it, so the place matches what probeWireframe hits.
    const double h = HeightScale(picture.view, picture.settings.viewing.heightFactor, data.grid.Z(i, j));
    const ProjectedPoint p = ProjectPoint(picture.view, data.grid.X[i], data.grid.Y[j], h);
    return {p.u, p.v};
}

PlotPoint contourMapPlace(const ExplorerData& data, const ExplorerPicture& picture, GridPoint point)
{
    // The point is placed on the ground plane, at the view's base level.
    const ProjectedPoint p = ProjectPoint(picture.view, data.grid.X[static_cast<std::size_t>(point.i)],
        data.grid.Y[static_cast<std::size_t>(point.j)], picture.view.BaseLevel);
    return {p.u, p.v};
}

std::string probeText(const ExplorerData& data, GridPoint point, const AxisUnits& units, IndexOffset offset)
{
    const auto i = static_cast<std::size_t>(point.i);
    const auto j = static_cast<std::size_t>(point.j);
    // A region's points are told by their place in the whole grid.
    const std::int64_t wholeI = point.i + data.firstI - 1;
    const std::int64_t wholeJ = point.j + data.firstJ - 1;
    // x and y are looked up in the whole grid, because wholeI and wholeJ index it.
    const ValueGrid& whole = data.whole ? data.whole->grid : data.grid;
    std::string text = "i " + std::to_string(wholeI) + "  j " + std::to_string(wholeJ) + "  x "
        + shortNumberText(units.x(whole.X[static_cast<std::size_t>(wholeI)], offset)) + "  y "
        + shortNumberText(units.y(whole.Y[static_cast<std::size_t>(wholeJ)], offset)) + "  value "
        + shortNumberText(data.grid.Z(i, j) * data.shownPerHeight);
    if (data.complex) {
        const double re = data.real(i, j);
        const double im = data.imaginary(i, j);
        // atan2 gives the phase in −180° … 180°, with both signs of re counted.
        const double degrees = std::atan2(im, re) * (180 / 3.14159265358979323846);
        text += "  re " + shortNumberText(re) + "  im " + shortNumberText(im) + "  amplitude "
            + shortNumberText(std::hypot(re, im)) + "  phase " + shortNumberText(degrees) + "\u00b0";
    }
    return text;
}

} // namespace kvx
