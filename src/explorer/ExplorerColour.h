// Colour in the Explorer: how the map shows the values (lines, colour or
// both), the colour map, the wireframe drawn in the colour of its values,
// and the range of values the colours span.
#pragma once

#include "data/LoadFieldData.h"
#include "explorer/ValueLimits.h"
#include "figures/ColourMap.h"
#include "grid/PrepareGrid.h"
#include "model/FigureTarget.h"
#include "model/ValueColours.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kvx {

class FramePlan;
struct GridProjection;
struct ValueGrid;

// What the contour map shows.
enum class MapMode {
    Lines, // the contour lines, as always
    Colour, // an image of the values on the ground plane, in its frame
    ColourAndLines, // the image under the contour lines
};

// "lines", "colour", "both"; mapModeNamed also takes "color".
[[nodiscard]] std::string mapModeText(MapMode mode);
[[nodiscard]] std::optional<MapMode> mapModeNamed(std::string_view text);

// The user's choices.
struct ColourChoice {
    MapMode map = MapMode::Lines;
    std::optional<ColourMapName> colourMap; // none: the quantity's own
    bool wireframe = false; // the wireframe's lines in the colour of their values
    // The colours' and heights' limits; they clip the heights of a picture
    // in lines too.
    ValueLimits limits = {};
    [[nodiscard]] bool any() const { return map != MapMode::Lines || wireframe; }
    friend bool operator==(const ColourChoice&, const ColourChoice&) = default;
};

// Magnitudes (amplitude, intensity, decibels) go from dark to light;
// signed values (real value, real and imaginary part, field at phase)
// diverge from 0.
[[nodiscard]] ColourMapName defaultColourMap(Quantity quantity, bool decibel);
// The map a choice shows a quantity prepared with `options` in: the one
// chosen, or the quantity's own.
[[nodiscard]] ColourMapName chosenColourMap(
    const ColourChoice& choice, Quantity quantity, const GridOptions& options);

// The values the colours span, in the values shown: decibels when the
// decibel transformation is on. A grid value z is shown as z × shownPerValue
// (normalized decibels are held as fractions of the cutoff).
struct ColourScale {
    double low = 0.0;
    double high = 1.0;
    double shownPerValue = 1.0;
    bool decibels = false;
    // Whether limits cut values off below low or above high: the colour
    // bar's arrow ends.
    bool clippedLow = false;
    bool clippedHigh = false;
    friend bool operator==(const ColourScale&, const ColourScale&) = default;
};

// A range of one value (or none) widened about its centre, so that colours
// have room to span it.
[[nodiscard]] ColourScale widenedScale(ColourScale scale);

// A grid's own scale: its smallest to its largest value; a diverging map
// reaches as far below 0 as above. A range of one value is widened about it.
[[nodiscard]] ColourScale colourScale(const ValueGrid& grid, const GridOptions& options, ColourMapName map);

// The scale every frame of a series shares, from the smallest and largest
// value over the frames before any transformation (FramePlan::findRange),
// under the frames' options, as grid preparation transforms them.
[[nodiscard]] ColourScale seriesColourScale(
    const SampledRange& range, const GridOptions& options, ColourMapName map);
// The series' smallest and largest value as its frames show them, before a
// map widens or centres them.
[[nodiscard]] ColourScale seriesShownRange(const SampledRange& range, const GridOptions& options);

// The scale of a frame of `plan` prepared with `options` (its request's),
// whose grid (whole, before any region) is `frame`: the series' (from its
// `range`), unless each frame is on its own scale, when it is the frame's
// own, as a still picture of it has.
[[nodiscard]] ColourScale frameColourScale(const FramePlan& plan, const GridOptions& options,
    const ValueGrid& frame, const SampledRange& range, ColourMapName map);

// The colours of grid values under a scale.
[[nodiscard]] ValueColours gridValueColours(ColourMapName map, const ColourScale& scale);
// Those of the wireframe's lines: the map's line colours (lineColourTable).
[[nodiscard]] ValueColours gridLineColours(ColourMapName map, const ColourScale& scale);

// Where the map's ground plane lies in plot coordinates (q up): sampled
// point (i, j) lands at origin + (i − 1) × alongI + (j − 1) × alongJ.
struct GroundPlace {
    PlotPoint origin;
    PlotPoint alongI;
    PlotPoint alongJ;
    std::int64_t countI = 0; // sampled points along i and j
    std::int64_t countJ = 0;
};

// As the contour map's lines are projected: the view's ground plane.
[[nodiscard]] GroundPlace groundPlace(const ValueGrid& grid, const GridProjection& view);

// The colour of one picture: what the user chose, the map and scale used,
// the ground plane and the values drawn on it.
struct PictureColour {
    ColourChoice choice;
    ColourMapName map = ColourMapName::Viridis;
    ColourScale scale;
    GroundPlace ground;
    std::shared_ptr<const ValueGrid> grid; // the sampled values the picture was drawn from
    [[nodiscard]] ValueColours colours() const { return gridValueColours(map, scale); }
    [[nodiscard]] ValueColours lineColours() const { return gridLineColours(map, scale); }
};

} // namespace kvx
