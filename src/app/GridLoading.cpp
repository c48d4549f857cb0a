// One Overview run's data step.
#include "app/GridLoading.h"

#include "app/FieldChecks.h"
#include "app/StepOptions.h"
#include "form/FieldReading.h"
#include "form/FormModel.h"
#include "form/StepX.h"
#include "grid/PrepareGrid.h"
#include "grid/RunChecks.h"

#include <utility>

namespace kvx {

Quantity selectedQuantity(const FormModel& form)
{
    // Tested in this order; the View frame holds at most one selection.
    if (form.isSelected(OptionButton::Intensity)) {
        return Quantity::Intensity;
    }
    if (form.isSelected(OptionButton::Amplitude)) {
        return Quantity::Amplitude;
    }
    if (form.isSelected(OptionButton::RealPart)) {
        return Quantity::RealPart;
    }
    if (form.isSelected(OptionButton::RealValue)) {
        return Quantity::RealValue;
    }
    if (form.isSelected(OptionButton::ImaginaryPart)) {
        return Quantity::ImaginaryPart;
    }
    return Quantity::None;
}

void readRunFields(FormModel& form)
{
    ParameterSet& p = form.parameters();
    readFields(form, ReadOnRun, p);
    const StepXReading step = readStepX(form.text(TextField::StepX));
    if (step.ok) {
        p.StepX = step.value;
    }
}

GridOutcome loadAndPrepareGrid(FormModel& form)
{
    GridOutcome outcome;
    if (auto message = checkRunFields(form)) {
        outcome.message = std::move(*message);
        return outcome;
    }
    readRunFields(form);
    const ParameterSet& p = form.parameters();
    LoadOutcome loaded = LoadFieldData({p.InputFileName, p.DataX, p.DataY, selectedQuantity(form)});
    if (!loaded.ok) {
        outcome.message = std::move(loaded.message);
        return outcome;
    }
    PrepareOutcome prepared = PrepareGrid(std::move(loaded.raw), gridOptions(p), p.InputFileName);
    if (!prepared.ok) {
        outcome.message = std::move(prepared.message);
        return outcome;
    }
    if (auto message = checkPreparedGrid(prepared.grid, p.Contour)) {
        outcome.message = std::move(*message);
        return outcome;
    }
    outcome.grid = std::move(prepared.grid);
    outcome.ok = true;
    return outcome;
}

} // namespace kvx
