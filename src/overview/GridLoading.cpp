// One Overview run's data step.
#include "overview/GridLoading.h"

#include "grid/RunChecks.h"

#include <utility>

namespace kvx {

Result<ValueGrid> loadGrid(const GridRequest& request)
{
    // Reads, then prepares and checks; the first failure found is what the caller gets.
    return prepareReadGrid(readGridValues(request), request);
}

Result<RawValues> readGridValues(const GridRequest& request)
{
    // Only the field at a phase with parts already read uses them; any other quantity, or a
    // missing parts pointer, loads from the file.
    return request.parts && request.source.quantity == Quantity::FieldAtPhase
        ? FieldAtPhaseOf(*request.parts, request.source)
        : LoadFieldData(request.source);
}

Result<ValueGrid> prepareReadGrid(Result<RawValues> read, const GridRequest& request)
{
    // A read failure passes on its message and nothing is prepared.
    if (!read) {
        return failure(std::move(read.error()));
    }
    Result<ValueGrid> prepared = PrepareGrid(std::move(*read), request.options, request.source.path);
    if (!prepared) {
        return prepared;
    }
    // The check takes the contour option the grid was prepared with; its failure replaces the
    // prepared grid.
    if (Result<void> checked = checkPreparedGrid(*prepared, request.options.contour); !checked) {
        return failure(std::move(checked.error()));
    }
    return prepared;
}

} // namespace kvx
