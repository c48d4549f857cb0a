// Colour in the Explorer.
#include "explorer/ExplorerColour.h"

#include "frames/FramePlan.h"
#include "grid/ValueGrid.h"
#include "view3d/GridProjection.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kvx {
namespace {

// As grid preparation forms decibels: 20 × ln first, then / ln 10.
double decibels(double linear)
{
    // A linear value of 100 gives 40 dB; 0 gives minus infinity, and a negative value gives NaN.
    return 20.0 * std::log(linear) / std::log(10.0);
}

// Ordered, centred on 0 for a diverging map, and never of one value.
ColourScale finished(ColourScale scale, ColourMapName map)
{
    if (scale.low > scale.high) {
        std::swap(scale.low, scale.high);
    }
    // A diverging map is made symmetric about 0, so low −2 and high 5 become −5 and 5.
    if (isDiverging(map)) {
        const double reach = std::max(std::fabs(scale.low), std::fabs(scale.high));
        scale.low = -reach;
        scale.high = reach;
    }
    // Widening comes last, after ordering and centring, so a range of one value still spans some
    // colours.
    return widenedScale(scale);
}

bool normalizedDecibels(const GridOptions& options)
{
    return options.normalization == 1 && options.dbTransformation == 1;
}

// Normalized decibels are held as fractions of the cutoff's magnitude and
// reach from the cutoff to 0 dB.
ColourScale normalizedDecibelScale(const GridOptions& options)
{
    // Only the cutoff's magnitude counts, so a Lower Cutoff of −40 or 40 alike gives a scale from
    // −40 to 0 dB.
    const double cutoff = std::fabs(options.lowerCutoff);
    return {-cutoff, 0.0, shownPerHeight(options), true};
}

} // namespace

ColourScale widenedScale(ColourScale scale)
{
    // Catches high at or below low, a NaN bound and an infinite width; equal bounds of 3 become
    // 1.5 … 4.5, equal bounds of 0 become −1 … 1, and an infinite low is centred on 0.
    if (!(scale.high > scale.low) || !std::isfinite(scale.high - scale.low)) {
        const double centre = std::isfinite(scale.low) ? (scale.low + scale.high) / 2 : 0.0;
        const double half = centre == 0.0 ? 1.0 : std::fabs(centre) / 2;
        scale.low = centre - half;
        scale.high = centre + half;
    }
    return scale;
}

std::string mapModeText(MapMode mode)
{
    switch (mode) {
    case MapMode::Lines:
        return "lines";
    case MapMode::Colour:
        return "colour";
    case MapMode::ColourAndLines:
        break;
    }
    return "both";
}

std::optional<MapMode> mapModeNamed(std::string_view text)
{
    // Each mode's text is checked against mapModeText, so the two functions agree on every name;
    // any other text gives nothing.
    for (const MapMode mode : {MapMode::Lines, MapMode::Colour, MapMode::ColourAndLines}) {
        if (text == mapModeText(mode)) {
            return mode;
        }
    }
    if (text == "color") {
        return MapMode::Colour;
    }
    return std::nullopt;
}

ColourMapName defaultColourMap(Quantity quantity, bool decibel)
{
    if (decibel) {
        return ColourMapName::Viridis;
    }
    switch (quantity) {
    case Quantity::Amplitude:
    case Quantity::Intensity:
        return ColourMapName::Viridis;
    case Quantity::RealValue:
    case Quantity::RealPart:
    case Quantity::ImaginaryPart:
    case Quantity::FieldAtPhase:
        return ColourMapName::CoolWarm;
    // None, and any value the switch does not list, fall through to Viridis.
    case Quantity::None:
        break;
    }
    return ColourMapName::Viridis;
}

ColourMapName chosenColourMap(const ColourChoice& choice, Quantity quantity, const GridOptions& options)
{
    return choice.colourMap.value_or(defaultColourMap(quantity, options.dbTransformation == 1));
}

ColourScale colourScale(const ValueGrid& grid, const GridOptions& options, ColourMapName map)
{
    // The normalized decibel scale depends on the options alone and ignores the grid's extremes.
    if (normalizedDecibels(options)) {
        return finished(normalizedDecibelScale(options), map);
    }
    return finished({grid.MinValue, grid.MaxValue, 1.0, options.dbTransformation == 1}, map);
}

ColourScale seriesColourScale(const SampledRange& range, const GridOptions& options, ColourMapName map)
{
    return finished(seriesShownRange(range, options), map);
}

ColourScale seriesShownRange(const SampledRange& range, const GridOptions& options)
{
    if (normalizedDecibels(options)) {
        return normalizedDecibelScale(options);
    }
    // A set scaleMaximum takes the place of the sampled maximum in both transformations.
    const double maximum = options.scaleMaximum.value_or(range.maximum);
    ColourScale scale{range.minimum, range.maximum, 1.0, options.dbTransformation == 1};
    if (options.dbTransformation == 1) {
        // From the cutoff, where lower values are held, to the scale's decibels.
        scale.low = decibels(std::pow(10.0, options.lowerCutoff / 20.0));
        scale.high = maximum > 0 ? decibels(maximum) : scale.low;
    } else if (options.normalization == 1 && maximum != 0.0) {
        // Minimum −2, maximum 4 and no scaleMaximum give −0.5 to 1; a maximum of 0 keeps the raw
        // range.
        scale.low = range.minimum / maximum;
        scale.high = range.maximum / maximum;
    }
    return scale;
}

ValueColours gridValueColours(ColourMapName map, const ColourScale& scale)
{
    // The scale holds shown values, so dividing by shownPerValue gives back the grid values the
    // colours are looked up by.
    return {colourTable(map), scale.low / scale.shownPerValue, scale.high / scale.shownPerValue};
}

ValueColours gridLineColours(ColourMapName map, const ColourScale& scale)
{
    return {lineColourTable(map), scale.low / scale.shownPerValue, scale.high / scale.shownPerValue};
}

GroundPlace groundPlace(const ValueGrid& grid, const GridProjection& view)
{
    GroundPlace place;
    place.countI = grid.CountX;
    place.countJ = grid.CountY;
    // The counts are set even for an empty grid, which keeps zero vectors.
    if (grid.CountX < 1 || grid.CountY < 1) {
        return place;
    }
    // The steps between neighbouring sampled points, as the grid holds them.
    const double x = grid.X[1];
    const double y = grid.Y[1];
    // With one point along an axis there is no second coordinate, so the grid's step stands in for
    // the spacing.
    const double stepX = grid.CountX > 1 ? grid.X[2] - x : static_cast<double>(grid.StepX);
    const double stepY = grid.CountY > 1 ? grid.Y[2] - y : grid.StepY;
    const ProjectedPoint origin = ProjectPoint(view, x, y, view.BaseLevel);
    const ProjectedPoint nextI = ProjectPoint(view, x + stepX, y, view.BaseLevel);
    const ProjectedPoint nextJ = ProjectPoint(view, x, y + stepY, view.BaseLevel);
    place.origin = {origin.u, origin.v};
    place.alongI = {nextI.u - origin.u, nextI.v - origin.v};
    place.alongJ = {nextJ.u - origin.u, nextJ.v - origin.v};
    return place;
}

ColourScale frameColourScale(const FramePlan& plan, const GridOptions& options, const ValueGrid& frame,
    const SampledRange& range, ColourMapName map)
{
    // Each frame on its own scale gives the frame's own grid extremes; otherwise every frame
    // shares the series range.
    return plan.eachOnOwnScale() ? colourScale(frame, options, map) : seriesColourScale(range, options, map);
}

} // namespace kvx
