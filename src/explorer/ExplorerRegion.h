// A region of the Explorer's grid: the i/j rectangle a box on the map
// picks, the grid and data cut to it (numbered as the whole grid is), and
// the input text that gives an Overview of just that region.
#pragma once

#include "explorer/ExplorerPicture.h"
#include "explorer/ExplorerProbe.h"
#include "grid/PrepareGrid.h"
#include "grid/ValueGrid.h"
#include "model/FigureTarget.h"
#include "overview/AxisUnits.h"
#include "text/Result.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kvx {

struct ExplorerData;

// Sampled points of a grid from firstI to lastI along i and firstJ to
// lastJ along j, both included, numbered from 1; at least two along each.
struct GridRegion {
    std::int64_t firstI = 1;
    std::int64_t lastI = 1;
    std::int64_t firstJ = 1;
    std::int64_t lastJ = 1;
    [[nodiscard]] std::int64_t countI() const { return lastI - firstI + 1; }
    [[nodiscard]] std::int64_t countJ() const { return lastJ - firstJ + 1; }
    friend bool operator==(const GridRegion&, const GridRegion&) = default;
};

// The data points of the whole grid before a region's first, along x and y:
// where the region's axes in units start.
[[nodiscard]] IndexOffset regionOffset(const ValueGrid& whole, const GridRegion& region);
// That of the data shown: none when they are the whole grid.
[[nodiscard]] IndexOffset regionOffset(const ExplorerData& data);

// A point of the data shown, numbered as the whole grid; and a point of the
// whole grid as the data shown number it, if they hold it.
[[nodiscard]] GridPoint wholeGridPoint(const ExplorerData& data, GridPoint point);
[[nodiscard]] std::optional<GridPoint> shownGridPoint(const ExplorerData& data, GridPoint point);

// The region between two points of the map, each taken to the sampled
// point nearest to where it falls on the ground plane (kept within the
// grid), numbered as the whole grid the data were cut from; nothing when
// it holds fewer than two points along either axis or the ground plane is
// seen edge on.
[[nodiscard]] std::optional<GridRegion> mapRegion(
    const ExplorerData& data, const ExplorerPicture& picture, PlotPoint from, PlotPoint to);

// The region's corners on the map of `picture` (of `data`), for the box
// being drawn; `region` numbered as the whole grid.
[[nodiscard]] std::array<PlotPoint, 4> regionOutline(
    const ExplorerData& data, const ExplorerPicture& picture, const GridRegion& region);

// The prepared grid cut to `region` (numbered as `grid`): the grid of a
// file holding just the region's points, sampled as `grid` was, whose
// first point is the region's. Its extremes and level counts are the
// region's own, except under the decibel transformation, whose extremes
// the scale sets: they stay those of `grid`. `options` are those `grid`
// was prepared with.
[[nodiscard]] ValueGrid cropGrid(const ValueGrid& grid, const GridRegion& region, const GridOptions& options);

// The data cut to `region` of the whole grid `whole` holds (a region of
// whole's own when it is one already), remembering where it came from.
[[nodiscard]] std::shared_ptr<const ExplorerData> cropExplorerData(
    const std::shared_ptr<const ExplorerData>& whole, const GridRegion& region, const GridOptions& options);

// The main window's input text, Data X and Data Y for an Overview of a
// region of the grid that `inputText` with those sizes and steps gives: the
// region's ranges on the input's two kept axes, added to a crop the input
// already has ("ez[:,:,5]" to "ez[10:41,:,5]", "f.npy[100:400,100:400]" to
// "f.npy[110:141,100:400]"); an axis the region covers whole keeps its
// entry as written; every input of a derived field takes the same region.
// The failure says why the input cannot take a region.
struct RegionInput {
    std::string inputText;
    std::uint64_t dataX = 0;
    std::uint64_t dataY = 0;
};
[[nodiscard]] Result<RegionInput> regionInputText(
    const std::string& inputText, const ValueGrid& whole, const GridRegion& region);

} // namespace kvx
