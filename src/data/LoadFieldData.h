// Loading the quantity chosen in the View frame from the field data file.
#pragma once

#include "data/ValueGrid.h"

#include <string>

namespace kvx {

class FormModel;

struct [[nodiscard]] LoadOutcome {
    bool ok = false;
    std::string message; // when !ok: the file, the item or record, the reason
    RawValues raw; // (i, j) for i = 1 … DataX, j = 1 … DataY
};

// Numbers per record of the selected View option: 1 for "Real value", 2 for
// the complex quantities, 0 when none is selected.
[[nodiscard]] int numbersPerRecord(const FormModel& form);

// Re-reads Data X, Data Y, the file name, the steps, Lower Cutoff, the view
// angles, Height Factor and Contour Interval from the fields into the
// parameter set, in that order, then reads the file's records in i-major
// order. The header is skipped; items after the last record are never read.
// Data X and Data Y must hold whole numbers of at least 1 (checked before).
// A grid the file is too short for is refused before anything is allocated.
LoadOutcome LoadFieldData(FormModel& form);

} // namespace kvx
