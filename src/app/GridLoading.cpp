// One Overview run's data step.
#include "app/GridLoading.h"

#include "grid/RunChecks.h"

#include <utility>

namespace kvx {

GridOutcome loadGrid(const GridRequest& request)
{
    GridOutcome outcome;
    LoadOutcome loaded = LoadFieldData(request.source);
    if (!loaded.ok) {
        outcome.message = std::move(loaded.message);
        return outcome;
    }
    PrepareOutcome prepared = PrepareGrid(std::move(loaded.raw), request.options, request.source.path);
    if (!prepared.ok) {
        outcome.message = std::move(prepared.message);
        return outcome;
    }
    if (auto message = checkPreparedGrid(prepared.grid, request.options.contour)) {
        outcome.message = std::move(*message);
        return outcome;
    }
    outcome.grid = std::move(prepared.grid);
    outcome.ok = true;
    return outcome;
}

} // namespace kvx
