// A region of the Explorer's grid.
#include "explorer/ExplorerRegion.h"

#include "data/ArrayPlane.h"
#include "data/DerivedInput.h"
#include "data/InputText.h"
#include "explorer/ExplorerData.h"
#include "text/Rounding.h"
#include "view3d/GridProjection.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kvx {
namespace {

struct GroundPoint {
    double x = 0;
    double y = 0;
};

// Where a point of the map lies on the ground plane: its projection turned back.
std::optional<GroundPoint> groundPointAt(const GridProjection& view, PlotPoint at)
{
    // Cramer's rule inverts the ground plane's 2×2 projection p = UX·dx + UY·dy, q = VX·dx +
    // VY·dy; a determinant near zero means the plane is seen edge on and has no inverse.
    const double determinant = view.UX * view.VY - view.UY * view.VX;
    if (std::fabs(determinant) < 1e-9) {
        return std::nullopt;
    }
    const double dx = (at.p * view.VY - view.UY * at.q) / determinant;
    const double dy = (view.UX * at.q - at.p * view.VX) / determinant;
    // dx and dy are offsets from the view's centre, so adding XCentre and YCentre gives
    // coordinates where the shown grid's first sampled point lies at 0.
    return GroundPoint{dx + view.XCentre, dy + view.YCentre};
}

// The sampled point nearest to coordinate c on an axis of `count` points
// `step` apart from 0, kept on the axis.
std::int64_t nearestPoint(double c, double step, std::int64_t count)
{
    // With c = 0.37, step 0.1 and count 5: round(3.7) = 4 stays inside [0, 4], so point 5 is
    // returned; any negative c gives point 1. The caller must pass a count of at least 1;
    // mapRegion only calls this with counts of 2 or more.
    const double k = std::clamp(std::round(c / step), 0.0, static_cast<double>(count - 1));
    // The +1 turns the zero-based step count into the 1-based numbering the grid uses.
    return static_cast<std::int64_t>(k) + 1;
}

// Largest and smallest value of the grid's points, i outer and j inner,
// as preparation searches them (the first largest keeps its place).
void searchExtremes(ValueGrid& g)
{
    // The ±1e9 start values are replaced by the first point searched whenever it lies within them.
    g.MaxValue = -1e9;
    g.MinValue = 1e9;
    for (std::int64_t i = 1; i <= g.CountX; ++i) {
        // Z is held column by column along i, and both i and j count from 1, so column[j] starts
        // at j = 1.
        const double* column = g.Z.column(static_cast<std::size_t>(i));
        for (std::int64_t j = 1; j <= g.CountY; ++j) {
            const double z = column[j];
            // A strict comparison keeps the first largest value in i-outer, j-inner order. MaxI
            // and MaxJ are in this grid's own numbering.
            if (z > g.MaxValue) {
                g.MaxValue = z;
                g.MaxI = i;
                g.MaxJ = j;
            }
            if (z < g.MinValue) {
                g.MinValue = z;
            }
        }
    }
}

// The region's values, in an array of maxI by maxJ points.
GridArray<double> cropArray(
    const GridArray<double>& values, const GridRegion& region, std::size_t maxI, std::size_t maxJ)
{
    // The array is sized to the region's raw data sizes, which can exceed its sampled counts. Only
    // points 1..countI by 1..countJ are filled here.
    GridArray<double> out(maxI, maxJ);
    for (std::int64_t i = 1; i <= region.countI(); ++i) {
        const double* from = values.column(static_cast<std::size_t>(region.firstI + i - 1));
        double* to = out.column(static_cast<std::size_t>(i));
        // A column is copied from its firstJ-th entry onward. With firstJ = 3 and countJ = 4,
        // entries 3..6 land at 1..4.
        std::copy_n(from + region.firstJ, region.countJ(), to + 1);
    }
    return out;
}

// One kept axis of the input's slice, moved to the region's points on it:
// `start` points from the axis' present start, `count` of them; `whole`
// when the region covers all the axis shows.
SliceEntry regionEntry(const SliceEntry& entry, std::uint64_t start, std::uint64_t count, bool whole)
{
    if (whole) {
        // The entry is returned as written, so an axis the region spans whole keeps its text
        // unchanged.
        return entry;
    }
    // A start from the end stays one: the axis' length is not known here.
    const std::int64_t base = entry.start.value_or(0);
    // start is counted from the axis' present start. An entry without a start counts from 0.
    const std::int64_t from = base + static_cast<std::int64_t>(start);
    const std::int64_t to = from + static_cast<std::int64_t>(count);
    // With base −100, start 60 and count 40: from = −40 and to = 0. A stop of 0 would not mean the
    // axis' end, so the stop is left open instead.
    return SliceEntry::range(from, base < 0 && to == 0 ? std::nullopt : std::optional<std::int64_t>(to));
}

} // namespace

