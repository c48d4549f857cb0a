// One Overview run's data step.
#include "data/GridLoading.h"

#include "data/LoadFieldData.h"
#include "data/PrepareGrid.h"
#include "data/RunChecks.h"
#include "model/FormModel.h"

#include <utility>

namespace kvx {

// Each step runs only when the one before it succeeded, and every failure returns at once with ok
// false, its message, and a grid left as default-constructed.
GridOutcome loadAndPrepareGrid(FormModel& form)
{
    GridOutcome outcome;
    if (auto message = checkRunFields(form)) {
        outcome.message = std::move(*message);
        return outcome;
    }
    LoadOutcome loaded = LoadFieldData(form);
    if (!loaded.ok) {
        outcome.message = std::move(loaded.message);
        return outcome;
    }
    const ParameterSet& p = form.parameters();
    // The raw values are moved into PrepareGrid, so `loaded` holds none of them afterwards.
    PrepareOutcome prepared = PrepareGrid(std::move(loaded.raw), p, p.InputFileName);
    if (!prepared.ok) {
        outcome.message = std::move(prepared.message);
        return outcome;
    }
    if (auto message = checkPreparedGrid(prepared.grid, p.Contour)) {
        outcome.message = std::move(*message);
        return outcome;
    }
    // The grid is moved out only after both checks have passed.
    outcome.grid = std::move(prepared.grid);
    outcome.ok = true;
    return outcome;
}

} // namespace kvx
