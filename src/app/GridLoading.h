// One Overview run's data step: load the file, prepare the grid and check
// the result, stopping at the first failure.
#pragma once

#include "data/LoadFieldData.h"
#include "grid/PrepareGrid.h"
#include "grid/ValueGrid.h"
#include "text/Result.h"

#include <string>

namespace kvx {

// Where the grid comes from and how it is prepared.
struct GridRequest {
    FieldSource source; // the file, Data X and Data Y, the quantity
    GridOptions options;
};

// The fields' limits were checked as the request was made.
[[nodiscard]] Result<ValueGrid> loadGrid(const GridRequest& request);

} // namespace kvx