GridPoint wholeGridPoint(const ExplorerData& data, GridPoint point)
{
    // With firstI = 10, shown i = 3 becomes whole i = 12.
    return {point.i + data.firstI - 1, point.j + data.firstJ - 1};
}

std::optional<GridPoint> shownGridPoint(const ExplorerData& data, GridPoint point)
{
    const GridPoint shown{point.i - data.firstI + 1, point.j - data.firstJ + 1};
    // A whole-grid point that falls outside the shown crop has no shown number.
    if (shown.i < 1 || shown.j < 1 || shown.i > data.grid.CountX || shown.j > data.grid.CountY) {
        return std::nullopt;
    }
    return shown;
}

std::optional<GridRegion> mapRegion(
    const ExplorerData& data, const ExplorerPicture& picture, PlotPoint from, PlotPoint to)
{
    const ValueGrid& grid = data.grid;
    const std::optional<GroundPoint> a = groundPointAt(picture.view, from);
    const std::optional<GroundPoint> b = groundPointAt(picture.view, to);
    // Both corners must map onto the ground. A grid with fewer than two points along an axis
    // cannot give a region of two.
    if (!a || !b || grid.CountX < 2 || grid.CountY < 2) {
        return std::nullopt;
    }
    const auto stepX = static_cast<double>(grid.StepX);
    // The ground points are in the shown grid's own coordinates, so the indices come out in shown
    // numbering first.
    const std::int64_t ia = nearestPoint(a->x, stepX, grid.CountX);
    const std::int64_t ib = nearestPoint(b->x, stepX, grid.CountX);
    const std::int64_t ja = nearestPoint(a->y, grid.StepY, grid.CountY);
    const std::int64_t jb = nearestPoint(b->y, grid.StepY, grid.CountY);
    // Corners that snap to the same column or row would give a region only one point wide, which
    // is refused.
    if (ia == ib || ja == jb) {
        return std::nullopt;
    }
    const std::int64_t di = data.firstI - 1;
    const std::int64_t dj = data.firstJ - 1;
    // min and max make the region independent of the direction the box was dragged.
    return GridRegion{
        std::min(ia, ib) + di, std::max(ia, ib) + di, std::min(ja, jb) + dj, std::max(ja, jb) + dj};
}

std::array<PlotPoint, 4> regionOutline(
    const ExplorerData& data, const ExplorerPicture& picture, const GridRegion& region)
{
    const ValueGrid& grid = data.grid;
    // The region's corners in this grid's own coordinates, X = (i − 1) × Step X.
    const auto x = [&](std::int64_t i) {
        // The region is numbered as the whole grid, so i − firstI is the shown grid's (i − 1).
        return static_cast<double>(i - data.firstI) * static_cast<double>(grid.StepX);
    };
    const auto y = [&](std::int64_t j) { return static_cast<double>(j - data.firstJ) * grid.StepY; };
    const auto place = [&](double px, double py) {
        // Corners are projected at the base level, so the outline lies on the map's ground.
        const ProjectedPoint p = ProjectPoint(picture.view, px, py, picture.view.BaseLevel);
        return PlotPoint{p.u, p.v};
    };
    // The corners are listed in order around the rectangle, ready to be drawn as a closed outline.
    return {place(x(region.firstI), y(region.firstJ)), place(x(region.lastI), y(region.firstJ)),
        place(x(region.lastI), y(region.lastJ)), place(x(region.firstI), y(region.lastJ))};
}

