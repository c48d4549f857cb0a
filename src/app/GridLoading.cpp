// One Overview run's data step.
#include "app/GridLoading.h"

#include "grid/RunChecks.h"

#include <utility>

namespace kvx {

Result<ValueGrid> loadGrid(const GridRequest& request)
{
    // A field at a phase is computed from the request's parts when they are given; every other
    // case is read from the source's file.
    Result<RawValues> loaded = request.parts && request.source.quantity == Quantity::FieldAtPhase
        ? FieldAtPhaseOf(*request.parts, request.source)
        : LoadFieldData(request.source);
    if (!loaded) {
        return failure(std::move(loaded.error()));
    }
    Result<ValueGrid> prepared = PrepareGrid(std::move(*loaded), request.options, request.source.path);
    if (!prepared) {
        return prepared;
    }
    // A prepared grid still fails when the check returns a message, so only checked grids reach
    // the caller.
    if (auto message = checkPreparedGrid(*prepared, request.options.contour)) {
        return failure(std::move(*message));
    }
    return prepared;
}

} // namespace kvx
