// The Explorer's picture of a view: the same lists, line for line and
// polyline for polyline, as the Overview's steps drawing the map and then
// the wireframe one after the other, whichever core drew which part.
#include "explorer/ExplorerPicture.h"
#include "figures/DisplayList.h"
#include "grid/PrepareGrid.h"
#include "overview/WireframeAndMap.h"
#include "support/Failure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace kvx {
namespace {

// A field with ridges, valleys and a bump, so that the wireframe has hidden
// and partly hidden segments and the map many levels.
ValueGrid preparedField(std::size_t side)
{
    RawValues raw(side, side);
    for (std::size_t i = 1; i <= side; ++i) {
        for (std::size_t j = 1; j <= side; ++j) {
            const auto x = static_cast<double>(i);
            const auto y = static_cast<double>(j);
            const double bump = std::exp(-((x - 12) * (x - 12) + (y - 20) * (y - 20)) / 30);
            raw(i, j) = 1.5 + std::sin(x * 0.45) * std::cos(y * 0.3) + 2 * bump;
        }
    }
    const auto data = static_cast<double>(side);
    Result<ValueGrid> prepared
        = PrepareGrid(std::move(raw), GridOptions{data, data, 1, 1.0, -40, 0.1, 1, 0}, "f");
    EXPECT_TRUE(prepared.has_value()) << failureOf(prepared);
    return std::move(*prepared);
}

FigureSettings settingsFor(double azimuthal, double elevation, bool hiddenLine)
{
    FigureSettings settings;
    settings.viewing = {azimuthal, elevation, 10};
    settings.hiddenLine = hiddenLine;
    settings.spacing = 0.1;
    settings.dimension = Dimension::View3D;
    return settings;
}

struct Polyline {
    Rgb colour;
    std::vector<DisplayPoint> points;
    friend bool operator==(const Polyline&, const Polyline&) = default;
};

std::vector<Polyline> polylinesOf(const DisplayList& list)
{
    std::vector<Polyline> out;
    list.forEachPolyline([&](const DisplayPolyline& p) {
        out.push_back({p.colour, {p.points.begin(), p.points.end()}});
    });
    return out;
}

struct ViewCase {
    double azimuthal;
    double elevation;
    bool hiddenLine;
};

class ExplorerViewCases : public ::testing::TestWithParam<ViewCase> { };

TEST_P(ExplorerViewCases, DrawsWhatTheOverviewStepsDrawInTurn)
{
    const ValueGrid grid = preparedField(41);
    const ViewCase& c = GetParam();
    const FigureSettings settings = settingsFor(c.azimuthal, c.elevation, c.hiddenLine);

    const UserCoordinates coordinates = explorerCoordinates(grid, settings.viewing, 1.0);
    ListedSurface mapSurface(coordinates, KeptLines::All);
    ListedSurface wireSurface(coordinates, KeptLines::All);
    GridProjection view = startProjection(grid, settings);
    ContourMapOptions map;
    map.target.surface = &mapSurface;
    drawContourFigure(grid, settings, 1, map, view);
    FigureTarget wireframe;
    wireframe.surface = &wireSurface;
    Visibility visibility;
    drawWireframeFigure(grid, settings, 1, wireframe, view, visibility);

    const ExplorerPicture picture = drawExplorerPicture(grid, settings, coordinates);
    ASSERT_GT(mapSurface.list().lineCount(), 100U);
    ASSERT_GT(wireSurface.list().lineCount(), 1000U);
    // Polylines and all: the window draws them as they are.
    EXPECT_EQ(polylinesOf(picture.contourMap->list()), polylinesOf(mapSurface.list()));
    EXPECT_EQ(polylinesOf(picture.wireframe->list()), polylinesOf(wireSurface.list()));
    EXPECT_EQ(picture.wireframe->list().lineCount(), wireSurface.list().lineCount());
    // The probe reads the projection the wireframe was drawn from.
    for (std::size_t i = 1; i <= static_cast<std::size_t>(grid.CountX); i += 7) {
        for (std::size_t j = 1; j <= static_cast<std::size_t>(grid.CountY); j += 5) {
            EXPECT_EQ(picture.view.PX(i, j), view.PX(i, j));
            EXPECT_EQ(picture.view.PY(i, j), view.PY(i, j));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Views, ExplorerViewCases,
    ::testing::Values(ViewCase{225, 45, true}, ViewCase{30, 20, true}, ViewCase{130, 70, true},
        ViewCase{225, 45, false}, ViewCase{300, 10, false}),
    [](const ::testing::TestParamInfo<ViewCase>& row) {
        const ViewCase& c = row.param;
        return "Az" + std::to_string(static_cast<int>(c.azimuthal)) + "El"
            + std::to_string(static_cast<int>(c.elevation)) + (c.hiddenLine ? "Hidden" : "AllLines");
    });

} // namespace
} // namespace kvx
