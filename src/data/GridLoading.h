// One Overview run's data step: check the fields, load the file, prepare the
// grid and check the result, stopping at the first failure.
#pragma once

#include "data/ValueGrid.h"

#include <string>

namespace kvx {

class FormModel;

struct [[nodiscard]] GridOutcome {
    bool ok = false;
    std::string message; // when !ok
    ValueGrid grid;
};

// On failure the caller's grid, windows and files stay as they were; only
// the parameter set has been refreshed from the fields, as every run does.
GridOutcome loadAndPrepareGrid(FormModel& form);

} // namespace kvx
