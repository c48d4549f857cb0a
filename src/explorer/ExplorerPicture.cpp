// One picture of the Explorer.
#include "explorer/ExplorerPicture.h"

#include "explorer/ExplorerData.h"
#include "grid/PrepareGrid.h"
#include "grid/ValueGrid.h"
#include "overview/AxisUnits.h"
#include "text/NumberText.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <future>

namespace kvx {
namespace {

// A projection moves no point further from the centre than it lies in
// space: half the ground's diagonal (y drawn stretched by the aspect) and
// the heights above the base at 0.
UserCoordinates squareAbout(const ValueGrid& grid, double largestHeight, const ProjectionOptions& viewing)
{
    const double ground = std::hypot(grid.XLast / 2, grid.YLast / 2 * viewing.aspect);
    const double heights = largestHeight * std::fabs(viewing.heightFactor);
    double e = 1.04 * std::hypot(ground, heights);
    if (!std::isfinite(e) || e <= 0) {
        e = 1;
    }
    return {-e, -e, e, e};
}

} // namespace

ProjectionOptions withAspect(ProjectionOptions viewing, const AxisUnits& units, bool equal)
{
    viewing.aspect = equal ? cellAspect(units) : 1.0;
    return viewing;
}

UserCoordinates explorerCoordinates(
    const ValueGrid& grid, const ProjectionOptions& viewing, double shownPerHeight)
{
    return squareAbout(
        grid, std::max(std::fabs(grid.MaxValue), std::fabs(grid.MinValue)) / shownPerHeight, viewing);
}

UserCoordinates seriesCoordinates(const ValueGrid& frame, const ProjectionOptions& viewing,
    const SampledRange& range, const GridOptions& options)
{
    const double largest = std::max(std::fabs(range.minimum), std::fabs(range.maximum));
    const double scale = std::fabs(options.scaleMaximum.value_or(range.maximum));
    double heights = largest;
    if (options.normalization == 1 && options.dbTransformation == 1) {
        // Every frame runs from the cutoff to 0 dB, held as −1 … 0.
        heights = std::max(std::fabs(frame.MaxValue), std::fabs(frame.MinValue)) / shownPerHeight(options);
    } else if (options.dbTransformation == 1) {
        // From the cutoff to the scale's decibels.
        heights = std::max(std::fabs(20.0 * std::log10(scale)), std::fabs(frame.MinValue));
    } else if (options.normalization == 1) {
        heights = scale > 0 ? largest / scale : 1.0;
    }
    return squareAbout(frame, heights, viewing);
}

UserCoordinates limitedCoordinates(
    const ValueGrid& grid, const ProjectionOptions& viewing, const ColourScale& scale)
{
    return squareAbout(
        grid, std::max(std::fabs(scale.low), std::fabs(scale.high)) / scale.shownPerValue, viewing);
}

ExplorerPicture drawExplorerPicture(const ValueGrid& grid, const FigureSettings& settings,
    const UserCoordinates& coordinates, std::optional<PictureColour> colour)
{
    ExplorerPicture picture;
    picture.wireframe = std::make_unique<ListedSurface>(coordinates, KeptLines::All);
    picture.contourMap = std::make_unique<ListedSurface>(coordinates, KeptLines::All);
    picture.settings = settings;
    picture.view = startProjection(grid, settings);
    std::optional<ValueColours> wireframeColours;
    if (colour) {
        assert(colour->grid == nullptr || colour->grid.get() == &grid);
        colour->ground = groundPlace(grid, picture.view);
        if (colour->choice.wireframe) {
            wireframeColours = colour->lineColours();
        }
        picture.colour = std::move(colour);
    }
    // As the two-figure window draws them: the map from the view the run
    // starts with, and the wireframe. They share nothing they write, so the
    // map is drawn on another core meanwhile.
    ContourMapOptions map;
    map.target.surface = picture.contourMap.get();
    // The colour image stands in for the lines; the frame stays.
    map.frameOnly = picture.colour && picture.colour->choice.map == MapMode::Colour;
    std::future<void> mapDrawn = std::async(std::launch::async | std::launch::deferred,
        [&] { drawContourFigure(grid, settings, 1, map, picture.view); });
    // The wireframe's segments along i are drawn into a list of their own
    // at the same time as those along j, and appended after them.
    FigureTarget wireframe;
    wireframe.surface = picture.wireframe.get();
    ListedSurface alongI(coordinates, KeptLines::All);
    FigureTarget alongITarget;
    alongITarget.surface = &alongI;
    Visibility visibility;
    if (settings.hiddenLine) {
        // Hidden lines are judged against the view as it is: it is only read.
        drawWireframeFigure(grid, settings, 1, wireframe, picture.view, visibility, &alongITarget,
            wireframeColours ? &*wireframeColours : nullptr);
        picture.wireframe->append(alongI);
        mapDrawn.get();
    } else {
        // Without them the wireframe projects the grid again, into a view
        // of its own until the map no longer reads the first one.
        GridProjection projected;
        drawWireframeFigure(grid, settings, 1, wireframe, projected, visibility, &alongITarget,
            wireframeColours ? &*wireframeColours : nullptr);
        picture.wireframe->append(alongI);
        mapDrawn.get();
        picture.view = std::move(projected);
    }
    return picture;
}

ValueGrid coarseGrid(const ValueGrid& grid, int every)
{
    const auto k = static_cast<std::size_t>(std::max(every, 1));
    ValueGrid coarse;
    coarse.CountX = (grid.CountX - 1) / static_cast<std::int64_t>(k) + 1;
    coarse.CountY = (grid.CountY - 1) / static_cast<std::int64_t>(k) + 1;
    const auto countX = static_cast<std::size_t>(coarse.CountX);
    const auto countY = static_cast<std::size_t>(coarse.CountY);
    // The arrays keep the fine grid's shape: the drawing code may look up to
    // its Data X and Data Y.
    coarse.Z = GridArray<double>(grid.Z.maxI(), grid.Z.maxJ());
    coarse.X.assign(grid.X.size(), 0.0);
    coarse.Y.assign(grid.Y.size(), 0.0);
    for (std::size_t i = 1; i <= countX; ++i) {
        const std::size_t fineI = (i - 1) * k + 1;
        coarse.X[i] = grid.X[fineI];
        for (std::size_t j = 1; j <= countY; ++j) {
            coarse.Z(i, j) = grid.Z(fineI, (j - 1) * k + 1);
        }
    }
    for (std::size_t j = 1; j <= countY; ++j) {
        coarse.Y[j] = grid.Y[(j - 1) * k + 1];
    }
    coarse.XLast = coarse.X[countX];
    coarse.YLast = coarse.Y[countY];
    coarse.DataX = grid.DataX;
    coarse.DataY = grid.DataY;
    coarse.StepX = static_cast<std::int16_t>(std::min(grid.StepX * static_cast<int>(k), 32767));
    coarse.StepY = grid.StepY * static_cast<double>(k);
    coarse.RemainderX = remainderOf(coarse.DataX, coarse.StepX);
    coarse.RemainderY = remainderOf(coarse.DataY, coarse.StepY);
    coarse.MinValue = grid.MinValue;
    coarse.MaxValue = grid.MaxValue;
    coarse.MaxI = grid.MaxI;
    coarse.MaxJ = grid.MaxJ;
    coarse.ExtentLow = grid.ExtentLow;
    coarse.ExtentHigh = grid.ExtentHigh;
    coarse.PositiveLevelCount = grid.PositiveLevelCount;
    coarse.NegativeLevelCount = grid.NegativeLevelCount;
    return coarse;
}

std::string explorerQuantityTitle(const ExplorerData& data)
{
    std::string quantity = quantityName(data.quantity);
    if (data.normalized) {
        quantity += ", normalized";
    }
    if (data.decibel) {
        quantity += ", dB";
    }
    return quantity;
}

std::vector<std::string> explorerCaption(const ExplorerData& data, const ExplorerPicture& picture)
{
    const std::string quantity = explorerQuantityTitle(data);
    const ProjectionOptions& view = picture.settings.viewing;
    const ValueGrid& grid = data.grid;
    const char* const gap = "   ";
    std::string line = quantity;
    line += gap + ("azimuth " + numberText(view.azimuthal) + "\u00b0");
    line += gap + ("elevation " + numberText(view.elevation) + "\u00b0");
    line += gap + ("height factor " + numberText(view.heightFactor));
    // Numbered as the whole grid, in a region too.
    line += gap + ("max i " + numberText(static_cast<double>(grid.MaxI + data.firstI - 1)));
    line += gap + ("max j " + numberText(static_cast<double>(grid.MaxJ + data.firstJ - 1)));
    line += gap + ("Zmax " + shortNumberText(grid.MaxValue));
    return {data.inputText, line};
}

} // namespace kvx
