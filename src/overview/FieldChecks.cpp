// The limits an Overview run checks on the window's fields.
#include "overview/FieldChecks.h"

#include "form/FormModel.h"
#include "form/StepX.h"
#include "text/LeadingNumber.h"
#include "text/NumberText.h"

#include <cmath>

namespace kvx {
namespace {

// Uses the field's leading number; 2.5, 0 and a NaN all fail, the NaN because it never equals its
// own floor.
Result<void> checkGridSize(const FormModel& form, TextField field, const char* caption)
{
    const double value = LeadingNumber(form.text(field));
    if (value < 1.0 || value != std::floor(value)) {
        return failure(
            std::string(caption) + " must be a whole number of at least 1, not " + numberText(value));
    }
    return {};
}

} // namespace

Result<void> checkRunFields(const FormModel& form)
{
    // Data X is checked before Data Y, and the first failure ends the check with its message.
    for (const auto& [field, caption] :
        {std::pair{TextField::DataX, "Data X"}, std::pair{TextField::DataY, "Data Y"}}) {
        if (Result<void> size = checkGridSize(form, field, caption); !size) {
            return size;
        }
    }
    // A Step X that does not read is refused with readStepX's own message.
    const Result<std::int16_t> stepX = readStepX(form.text(TextField::StepX));
    if (!stepX) {
        return failure(stepX.error());
    }
    if (*stepX < 1) {
        return failure("Step X must be at least 1, not " + numberText(*stepX));
    }
    const double stepY = LeadingNumber(form.text(TextField::StepY));
    // Written as a negated test so that a NaN fails too.
    if (!(stepY >= 1.0)) {
        return failure("Step Y must be at least 1, not " + numberText(stepY));
    }
    if (LeadingNumber(form.text(TextField::Contour)) == 0.0) {
        return failure(std::string("Contour Interval must not be 0"));
    }
    const ParameterSet& p = form.parameters();
    // When both are on, the run's spacing divides Contour Interval by Lower Cutoff, which a cutoff
    // of 0 would make infinite.
    if (p.Normalization == 1 && p.DBTransformation == 1
        && LeadingNumber(form.text(TextField::LowerCutoff)) == 0.0) {
        return failure(std::string("Lower Cutoff must not be 0 with Normalization and DB-Transformation"));
    }
    return {};
}

} // namespace kvx
