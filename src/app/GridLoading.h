// One Overview run's data step: check the fields, read them, load the file,
// prepare the grid and check the result, stopping at the first failure.
#pragma once

#include "data/LoadFieldData.h"
#include "grid/ValueGrid.h"

#include <string>

namespace kvx {

class FormModel;

struct [[nodiscard]] GridOutcome {
    bool ok = false;
    std::string message; // when !ok
    ValueGrid grid;
};

// The quantity of the View option selected, tested in the order Intensity,
// Amplitude, Real part, Real value, Imaginary part.
[[nodiscard]] Quantity selectedQuantity(const FormModel& form);

// Re-reads Data X, Data Y, the file name, the steps, Lower Cutoff, the view
// angles, Height Factor and Contour Interval from the fields into the
// parameter set, in that order, as every run does before it loads.
void readRunFields(FormModel& form);

// On failure the caller's grid, windows and files stay as they were; only
// the parameter set has been refreshed from the fields once the field
// checks passed.
GridOutcome loadAndPrepareGrid(FormModel& form);

} // namespace kvx
