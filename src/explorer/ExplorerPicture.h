// One picture of the Explorer: the wireframe and the contour map of a view
// of the prepared grid, drawn as the Overview draws its two figures, into
// display lists for the window to show at any size.
#pragma once

#include "explorer/ExplorerColour.h"
#include "figures/ListedFigureWindows.h"
#include "grid/PrepareGrid.h"
#include "overview/WireframeAndMap.h"
#include "view3d/GridProjection.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvx {

struct ExplorerData;
struct ValueGrid;

struct ExplorerPicture {
    // Both in the plot coordinates of the grid's extent, y pointing down.
    std::unique_ptr<ListedSurface> wireframe;
    std::unique_ptr<ListedSurface> contourMap;
    GridProjection view; // the projection the wireframe was drawn from
    FigureSettings settings;
    int coarseness = 1; // 1: every sampled point; k: every k-th, while dragging
    std::optional<PictureColour> colour; // none: lines only, as always
};

// The view with its cells drawn in the proportions of the units (`equal`)
// or square.
[[nodiscard]] ProjectionOptions withAspect(ProjectionOptions viewing, const AxisUnits& units, bool equal);

// The square the Explorer shows of each figure, −E … E about the grid's
// centre: every point of the surface stays inside it however the view
// turns, so that turning never changes the scale. The grid's extremes are
// values shown; its heights are those values / shownPerHeight. The view's
// height factor and aspect count; its angles do not.
[[nodiscard]] UserCoordinates explorerCoordinates(
    const ValueGrid& grid, const ProjectionOptions& viewing, double shownPerHeight);

// The square every frame of a series is shown in, so that nothing jumps
// from frame to frame: as explorerCoordinates, with room for the heights
// the series' smallest and largest values reach under the grid options
// (`frame` is any frame, prepared with them).
[[nodiscard]] UserCoordinates seriesCoordinates(const ValueGrid& frame, const ProjectionOptions& viewing,
    const SampledRange& range, const GridOptions& options);

// The square of a picture within limits: room for the heights `scale`
// (a limited one) reaches, whatever the values beyond it.
[[nodiscard]] UserCoordinates limitedCoordinates(
    const ValueGrid& grid, const ProjectionOptions& viewing, const ColourScale& scale);

// The contour map, then the wireframe, at the height factor typed, drawn
// to nothing but the picture's lists, both in `coordinates`. Given a
// colour (of `grid`: its grid is this one), the map is drawn as its mode
// says, the wireframe in colour if chosen, and the picture keeps the colour
// with the ground plane filled in.
[[nodiscard]] ExplorerPicture drawExplorerPicture(const ValueGrid& grid, const FigureSettings& settings,
    const UserCoordinates& coordinates, std::optional<PictureColour> colour = std::nullopt);

// Every `every`-th sampled point along i and j of a prepared grid: a grid
// sampled `every` times as coarsely, with its steps and remainders to match,
// for pictures drawn while the view is being turned.
[[nodiscard]] ValueGrid coarseGrid(const ValueGrid& grid, int every);

// What the values shown are: "Amplitude", "Real part, normalized", "Intensity, dB".
[[nodiscard]] std::string explorerQuantityTitle(const ExplorerData& data);

// The lines under the picture, as the figure windows' labels: the input
// text, then the quantity, the view and the grid's maxima:
// "Amplitude, dB   azimuth 225°   elevation 45°   height factor 10   max i 31   max j 31   Zmax 1".
[[nodiscard]] std::vector<std::string> explorerCaption(
    const ExplorerData& data, const ExplorerPicture& picture);

} // namespace kvx
