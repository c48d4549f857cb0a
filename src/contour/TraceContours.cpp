// The contour lines of the value grid, cell by cell and level by level.
#include "contour/TraceContours.h"

#include "contour/ContourLevels.h"
#include "grid/ValueGrid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace kvx {
namespace {

// The number of whole n ≥ 1 with n ≤ data / step − 1, the bound evaluated
// in doubles as the loop condition has it (Data Y 11, Step Y 1.1 gives 9).
double cellCount(double data, double step)
{
    const double last = data / step - 1.0;
    return last >= 1.0 ? std::floor(last) : 0.0;
}

struct CellRange {
    std::size_t countI = 0;
    std::size_t countJ = 0;
};

CellRange cellRange(const ValueGrid& grid)
{
    const double countI = cellCount(grid.DataX, static_cast<double>(grid.StepX));
    const double countJ = cellCount(grid.DataY, grid.StepY);
    if (countI == 0.0 || countJ == 0.0) {
        return {};
    }
    if (grid.X.empty() || grid.Y.empty()) {
        throw std::logic_error("contour cells of an empty value grid");
    }
    // Cell (i, j) reads column i + 1 and row j + 1.
    const auto lastI = static_cast<double>(std::min(grid.Z.maxI(), grid.X.size() - 1));
    const auto lastJ = static_cast<double>(std::min(grid.Z.maxJ(), grid.Y.size() - 1));
    if (!(countI + 1.0 <= lastI) || !(countJ + 1.0 <= lastJ)) {
        throw std::logic_error("contour cells reach beyond the value grid");
    }
    return {static_cast<std::size_t>(countI), static_cast<std::size_t>(countJ)};
}

void traceLevels(const ContourCell& cell, const ContourLevels& levels, ContourLevels::Range range,
    double tieOffset, const ContourSink& sink)
{
    for (std::size_t n = range.begin; n < range.end; ++n) {
        const double level = levels.values()[n];
        const CellSegments traced = traceCell(cell, level, tieOffset);
        for (int s = 0; s < traced.count; ++s) {
            sink(level, traced.segments[static_cast<std::size_t>(s)]);
        }
    }
}

} // namespace

double TieOffset(const ValueGrid& grid)
{
    return 1e-6 * (grid.MaxValue - grid.MinValue);
}

// Most cells of a fine grid meet few of many levels, so each cell traces
// only the levels from its lowest to its highest corner value. A level
// below or above all four corners leaves four differences of one sign, none
// of them 0, and crosses no edge: skipping it changes nothing drawn or
// written, and the levels traced keep their order.
void traceContours(
    const ValueGrid& grid, const ContourLevels& levels, double tieOffset, const ContourSink& sink)
{
    const CellRange range = cellRange(grid);
    ContourCell cell;
    cell.stepX = static_cast<double>(grid.StepX);
    cell.stepY = grid.StepY;
    for (std::size_t i = 1; i <= range.countI; ++i) {
        const double* column = grid.Z.column(i);
        const double* next = grid.Z.column(i + 1);
        cell.left = grid.X[i];
        cell.right = grid.X[i + 1];
        for (std::size_t j = 1; j <= range.countJ; ++j) {
            cell.bottom = grid.Y[j];
            cell.top = grid.Y[j + 1];
            cell.z = {column[j], next[j], next[j + 1], column[j + 1]};
            const double low = std::min(std::min(cell.z[0], cell.z[1]), std::min(cell.z[2], cell.z[3]));
            const double high = std::max(std::max(cell.z[0], cell.z[1]), std::max(cell.z[2], cell.z[3]));
            const ContourLevels::Candidates candidates = levels.within(low, high);
            traceLevels(cell, levels, candidates.fromZero, tieOffset, sink);
            traceLevels(cell, levels, candidates.belowZero, tieOffset, sink);
        }
    }
}

} // namespace kvx
