// The Overview request of the main window's fields.
#include "overview/FormRequest.h"

#include "form/FieldReading.h"
#include "form/FormModel.h"
#include "form/StepX.h"
#include "overview/AxisUnits.h"
#include "overview/FieldChecks.h"
#include "overview/StepOptions.h"

#include <cmath>
#include <utility>

namespace kvx {
namespace {

// With both boxes checked the spacing is relative to the cutoff: Contour 3 and Lower Cutoff −30
// give |3 / −30| = 0.1; otherwise Contour Interval is used as it is, sign included.
double baseSpacing(const FormModel& form, const ParameterSet& p)
{
    if (form.isChecked(CheckBox::DBTransformation) && form.isChecked(CheckBox::Normalization)) {
        return std::fabs(p.Contour / p.LowerCutoff);
    }
    return p.Contour;
}

Dimension dimensionOf(const FormModel& form)
{
    // "3D View" wins when both options report selected; None when neither does.
    if (form.isSelected(OptionButton::View3D)) {
        return Dimension::View3D;
    }
    return form.isSelected(OptionButton::Contour2D) ? Dimension::Contour2D : Dimension::None;
}

// Gathers the projection, hidden-line choice, contour spacing, dimension and axis units that each
// figure of the run draws with.
FigureSettings figureSettings(const FormModel& form, const ParameterSet& p)
{
    FigureSettings settings;
    settings.viewing = projectionOptions(p);
    settings.hiddenLine = form.isChecked(CheckBox::HiddenLine);
    settings.spacing = baseSpacing(form, p);
    settings.dimension = dimensionOf(form);
    settings.axes = readAxisUnits(form);
    return settings;
}

} // namespace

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

Layout selectedLayout(const FormModel& form)
{
    // The first selected of the three Drawing options in this order; None when none is selected.
    if (form.isSelected(OptionButton::OneFigure)) {
        return Layout::OneFigure;
    }
    if (form.isSelected(OptionButton::TwoFigures)) {
        return Layout::TwoFigures;
    }
    if (form.isSelected(OptionButton::SixFigures)) {
        return Layout::SixFigures;
    }
    return Layout::None;
}

ParameterSet runParameters(const FormModel& form)
{
    // Starts from the stored parameters so that anything readFields does not read keeps its stored
    // value.
    ParameterSet p = form.parameters();
    readFields(form, ReadOnRun, p);
    // Step X is replaced only when it reads; on failure the value readFields left stays.
    if (const Result<std::int16_t> step = readStepX(form.text(TextField::StepX))) {
        p.StepX = *step;
    }
    return p;
}

RequestOutcome overviewRequest(const FormModel& form, OverviewMode mode)
{
    // Checked before anything is read, so a refused run builds no request and reports only the
    // first failing field.
    if (Result<void> fields = checkRunFields(form); !fields) {
        return failure(std::move(fields.error()));
    }
    const ParameterSet p = runParameters(form);
    OverviewRequest request;
    request.mode = mode;
    request.data = {{p.InputFileName, p.DataX, p.DataY, selectedQuantity(form)}, gridOptions(p)};
    request.view = figureSettings(form, p);
    request.layout = selectedLayout(form);
    // A run writes only in OverviewWithOutput mode and with the Write box checked; either alone
    // leaves writing off.
    request.writes = mode == OverviewMode::OverviewWithOutput && form.isChecked(CheckBox::Write);
    // The output stem and the input text are taken unchanged from the fields, not from the
    // parameter set.
    request.outputStem = form.text(TextField::OutputFileName);
    request.inputText = form.text(TextField::InputFileName);
    // The legends come from the parameter set, read afresh from the fields by runParameters.
    request.legendX = p.LegendX;
    request.legendY = p.LegendY;
    request.plotLegendX = p.PlotLegendX;
    request.plotLegendY = p.PlotLegendY;
    return request;
}

} // namespace kvx