ValueGrid cropGrid(const ValueGrid& grid, const GridRegion& region, const GridOptions& options)
{
    ValueGrid g;
    g.CountX = region.countI();
    g.CountY = region.countJ();
    g.StepX = grid.StepX;
    g.StepY = grid.StepY;
    // A file of the region's points, sampled as the grid was, ends at its last.
    g.DataX = static_cast<double>(g.CountX - 1) * static_cast<double>(g.StepX) + 1.0;
    g.DataY = static_cast<double>(g.CountY - 1) * g.StepY + 1.0;
    g.RemainderX = remainderOf(g.DataX, g.StepX);
    g.RemainderY = remainderOf(g.DataY, g.StepY);
    const auto maxI = static_cast<std::size_t>(roundHalfEven(g.DataX));
    const auto maxJ = static_cast<std::size_t>(roundHalfEven(g.DataY));
    // X and Y are indexed from 1, so entry 0 is padding.
    g.X.assign(maxI + 1, 0.0);
    g.Y.assign(maxJ + 1, 0.0);
    g.Z = cropArray(grid.Z, region, maxI, maxJ);
    for (std::int64_t i = 1; i <= g.CountX; ++i) {
        // The region's first sampled point sits at coordinate 0, as the first point of any freshly
        // read grid would.
        g.X[static_cast<std::size_t>(i)] = static_cast<double>(i - 1) * static_cast<double>(g.StepX);
    }
    for (std::int64_t j = 1; j <= g.CountY; ++j) {
        g.Y[static_cast<std::size_t>(j)] = static_cast<double>(j - 1) * g.StepY;
    }
    g.XLast = g.X[static_cast<std::size_t>(g.CountX)];
    g.YLast = g.Y[static_cast<std::size_t>(g.CountY)];
    // The extremes are searched over the region's own values. Under the decibel transformation
    // they are then replaced just below.
    searchExtremes(g);
    if (options.dbTransformation == 1) {
        g.MaxValue = grid.MaxValue;
        g.MinValue = grid.MinValue;
        g.PositiveLevelCount = grid.PositiveLevelCount;
        g.NegativeLevelCount = grid.NegativeLevelCount;
    } else {
        // With MaxValue 0.734 and contour 0.1 this gives 7 positive levels. MinValue −0.25 gives
        // floor(−2.5) = −3.
        g.PositiveLevelCount = std::floor(g.MaxValue / options.contour);
        g.NegativeLevelCount = std::floor(g.MinValue / options.contour);
    }
    // With DataX = 10, half = 5, so the extents are 8 and −8.
    const auto half = static_cast<std::int64_t>(roundHalfEven(g.DataX / 2.0));
    g.ExtentHigh = half + 3;
    g.ExtentLow = -half - 3;
    return g;
}

IndexOffset regionOffset(const ValueGrid& whole, const GridRegion& region)
{
    // This reads the whole grid's X and Y at the region's first point, rounded to whole data
    // points.
    return {std::llround(whole.X[static_cast<std::size_t>(region.firstI)]),
        std::llround(whole.Y[static_cast<std::size_t>(region.firstJ)])};
}

IndexOffset regionOffset(const ExplorerData& data)
{
    // Data with no whole are the whole grid itself, so there is no offset.
    if (!data.whole) {
        return {};
    }
    // The shown region is rebuilt from its first point and the shown counts, numbered as the whole
    // grid.
    return regionOffset(data.whole->grid,
        {data.firstI, data.grid.CountX + data.firstI - 1, data.firstJ, data.grid.CountY + data.firstJ - 1});
}

std::shared_ptr<const ExplorerData> cropExplorerData(
    const std::shared_ptr<const ExplorerData>& data, const GridRegion& region, const GridOptions& options)
{
    // Crops are always cut from the outermost grid, so a region of a region is cut from, and
    // numbered as, the whole. The caller's region must therefore be in whole-grid numbering.
    const std::shared_ptr<const ExplorerData>& whole = data->whole ? data->whole : data;
    auto cut = std::make_shared<ExplorerData>();
    cut->grid = cropGrid(whole->grid, region, options);
    cut->inputText = whole->inputText;
    cut->quantity = whole->quantity;
    cut->normalized = whole->normalized;
    cut->shownPerHeight = whole->shownPerHeight;
    cut->decibel = whole->decibel;
    cut->complex = whole->complex;
    if (whole->complex) {
        // The real and imaginary parts are cut to the crop's own array sizes, so they line up
        // point for point with Z.
        const std::size_t maxI = cut->grid.Z.maxI();
        const std::size_t maxJ = cut->grid.Z.maxJ();
        cut->real = cropArray(whole->real, region, maxI, maxJ);
        cut->imaginary = cropArray(whole->imaginary, region, maxI, maxJ);
    }
    // The shared pointer keeps the whole grid alive and lets later crops and renumbering go back
    // to it.
    cut->whole = whole;
    cut->firstI = region.firstI;
    cut->firstJ = region.firstJ;
    return cut;
}

