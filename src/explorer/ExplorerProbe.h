// The Explorer's probe: which grid point lies under the mouse in either
// figure, and what it holds.
#pragma once

#include "grid/GridPoint.h"
#include "model/FigureTarget.h"
#include "overview/AxisUnits.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kvx {

struct ExplorerData;
struct ExplorerPicture;

// The sampled point nearest to where `at` falls on the map's ground plane;
// nothing outside the grid (by more than half a step) or when the ground
// plane is seen edge on.
[[nodiscard]] std::optional<GridPoint> probeContourMap(
    const ExplorerData& data, const ExplorerPicture& picture, PlotPoint at);

// Where the sight line through `at` meets the surface first, the nearest
// corner of the grid cell it meets; nothing where it misses the surface.
// A part of the surface behind another never answers.
[[nodiscard]] std::optional<GridPoint> probeWireframe(
    const ExplorerData& data, const ExplorerPicture& picture, PlotPoint at);

// Where the point is drawn: on the wireframe and on the map.
[[nodiscard]] PlotPoint wireframePlace(
    const ExplorerData& data, const ExplorerPicture& picture, GridPoint point);
[[nodiscard]] PlotPoint contourMapPlace(
    const ExplorerData& data, const ExplorerPicture& picture, GridPoint point);

// "i 12  j 7  x 0.22  y 0.12  value 0.734" (i, j, x and y those of the
// whole grid for a region's point; x and y in `units`, with `offset` data
// points before the grid's first), and, for complex data,
// "  re 0.5  im -0.25  amplitude 0.559  phase -26.57°".
[[nodiscard]] std::string probeText(
    const ExplorerData& data, GridPoint point, const AxisUnits& units = {}, IndexOffset offset = {});

} // namespace kvx
