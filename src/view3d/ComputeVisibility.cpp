// The Visibility record: every sampled point's sight line, followed only as
// far as it can still change the answer.
#include "view3d/ComputeVisibility.h"

#include "grid/ValueGrid.h"
#include "view3d/GridProjection.h"
#include "view3d/ParallelColumns.h"
#include "view3d/ProjectionOptions.h"
#include "view3d/SightWalk.h"
#include "view3d/TestVisibility.h"

#include <cstddef>
#include <optional>

namespace kvx {
namespace {

Visibility emptyVisibility(const ValueGrid& grid)
{
    return Visibility(grid.Z.maxI(), grid.Z.maxJ());
}

std::int8_t mark(int answer)
{
    return answer > 0 ? std::int8_t{1} : std::int8_t{-1};
}

// The record from a walk already built for the grid, the view and the
// height factor in force.
Visibility computeVisibilityWith(const ValueGrid& grid, const SightWalk& walk)
{
    Visibility visibility = emptyVisibility(grid);
    forEachColumn(grid.CountX, [&](std::int64_t i) {
        const auto column = static_cast<std::size_t>(i);
        for (std::int64_t j = 1; j <= grid.CountY; ++j) {
            visibility(column, static_cast<std::size_t>(j)) = mark(walk.gridPoint(i, j));
        }
    });
    return visibility;
}

} // namespace

Visibility computeVisibilityPointByPoint(
    const ValueGrid& grid, const GridProjection& view, const ProjectionOptions& viewing)
{
    Visibility visibility = emptyVisibility(grid);
    forEachColumn(grid.CountX, [&](std::int64_t i) {
        const auto column = static_cast<std::size_t>(i);
        for (std::size_t row = 1; row <= static_cast<std::size_t>(grid.CountY); ++row) {
            const double h = HeightScale(view, viewing.heightFactor, grid.Z(column, row));
            visibility(column, row)
                = mark(TestVisibility(grid, view, viewing, grid.X[column], grid.Y[row], h));
        }
    });
    return visibility;
}

HiddenLineAnswers ComputeVisibility(
    const ValueGrid& grid, const GridProjection& view, const ProjectionOptions& viewing)
{
    HiddenLineAnswers answers;
    answers.walk = SightWalk::build(grid, view, viewing);
    answers.visibility = answers.walk ? computeVisibilityWith(grid, *answers.walk)
                                      : computeVisibilityPointByPoint(grid, view, viewing);
    return answers;
}

} // namespace kvx
