// The structure's outline: loaded as the field is, traced once, projected
// for each view.
#include "explorer/StructureOutline.h"

#include "data/ArraySource.h"
#include "data/LoadFieldData.h"
#include "grid/PrepareGrid.h"
#include "overview/GridLoading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <set>

namespace kvx {
namespace {

std::string sizeText(std::uint64_t countI, std::uint64_t countJ)
{
    return std::to_string(countI) + " × " + std::to_string(countJ);
}

// Where the cells of two neighbouring sampled points meet, and where a
// cell ends at the grid's edge: its point itself, so the outline stays
// within the map's frame.
double cellLow(const std::vector<double>& at, std::size_t k)
{
    // For at = {_, 0, 2, 6} (index 0 unused), cellLow at k 2 is 1, and at k 1 it is 0, the point
    // itself, since no neighbour lies before it.
    return k <= 1 ? at[1] : (at[k - 1] + at[k]) / 2.0;
}

double cellHigh(const std::vector<double>& at, std::size_t k, std::size_t count)
{
    // The same from above: with count 3, cellHigh at k 2 is 4 and at k 3 is 6.
    return k >= count ? at[count] : (at[k] + at[k + 1]) / 2.0;
}

// Every boundary between neighbouring points of different values: along
// i (a vertical edge between columns), then along j.
StructureOutline boundaries(const ValueGrid& grid)
{
    StructureOutline outline;
    const auto countI = static_cast<std::size_t>(grid.CountX);
    const auto countJ = static_cast<std::size_t>(grid.CountY);
    // i stops one short of countI so that i + 1 stays a point; each differing pair gives an edge
    // at their midpoint x, spanning the j-th cell's height. The second pass does the same across
    // rows.
    for (std::size_t i = 1; i < countI; ++i) {
        const double x = (grid.X[i] + grid.X[i + 1]) / 2.0;
        for (std::size_t j = 1; j <= countJ; ++j) {
            if (grid.Z(i, j) != grid.Z(i + 1, j)) {
                outline.segments.push_back({{x, cellLow(grid.Y, j)}, {x, cellHigh(grid.Y, j, countJ)}});
            }
        }
    }
    for (std::size_t j = 1; j < countJ; ++j) {
        const double y = (grid.Y[j] + grid.Y[j + 1]) / 2.0;
        for (std::size_t i = 1; i <= countI; ++i) {
            if (grid.Z(i, j) != grid.Z(i, j + 1)) {
                outline.segments.push_back({{cellLow(grid.X, i), y}, {cellHigh(grid.X, i, countI), y}});
            }
        }
    }
    return outline;
}

// The contour lines at `levels`, cell by cell of the sampled points.
StructureOutline contours(const ValueGrid& grid, const std::vector<double>& levels)
{
    StructureOutline outline;
    // A millionth of the grid's range, so it scales with the values: values from 0 to 10 give
    // 1e-5, and a flat grid gives 0.
    const double tieOffset = 1e-6 * (grid.MaxValue - grid.MinValue);
    ContourCell cell;
    cell.stepX = static_cast<double>(grid.StepX);
    cell.stepY = grid.StepY;
    const auto countI = static_cast<std::size_t>(grid.CountX);
    const auto countJ = static_cast<std::size_t>(grid.CountY);
    for (std::size_t i = 1; i < countI; ++i) {
        cell.left = grid.X[i];
        cell.right = grid.X[i + 1];
        // Each cell spans four neighbouring points, so a grid of countI × countJ points has
        // (countI − 1)(countJ − 1) cells, and one with a single row or column has none.
        for (std::size_t j = 1; j < countJ; ++j) {
            cell.bottom = grid.Y[j];
            cell.top = grid.Y[j + 1];
            // The corners go round the cell: (i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1).
            cell.z = {grid.Z(i, j), grid.Z(i + 1, j), grid.Z(i + 1, j + 1), grid.Z(i, j + 1)};
            for (const double level : levels) {
                const CellSegments traced = traceCell(cell, level, tieOffset);
                for (int s = 0; s < traced.count; ++s) {
                    outline.segments.push_back(traced.segments[static_cast<std::size_t>(s)]);
                }
            }
        }
    }
    return outline;
}

// Whether the sampled points hold more than `most` distinct values.
bool moreValuesThan(const ValueGrid& grid, std::size_t most)
{
    // Stops at the first value past `most`, so the set holds at most most + 1 entries however
    // large the grid; with kMostStructureValues 64, a grid of all-distinct values is refused after
    // 65.
    std::set<double> seen;
    for (std::int64_t i = 1; i <= grid.CountX; ++i) {
        for (std::int64_t j = 1; j <= grid.CountY; ++j) {
            seen.insert(grid.Z(static_cast<std::size_t>(i), static_cast<std::size_t>(j)));
            if (seen.size() > most) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

Result<ValueGrid> loadStructureGrid(const GridRequest& field, const std::string& inputText)
{
    // The input may or may not name an array plane; only when it does is the plane's shape checked
    // against the field's Data X and Data Y.
    const Result<std::optional<NamedPlane>> plane = arrayPlaneOf(inputText);
    if (!plane) {
        return failure("The structure: " + plane.error());
    }
    const auto dataX = static_cast<std::uint64_t>(field.source.dataX);
    const auto dataY = static_cast<std::uint64_t>(field.source.dataY);
    if (*plane && ((*plane)->plane.countI != dataX || (*plane)->plane.countJ != dataY)) {
        return failure("The structure " + (*plane)->name + " is "
            + sizeText((*plane)->plane.countI, (*plane)->plane.countJ) + ", but the field "
            + field.source.path + " is " + sizeText(dataX, dataY)
            + "; the structure takes the field's shape");
    }
    // The field's source is copied so the structure is read with the field's settings, with only
    // the path and the quantity changed.
    FieldSource source = field.source;
    source.path = inputText;
    source.quantity = Quantity::RealValue;
    GridOptions options = field.options;
    // The options keep the field's steps and crop, so the structure's points fall on the field's;
    // normalization, decibels and a scale maximum are cleared so its values stay as read.
    options.normalization = 0;
    options.dbTransformation = 0;
    options.scaleMaximum = std::nullopt;
    Result<RawValues> read = LoadFieldData(source);
    if (!read) {
        return failure("The structure: " + read.error());
    }
    return PrepareGrid(std::move(*read), options, inputText);
}

Result<StructureOutline> traceStructureOutline(const ValueGrid& structure, const std::vector<double>& levels)
{
    // Given levels win: the distinct-value limit applies only when every boundary is asked for.
    if (!levels.empty()) {
        return contours(structure, levels);
    }
    if (moreValuesThan(structure, kMostStructureValues)) {
        return failure("The structure has more than " + std::to_string(kMostStructureValues)
            + " values; give the levels to outline it at");
    }
    return boundaries(structure);
}

std::vector<ProjectedPoint> projectStructureOutline(
    const StructureOutline& outline, const GridProjection& view)
{
    std::vector<ProjectedPoint> points;
    points.reserve(outline.segments.size() * 2);
    for (const GridSegment& segment : outline.segments) {
        // Both ends sit at the view's base level, so the outline lies flat on the ground plane
        // whatever the heights.
        points.push_back(ProjectPoint(view, segment.from.x, segment.from.y, view.BaseLevel));
        points.push_back(ProjectPoint(view, segment.to.x, segment.to.y, view.BaseLevel));
    }
    return points;
}

Result<std::vector<double>> parseStructureLevels(const std::string& text)
{
    std::vector<double> levels;
    std::size_t start = 0;
    // `<=` lets the item after the final comma be read too, so an empty text or a trailing comma
    // yields an empty item and a refusal; "1.5, 2" gives 1.5, then " 2" trimmed to 2.
    while (start <= text.size()) {
        // With no comma left, find gives npos, clamped to the end of the text.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        std::string item = text.substr(start, comma - start);
        // Spaces and tabs are trimmed from both ends; an all-blank item becomes empty.
        item.erase(0, item.find_first_not_of(" \t"));
        item.erase(item.find_last_not_of(" \t") + 1);
        double value = 0.0;
        // from_chars parses "inf" and "nan", but isfinite refuses them.
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
        if (item.empty() || error != std::errc() || end != item.data() + item.size()
            || !std::isfinite(value)) {
            return failure("The structure's level \"" + item + "\" is not a number");
        }
        levels.push_back(value);
        start = comma + 1;
    }
    return levels;
}

} // namespace kvx
