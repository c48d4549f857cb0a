// The Explorer's profile: the grid's profile along a line, titled for the
// data shown, and where a line's ends lie on the map.
#pragma once

#include "explorer/ExplorerProbe.h"
#include "overview/GridProfile.h"
#include "text/Result.h"

#include <optional>
#include <string>
#include <vector>

namespace kvx {

struct ExplorerData;
struct ExplorerPicture;

struct LineProfile {
    std::vector<ProfileSample> samples; // at least one, in order along the line
    std::string distanceTitle; // "distance (μm)"
    std::string valueTitle; // "Amplitude, dB"
    // Where the values lie, after the title: "along the line from (0.1, 0.2)
    // to (0.5, 0.2)", in the axes' units; a trace's point.
    std::string lineText;
};

// The profile of the data shown, titled for them and for `units`.
[[nodiscard]] Result<LineProfile> lineProfile(
    const ExplorerData& data, const ProfileLine& line, const AxisUnits& units);

// Where a point of the map of `picture` (of `data`) lies on the ground, in
// the whole grid's coordinates; nothing when the ground is seen edge on.
[[nodiscard]] std::optional<GridPlace> gridPlaceOnMap(
    const ExplorerData& data, const ExplorerPicture& picture, PlotPoint at);
// Where a ground point (the whole grid's coordinates) is drawn on the map.
[[nodiscard]] PlotPoint mapPlaceOf(const ExplorerData& data, const ExplorerPicture& picture, GridPlace point);

} // namespace kvx