namespace {

Result<RegionInput> plainRegionText(
    const std::string& inputText, const ValueGrid& whole, const GridRegion& region)
{
    // The region's raw points: from the raw column and row of its first
    // sampled point to those of its last.
    const std::uint64_t startI = sampledColumn(region.firstI, whole.StepX) - 1;
    const std::uint64_t stopI = sampledColumn(region.lastI, whole.StepX);
    const std::uint64_t startJ = sampledRow(region.firstJ, whole.StepY) - 1;
    const std::uint64_t stopJ = sampledRow(region.lastJ, whole.StepY);
    const auto dataX = static_cast<std::uint64_t>(roundHalfEven(whole.DataX));
    const auto dataY = static_cast<std::uint64_t>(roundHalfEven(whole.DataY));
    // The region covers an axis whole when it runs from raw point 0 to the file's full size.
    const bool wholeI = startI == 0 && stopI == dataX;
    const bool wholeJ = startJ == 0 && stopJ == dataY;
    const InputText input = splitInputText(inputText);
    // An input without a crop is treated as two open entries.
    SliceSpec slice{SliceEntry(), SliceEntry()};
    if (!input.slice.empty()) {
        Result<SliceSpec> parsed = parseSlice(input.slice);
        if (!parsed) {
            return failure(inputText + ": " + parsed.error());
        }
        slice = std::move(*parsed);
    }
    std::vector<std::size_t> kept;
    // Axes fixed to one index drop out of the grid. Only the remaining ones can take the region's
    // ranges.
    for (std::size_t axis = 0; axis < slice.size(); ++axis) {
        if (!slice[axis].fixes()) {
            kept.push_back(axis);
        }
    }
    if (kept.size() != 2) {
        return failure(inputText + " keeps " + std::to_string(kept.size())
            + " axes; a region needs the two of the grid");
    }
    // The first kept axis carries i and the second carries j.
    slice[kept[0]] = regionEntry(slice[kept[0]], startI, stopI - startI, wholeI);
    slice[kept[1]] = regionEntry(slice[kept[1]], startJ, stopJ - startJ, wholeJ);
    std::string text = input.path;
    if (!input.dataset.empty()) {
        text += ":" + input.dataset;
    }
    // An uncropped input whose region covers everything is written back with no slice at all.
    text += wholeI && wholeJ && input.slice.empty() ? std::string() : sliceText(slice);
    return RegionInput{text, stopI - startI, stopJ - startJ};
}

} // namespace

Result<RegionInput> regionInputText(
    const std::string& inputText, const ValueGrid& whole, const GridRegion& region)
{
    // Text that does not parse as a derived field, or names just one input, is cut as a plain
    // input.
    Result<DerivedInput> derived = parseDerivedInput(inputText);
    if (!derived || !derived->derived()) {
        return plainRegionText(inputText, whole, region);
    }
    // The same region of every input, named again as one input text.
    RegionInput cut;
    for (std::vector<std::string>* texts : {&derived->components, &derived->subtracted}) {
        for (std::string& text : *texts) {
            // Each component and subtracted input is cut in place. Its sizes depend only on whole
            // and region, so every part gives the same dataX and dataY.
            Result<RegionInput> part = plainRegionText(text, whole, region);
            if (!part) {
                return part;
            }
            text = part->inputText;
            cut = *part;
        }
    }
    // The derived field is written back as one input text naming the cut inputs.
    Result<std::string> text = derivedInputText(*derived);
    if (!text) {
        return failure(std::move(text.error()));
    }
    cut.inputText = std::move(*text);
    return cut;
}

} // namespace kvx
