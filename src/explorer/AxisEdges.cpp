// Where the Explorer's axes run.
#include "explorer/AxisEdges.h"

#include "explorer/ExplorerData.h"
#include "explorer/ExplorerPicture.h"
#include "view3d/GridProjection.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kvx {
namespace {

// A point of the ground at one height, as the view projects it.
struct GroundPoint {
    double x = 0.0;
    double y = 0.0;
    PlotPoint at;
    double depth = 0.0; // towards the viewer
};

struct Ground {
    const GridProjection& view;
    double height; // projected height of the plane
    double tie; // differences below this are rounding

    [[nodiscard]] GroundPoint point(double x, double y) const
    {
        const ProjectedPoint p = ProjectPoint(view, x, y, height);
        const double depth = (x - view.XCentre) * view.DX + (y - view.YCentre) * view.DepthY;
        return {x, y, {p.u, p.v}, depth};
    }

    // Whether `a` comes before `b` as an axis' place: nearer the viewer,
    // then lower in the figure, then further left.
    [[nodiscard]] bool before(const GroundPoint& a, const GroundPoint& b) const
    {
        if (std::fabs(a.depth - b.depth) > tie) {
            return a.depth > b.depth;
        }
        if (std::fabs(a.at.q - b.at.q) > tie) {
            return a.at.q < b.at.q;
        }
        return a.at.p < b.at.p;
    }
};

PlotPoint outwardOf(PlotPoint from, PlotPoint to, PlotPoint centre)
{
    const double dp = to.p - from.p;
    const double dq = to.q - from.q;
    const double length = std::hypot(dp, dq);
    if (!(length > 0)) {
        return {0.0, -1.0};
    }
    PlotPoint normal{-dq / length, dp / length};
    const double side = (from.p + to.p) / 2 - centre.p;
    const double up = (from.q + to.q) / 2 - centre.q;
    const double along = side * normal.p + up * normal.q;
    // An edge through the centre (the ground seen edge on) labels below.
    if (std::fabs(along) <= 1e-12 * length) {
        return normal.q <= 0 ? normal : PlotPoint{-normal.p, -normal.q};
    }
    return along > 0 ? normal : PlotPoint{-normal.p, -normal.q};
}

// The x axis on the nearer of the ground's two edges along x, the y axis
// on the nearer of those along y.
void groundEdges(const Ground& ground, double xLast, double yLast, const AxisUnits& units, IndexOffset offset,
    std::vector<AxisEdge>& edges)
{
    const GroundPoint centre = ground.point(xLast / 2, yLast / 2);
    const GroundPoint southMiddle = ground.point(xLast / 2, 0);
    const GroundPoint northMiddle = ground.point(xLast / 2, yLast);
    const double y = ground.before(southMiddle, northMiddle) ? 0.0 : yLast;
    AxisEdge alongX;
    alongX.from = ground.point(0, y).at;
    alongX.to = ground.point(xLast, y).at;
    alongX.fromValue = units.x(0, offset);
    alongX.toValue = units.x(xLast, offset);
    alongX.outward = outwardOf(alongX.from, alongX.to, centre.at);
    alongX.title = units.titleX;
    edges.push_back(alongX);

    const GroundPoint westMiddle = ground.point(0, yLast / 2);
    const GroundPoint eastMiddle = ground.point(xLast, yLast / 2);
    const double x = ground.before(westMiddle, eastMiddle) ? 0.0 : xLast;
    AxisEdge alongY;
    alongY.from = ground.point(x, 0).at;
    alongY.to = ground.point(x, yLast).at;
    alongY.fromValue = units.y(0, offset);
    alongY.toValue = units.y(yLast, offset);
    alongY.outward = outwardOf(alongY.from, alongY.to, centre.at);
    alongY.title = units.titleY;
    edges.push_back(alongY);
}

// The scale of values at the ground corner furthest left on screen.
AxisEdge valueScale(const Ground& ground, double xLast, double yLast, double low, double high,
    double heightFactor, const ExplorerData& data)
{
    const std::array<GroundPoint, 4> corners{
        ground.point(0, 0), ground.point(xLast, 0), ground.point(xLast, yLast), ground.point(0, yLast)};
    const GroundPoint& corner = *std::min_element(corners.begin(), corners.end(),
        [](const GroundPoint& a, const GroundPoint& b) { return a.at.p < b.at.p; });
    const GridProjection& view = ground.view;
    AxisEdge scale;
    const double perHeight = data.shownPerHeight;
    const ProjectedPoint bottom
        = ProjectPoint(view, corner.x, corner.y, HeightScale(view, heightFactor, low / perHeight));
    const ProjectedPoint top
        = ProjectPoint(view, corner.x, corner.y, HeightScale(view, heightFactor, high / perHeight));
    scale.from = {bottom.u, bottom.v};
    scale.to = {top.u, top.v};
    scale.fromValue = low;
    scale.toValue = high;
    scale.outward = {-1.0, 0.0};
    scale.title = data.decibel ? "dB" : "";
    return scale;
}

} // namespace

ExplorerAxes explorerAxes(const ExplorerData& data, const ExplorerPicture& picture, IndexOffset offset)
{
    const ValueGrid& grid = data.grid;
    const GridProjection& view = picture.view;
    const AxisUnits& units = picture.settings.axes;
    const double heightFactor = picture.settings.viewing.heightFactor;
    const double xLast = grid.XLast;
    const double yLast = grid.YLast;
    const double tie = 1e-9 * std::max({1.0, xLast, yLast});
    ExplorerAxes axes;
    groundEdges({view, view.BaseLevel, tie}, xLast, yLast, units, offset, axes.contourMap);

    const double low = std::min(0.0, grid.MinValue);
    const double high = std::max(0.0, grid.MaxValue);
    // What lies at the smallest value, the cutoff of decibels, sits on the floor.
    const Ground floor{view, HeightScale(view, heightFactor, low / data.shownPerHeight), tie};
    // The scale first: where its end meets a ground axis', its label wins.
    axes.wireframe.push_back(valueScale(floor, xLast, yLast, low, high, heightFactor, data));
    groundEdges(floor, xLast, yLast, units, offset, axes.wireframe);
    return axes;
}

} // namespace kvx
