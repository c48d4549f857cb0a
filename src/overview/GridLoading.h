// One Overview run's data step: load the file, prepare the grid and check
// the result, stopping at the first failure.
#pragma once

#include "data/LoadFieldData.h"
#include "grid/PrepareGrid.h"
#include "grid/ValueGrid.h"
#include "text/Result.h"

#include <memory>
#include <string>

namespace kvx {

// Where the grid comes from and how it is prepared.
struct GridRequest {
    FieldSource source; // the file, Data X and Data Y, the quantity
    GridOptions options;
    // The file's complex parts, already read, for the field at a phase.
    std::shared_ptr<const ComplexParts> parts = nullptr;
};

// The fields' limits were checked as the request was made.
[[nodiscard]] Result<ValueGrid> loadGrid(const GridRequest& request);

// loadGrid in two halves, for a frame read while another is drawn: the
// values read, then the grid prepared from them and checked.
[[nodiscard]] Result<RawValues> readGridValues(const GridRequest& request);
[[nodiscard]] Result<ValueGrid> prepareReadGrid(Result<RawValues> read, const GridRequest& request);

} // namespace kvx
