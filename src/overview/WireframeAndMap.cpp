// The two figures of one view of a prepared grid.
#include "overview/WireframeAndMap.h"

#include "grid/ValueGrid.h"
#include "view3d/DrawWireframe.h"
#include "view3d/GridProjection.h"

#include <cassert>
#include <future>
#include <utility>

namespace kvx {
namespace {

// Halvings that place the end of a partly hidden wireframe segment.
constexpr int kBisectionSteps = 1;

} // namespace

GridProjection startProjection(const ValueGrid& grid, const FigureSettings& settings)
{
    return ComputeProjection(grid, settings.viewing);
}

void drawWireframeFigure(const ValueGrid& grid, const FigureSettings& settings, double factor,
    const FigureTarget& target, GridProjection& view, Visibility& visibility, const FigureTarget* alongI,
    const ValueColours* colours)
{
    ProjectionOptions viewing = settings.viewing;
    // The scaled height goes into a copy, so the settings keep the typed factor: typed 2 at factor
    // 5 draws at height factor 10.
    viewing.heightFactor = settings.viewing.heightFactor * factor;
    // One bounded walk answers for the grid points and the halving points.
    HiddenLineAnswers answers;
    if (settings.hiddenLine) {
        // With hidden lines, `view` is not projected again; visibility is computed against it, and
        // the walk it returns stays in `answers` for the options below.
        answers = ComputeVisibility(grid, view, viewing);
        visibility = std::move(answers.visibility);
    } else {
        // Without hidden lines, `view` is projected again at the scaled height, so anything later
        // that reads `view` sees that height.
        view = ComputeProjection(grid, viewing);
    }
    const WireframeOptions options{target, settings.hiddenLine, kBisectionSteps,
        answers.walk ? &*answers.walk : nullptr, WireframePart::All, colours};
    if (alongI == nullptr) {
        DrawWireframe(options, grid, viewing, view, visibility);
        return;
    }
    // Both halves draw at once, so neither may write to a sink.
    assert(target.sink == nullptr && alongI->sink == nullptr);
    WireframeOptions second = options;
    second.target = *alongI;
    second.part = WireframePart::AlongI;
    // With both launch flags the library may run this on another thread or defer it until get().
    std::future<void> secondDrawn = std::async(std::launch::async | std::launch::deferred,
        [&] { DrawWireframe(second, grid, viewing, view, visibility); });
    WireframeOptions first = options;
    first.part = WireframePart::AlongJ;
    DrawWireframe(first, grid, viewing, view, visibility);
    // Waits for the half along i, and passes on any exception it threw, before `second` and
    // `viewing` go out of scope.
    secondDrawn.get();
}

void drawContourFigure(const ValueGrid& grid, const FigureSettings& settings, double multiplier,
    ContourMapOptions options, const GridProjection& view)
{
    // The spacing is scaled: 0.5 at multiplier 4 gives 2.
    options.spacing = settings.spacing * multiplier;
    DrawContourMap(options, grid, view);
}

} // namespace kvx
