// Where the Explorer's axes run: the ground edges of each figure that face
// the viewer, projected with the view, what they read at their ends in the
// simulation's units, and the wireframe's scale of values.
#pragma once

#include "model/FigureTarget.h"
#include "overview/AxisUnits.h"

#include <string>
#include <vector>

namespace kvx {

struct ExplorerData;
struct ExplorerPicture;

// One axis, a straight line in a figure's plot coordinates (q pointing up).
struct AxisEdge {
    PlotPoint from;
    PlotPoint to;
    double fromValue = 0.0; // what the axis reads at `from`
    double toValue = 0.0;
    // Away from the figure, a unit vector: where ticks and labels go.
    PlotPoint outward{0.0, -1.0};
    std::string title;
};

struct ExplorerAxes {
    std::vector<AxisEdge> wireframe; // the values, then x, y along the ground's front edges
    std::vector<AxisEdge> contourMap; // x, y
};

// The axes of a picture of the data in the units the picture was drawn
// with; `offset` counts the data points a region crop left out before the
// picture's first. The map's edges lie on its ground plane, the
// wireframe's at the lower of 0 and the smallest value, and the scale of
// values stands at the ground's corner furthest left, from there up to the
// larger of 0 and the largest value, in the values shown (decibels when
// transformed).
[[nodiscard]] ExplorerAxes explorerAxes(
    const ExplorerData& data, const ExplorerPicture& picture, IndexOffset offset = {});

} // namespace kvx
