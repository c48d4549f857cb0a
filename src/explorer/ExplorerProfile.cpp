// The Explorer's profile: the grid's profile along a line, titled for the
// data shown, and where the line lies on the map.
#include "explorer/ExplorerProfile.h"

#include "explorer/ExplorerData.h"
#include "explorer/ExplorerPicture.h"
#include "grid/ValueGrid.h"
#include "text/NumberText.h"
#include "view3d/GridProjection.h"

#include <cmath>

namespace kvx {
namespace {

// The unit both legends give in brackets ("x (μm)" and "y (μm)": "μm"), if they agree.
std::string commonUnit(const AxisUnits& units)
{
    const auto unitOf = [](const std::string& title) -> std::string {
        const std::size_t open = title.rfind('(');
        if (open == std::string::npos || title.empty() || title.back() != ')') {
            return {};
        }
        return title.substr(open + 1, title.size() - open - 2);
    };
    const std::string x = unitOf(units.titleX);
    return x == unitOf(units.titleY) ? x : std::string();
}

} // namespace

Result<LineProfile> lineProfile(const ExplorerData& data, const ProfileLine& line, const AxisUnits& units)
{
    Result<std::vector<ProfileSample>> samples
        = sampleProfile(data.grid, {data.firstI, data.firstJ}, line, units);
    if (!samples) {
        return failure(std::move(samples.error()));
    }
    LineProfile profile;
    profile.samples = std::move(*samples);
    for (ProfileSample& sample : profile.samples) {
        sample.value *= data.shownPerHeight;
    }
    const std::string unit = commonUnit(units);
    profile.distanceTitle = unit.empty() ? "distance" : "distance (" + unit + ")";
    profile.valueTitle = explorerQuantityTitle(data);
    profile.lineText = "along the line from (" + shortNumberText(units.x(line.from.x)) + ", "
        + shortNumberText(units.y(line.from.y)) + ") to (" + shortNumberText(units.x(line.to.x)) + ", "
        + shortNumberText(units.y(line.to.y)) + ")";
    return profile;
}

std::optional<GridPlace> gridPlaceOnMap(
    const ExplorerData& data, const ExplorerPicture& picture, PlotPoint at)
{
    const GridProjection& view = picture.view;
    const double determinant = view.UX * view.VY - view.UY * view.VX;
    if (std::fabs(determinant) < 1e-9) {
        return std::nullopt;
    }
    // The ground plane's projection turned back, then moved to the whole grid.
    const double dx = (at.p * view.VY - view.UY * at.q) / determinant;
    const double dy = (view.UX * at.q - at.p * view.VX) / determinant;
    return GridPlace{dx + view.XCentre + static_cast<double>(data.firstI - 1) * data.grid.StepX,
        dy + view.YCentre + static_cast<double>(data.firstJ - 1) * data.grid.StepY};
}

PlotPoint mapPlaceOf(const ExplorerData& data, const ExplorerPicture& picture, GridPlace point)
{
    const ProjectedPoint p
        = ProjectPoint(picture.view, point.x - static_cast<double>(data.firstI - 1) * data.grid.StepX,
            point.y - static_cast<double>(data.firstJ - 1) * data.grid.StepY, picture.view.BaseLevel);
    return {p.u, p.v};
}

} // namespace kvx
