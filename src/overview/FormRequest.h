// The Overview request of the main window's fields: read once, as a command
// starts, after the same checks on the fields that every run makes.
#pragma once

#include "data/LoadFieldData.h"
#include "form/ParameterSet.h"
#include "overview/OverviewRequest.h"
#include "text/Result.h"

#include <string>

namespace kvx {

class FormModel;

// The request, or the message of the first field check that failed.
using RequestOutcome = Result<OverviewRequest>;

// The quantity of the View option selected, tested in the order Intensity,
// Amplitude, Real part, Real value, Imaginary part.
[[nodiscard]] Quantity selectedQuantity(const FormModel& form);

// The Drawing option in force, tested "1 Figure", "2 Figures", "6 Figures".
[[nodiscard]] Layout selectedLayout(const FormModel& form);

// The parameter set with Data X, Data Y, the file name, the steps, Lower
// Cutoff, the view angles, Height Factor and Contour Interval read afresh
// from the fields, in that order, as every run reads them.
[[nodiscard]] ParameterSet runParameters(const FormModel& form);

// Refused with the message of the first field that fails its check (Data X
// and Data Y, the steps, Contour Interval, Lower Cutoff); otherwise the run
// of `mode` on the fields as they are now.
[[nodiscard]] RequestOutcome overviewRequest(const FormModel& form, OverviewMode mode);

} // namespace kvx
