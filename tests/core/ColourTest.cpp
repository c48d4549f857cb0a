// Colour in the Explorer: the colour maps' lookups, the colour bar's ticks,
// the scales the colours span, and the picture drawn with colour, whose
// lines stay those of the picture without it.
#include "explorer/ExplorerColour.h"
#include "explorer/ExplorerPicture.h"
#include "figures/ColourMap.h"
#include "figures/LineContrast.h"
#include "grid/PrepareGrid.h"
#include "support/Failure.h"
#include "view3d/GridProjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kvx {
namespace {

// The published tables' first and last rows, to the nearest 8-bit step.
TEST(ColourMap, TablesEndAsPublished)
{
    struct Row {
        ColourMapName map;
        Rgb first;
        Rgb last;
    };
    for (const Row& row : {Row{ColourMapName::Viridis, {68, 1, 84}, {253, 231, 37}},
             Row{ColourMapName::CoolWarm, {59, 76, 192}, {180, 4, 38}},
             Row{ColourMapName::Grey, {0, 0, 0}, {255, 255, 255}}}) {
        const std::span<const Rgb> table = colourTable(row.map);
        ASSERT_EQ(table.size(), 256U) << colourMapText(row.map);
        EXPECT_EQ(table.front(), row.first) << colourMapText(row.map);
        EXPECT_EQ(table.back(), row.last) << colourMapText(row.map);
        EXPECT_EQ(colourMapNamed(colourMapText(row.map)), row.map);
    }
    EXPECT_EQ(colourMapNamed("gray"), ColourMapName::Grey);
    EXPECT_EQ(colourMapNamed("jet"), std::nullopt);
}

TEST(ColourMap, LookupsAtTheEndsCentreAndBeyond)
{
    const ValueColours grey{colourTable(ColourMapName::Grey), -2.0, 6.0};
    EXPECT_EQ(grey(-2.0), (Rgb{0, 0, 0}));
    EXPECT_EQ(grey(6.0), (Rgb{255, 255, 255}));
    // Beyond the range: the ends; NaN: the low end.
    EXPECT_EQ(grey(-100.0), (Rgb{0, 0, 0}));
    EXPECT_EQ(grey(1e300), (Rgb{255, 255, 255}));
    EXPECT_EQ(grey(std::nan("")), (Rgb{0, 0, 0}));
    // Half way: between entries 127 and 128, mixed.
    EXPECT_EQ(grey(2.0), (Rgb{128, 128, 128}));
    EXPECT_EQ(grey.nearest(2.0), (Rgb{128, 128, 128}));
    // A quarter: entry 63.75.
    EXPECT_EQ(grey(0.0), (Rgb{64, 64, 64}));
}

// Whatever the values' range, 0 takes the diverging map's centre colour
// and the ends reach equally far either side.
TEST(ColourMap, DivergingScaleIsCentredOnZero)
{
    const std::span<const Rgb> table = colourTable(ColourMapName::CoolWarm);
    const Rgb centre = ValueColours{table, -1.0, 1.0}(0.0);
    struct Range {
        double minimum;
        double maximum;
    };
    for (const Range range : {Range{-1, 3}, Range{-250, 0.5}, Range{0.2, 0.9}, Range{-7, -3}}) {
        ValueGrid grid;
        grid.MinValue = range.minimum;
        grid.MaxValue = range.maximum;
        const ColourScale scale = colourScale(grid, GridOptions{}, ColourMapName::CoolWarm);
        EXPECT_EQ(scale.low, -scale.high) << range.minimum << " " << range.maximum;
        EXPECT_EQ(scale.high, std::max(std::fabs(range.minimum), std::fabs(range.maximum)));
        const ValueColours colours = gridValueColours(ColourMapName::CoolWarm, scale);
        EXPECT_EQ(colours(0.0), centre);
        EXPECT_EQ(colours(scale.low), table.front());
        EXPECT_EQ(colours(scale.high), table.back());
    }
}

TEST(ColourMap, DefaultByQuantity)
{
    EXPECT_EQ(defaultColourMap(Quantity::Amplitude, false), ColourMapName::Viridis);
    EXPECT_EQ(defaultColourMap(Quantity::Intensity, false), ColourMapName::Viridis);
    for (const Quantity signedValues :
        {Quantity::RealValue, Quantity::RealPart, Quantity::ImaginaryPart, Quantity::FieldAtPhase}) {
        EXPECT_EQ(defaultColourMap(signedValues, false), ColourMapName::CoolWarm);
        // Decibels are magnitudes whatever they were of.
        EXPECT_EQ(defaultColourMap(signedValues, true), ColourMapName::Viridis);
    }
}

// The scale is in the values shown: decibels when transformed, also where
// the grid holds normalized decibels as fractions of the cutoff; a series
// spans what every frame reaches.
TEST(ColourScale, InTheValuesShown)
{
    ValueGrid grid;
    grid.MinValue = -0.25;
    grid.MaxValue = 0.75;
    const ColourScale own = colourScale(grid, GridOptions{}, ColourMapName::Viridis);
    EXPECT_EQ(own, (ColourScale{-0.25, 0.75, 1.0, false}));
    // One value: widened about it.
    grid.MinValue = grid.MaxValue = 4.0;
    EXPECT_EQ(colourScale(grid, GridOptions{}, ColourMapName::Viridis), (ColourScale{2.0, 6.0, 1.0, false}));

    GridOptions decibels{};
    decibels.lowerCutoff = -40;
    decibels.dbTransformation = 1;
    decibels.normalization = 1;
    const ColourScale normalized = colourScale(grid, decibels, ColourMapName::Viridis);
    EXPECT_EQ(normalized, (ColourScale{-40, 0, 40, true}));
    // A grid value of −0.5 is −20 dB: half way up.
    EXPECT_EQ(gridValueColours(ColourMapName::Grey, normalized)(-0.5), (Rgb{128, 128, 128}));

    const SampledRange range{-2.0, 8.0};
    EXPECT_EQ(
        seriesColourScale(range, GridOptions{}, ColourMapName::Viridis), (ColourScale{-2, 8, 1, false}));
    GridOptions normalization{};
    normalization.normalization = 1;
    EXPECT_EQ(
        seriesColourScale(range, normalization, ColourMapName::Viridis), (ColourScale{-0.25, 1, 1, false}));
    normalization.scaleMaximum = 16.0;
    EXPECT_EQ(seriesColourScale(range, normalization, ColourMapName::Viridis),
        (ColourScale{-0.125, 0.5, 1, false}));
    GridOptions decibelsAlone{};
    decibelsAlone.lowerCutoff = -60;
    decibelsAlone.dbTransformation = 1;
    const ColourScale series = seriesColourScale({0.0, 100.0}, decibelsAlone, ColourMapName::Viridis);
    EXPECT_NEAR(series.low, -60, 1e-9);
    EXPECT_NEAR(series.high, 40, 1e-9);
    EXPECT_TRUE(series.decibels);
}

// A field with a bump and a dip, so that the map has lines of both signs.
ValueGrid bumpAndDip(std::size_t side)
{
    RawValues raw(side, side);
    for (std::size_t i = 1; i <= side; ++i) {
        for (std::size_t j = 1; j <= side; ++j) {
            const auto x = static_cast<double>(i) / static_cast<double>(side) - 0.5;
            const auto y = static_cast<double>(j) / static_cast<double>(side) - 0.5;
            raw(i, j) = std::exp(-20 * ((x - 0.2) * (x - 0.2) + y * y))
                - std::exp(-20 * ((x + 0.2) * (x + 0.2) + y * y));
        }
    }
    const auto data = static_cast<double>(side);
    Result<ValueGrid> prepared
        = PrepareGrid(std::move(raw), GridOptions{data, data, 1, 1.0, -40, 0.1, 0, 0}, "f");
    EXPECT_TRUE(prepared.has_value()) << failureOf(prepared);
    return std::move(*prepared);
}

struct Line {
    Rgb colour;
    std::vector<DisplayPoint> points;
    friend bool operator==(const Line&, const Line&) = default;
};

std::vector<Line> linesOf(const DisplayList& list, bool withColour)
{
    std::vector<Line> out;
    list.forEachPolyline([&](const DisplayPolyline& p) {
        out.push_back({withColour ? p.colour : Rgb{}, {p.points.begin(), p.points.end()}});
    });
    return out;
}

std::vector<DisplayPoint> pointsOf(const DisplayList& list)
{
    std::vector<DisplayPoint> points;
    list.forEachPolyline([&](const DisplayPolyline& p) {
        for (std::size_t k = 1; k < p.points.size(); ++k) {
            points.push_back(p.points[k - 1]);
            points.push_back(p.points[k]);
        }
    });
    return points;
}

// Colour adds an image under the map: the lines of Lines and of
// Colour + Lines are the same; Colour keeps the frame alone; the coloured
// wireframe has the same segments, hidden lines and all, in other colours.
TEST(ColourPicture, LinesStayTheLinesWithoutColour)
{
    const auto grid = std::make_shared<const ValueGrid>(bumpAndDip(31));
    FigureSettings settings;
    settings.viewing = {225, 45, 10};
    settings.hiddenLine = true;
    settings.spacing = 0.1;
    settings.dimension = Dimension::View3D;
    const UserCoordinates coordinates
        = explorerCoordinates(*grid, kvx::ProjectionOptions{.heightFactor = 10}, 1.0);
    const ExplorerPicture lines = drawExplorerPicture(*grid, settings, coordinates);
    ASSERT_FALSE(lines.colour);

    PictureColour colour;
    colour.choice.map = MapMode::ColourAndLines;
    colour.map = ColourMapName::CoolWarm;
    colour.scale = colourScale(*grid, GridOptions{}, colour.map);
    colour.grid = grid;
    const ExplorerPicture both = drawExplorerPicture(*grid, settings, coordinates, colour);
    ASSERT_TRUE(both.colour);
    EXPECT_EQ(linesOf(both.contourMap->list(), true), linesOf(lines.contourMap->list(), true));
    EXPECT_EQ(linesOf(both.wireframe->list(), true), linesOf(lines.wireframe->list(), true));
    // The ground plane: the map's frame corners, as the lines project them.
    const GroundPlace& ground = both.colour->ground;
    const ProjectedPoint last = ProjectPoint(both.view, grid->X[31], grid->Y[31], 0);
    EXPECT_NEAR(ground.origin.p + 30 * ground.alongI.p + 30 * ground.alongJ.p, last.u, 1e-9);
    EXPECT_NEAR(ground.origin.q + 30 * ground.alongI.q + 30 * ground.alongJ.q, last.v, 1e-9);

    colour.choice = {MapMode::Colour, std::nullopt, true};
    const ExplorerPicture coloured = drawExplorerPicture(*grid, settings, coordinates, colour);
    EXPECT_EQ(coloured.contourMap->list().lineCount(), 4U);
    EXPECT_EQ(pointsOf(coloured.wireframe->list()), pointsOf(lines.wireframe->list()));
    std::vector<Rgb> inks;
    coloured.wireframe->list().forEachPolyline([&](const DisplayPolyline& p) {
        if (std::find(inks.begin(), inks.end(), p.colour) == inks.end()) {
            inks.push_back(p.colour);
        }
    });
    // Both ends of the map and its centre, not blue.
    EXPECT_GT(inks.size(), 20U);
    EXPECT_EQ(std::find(inks.begin(), inks.end(), kBlue), inks.end());
}

// The luminance formula at points one can work out by hand.
TEST(LineContrast, RatioAgainstWhite)
{
    EXPECT_DOUBLE_EQ(contrastAgainstWhite({255, 255, 255}), 1.0);
    EXPECT_DOUBLE_EQ(contrastAgainstWhite({0, 0, 0}), 21.0);
    // sRGB 119 is 0.1845 in linear light: 4.48 : 1.
    EXPECT_NEAR(contrastAgainstWhite({119, 119, 119}), 4.48, 0.01);
    EXPECT_NEAR(relativeLuminance({255, 0, 0}), 0.2126, 1e-12);
    // Dark enough already: kept; too pale: darkened, the hue kept, just enough.
    EXPECT_EQ(darkenedToContrast({0, 0, 255}), (Rgb{0, 0, 255}));
    const Rgb grey = darkenedToContrast({221, 221, 221});
    EXPECT_EQ(grey.red, grey.green);
    EXPECT_EQ(grey.red, grey.blue);
    EXPECT_GE(contrastAgainstWhite(grey), kLeastLineContrast);
    EXPECT_LT(contrastAgainstWhite({static_cast<std::uint8_t>(grey.red + 1),
                  static_cast<std::uint8_t>(grey.red + 1), static_cast<std::uint8_t>(grey.red + 1)}),
        kLeastLineContrast);
}

// Every colour a wireframe line can take stands out on white, in every
// map; the map's image keeps the published colours.
TEST(ColourPicture, WireframeLinesStandOutOnWhite)
{
    for (const ColourMapName map : {ColourMapName::Viridis, ColourMapName::CoolWarm, ColourMapName::Grey}) {
        const std::span<const Rgb> image = colourTable(map);
        const std::span<const Rgb> lines = lineColourTable(map);
        ASSERT_EQ(lines.size(), image.size());
        for (std::size_t k = 0; k < lines.size(); ++k) {
            EXPECT_GE(contrastAgainstWhite(lines[k]), kLeastLineContrast) << colourMapText(map) << " " << k;
            if (contrastAgainstWhite(image[k]) >= kLeastLineContrast) {
                EXPECT_EQ(lines[k], image[k]) << colourMapText(map) << " " << k;
            }
        }
    }
    // Cool to warm's centre stays as published for the image.
    EXPECT_EQ(colourTable(ColourMapName::CoolWarm)[127], (Rgb{220, 221, 221}));

    const auto grid = std::make_shared<const ValueGrid>(bumpAndDip(31));
    FigureSettings settings;
    settings.viewing = {225, 45, 10};
    settings.hiddenLine = true;
    settings.spacing = 0.1;
    settings.dimension = Dimension::View3D;
    PictureColour colour;
    colour.choice = {MapMode::Colour, ColourMapName::CoolWarm, true};
    colour.map = ColourMapName::CoolWarm;
    colour.scale = colourScale(*grid, GridOptions{}, colour.map);
    colour.grid = grid;
    const ExplorerPicture picture = drawExplorerPicture(
        *grid, settings, explorerCoordinates(*grid, kvx::ProjectionOptions{.heightFactor = 10}, 1.0), colour);
    ASSERT_TRUE(picture.colour);
    EXPECT_EQ(picture.colour->colours().table.data(), colourTable(ColourMapName::CoolWarm).data());
    std::size_t drawn = 0;
    picture.wireframe->list().forEachPolyline([&](const DisplayPolyline& p) {
        EXPECT_GE(contrastAgainstWhite(p.colour), kLeastLineContrast);
        ++drawn;
    });
    EXPECT_GT(drawn, 100U);
}

} // namespace
} // namespace kvx
