// Start-up, the New command and the frame mouse rules.
#include "commands/FormCommands.h"

#include "form/FormModel.h"

namespace kvx {
namespace {

// With "2D Contour" the contour map needs the two-figure layout.
void forceTwoFiguresForContour(FormModel& form)
{
    // The test reads the selection as it stands when called, so both frame rules call this last,
    // after any change of their own.
    if (form.isSelected(OptionButton::Contour2D)) {
        form.select(OptionButton::TwoFigures);
    }
}

} // namespace

// Step X and Step Y start at 1 and the real value origins at 0. Azimuthal 225 and Elevation 45 are
// the same pair dimensionFrameMouseRule writes for View3D.
void startUp(FormModel& form)
{
    form.select(OptionButton::RealValue);
    form.setText(TextField::StepX, "1");
    form.setText(TextField::StepY, "1");
    form.setText(TextField::Azimuthal, "225");
    form.setText(TextField::Elevation, "45");
    form.setText(TextField::Contour, "0.1");
    form.setText(TextField::HeightFactor, "10");
    form.setText(TextField::ReducedRateY, "1");
    form.setText(TextField::ReducedRateX, "1");
    form.setText(TextField::RealValueY, "0");
    form.setText(TextField::RealValueX, "0");
    form.setChecked(CheckBox::Normalization, true);
}

void newCommand(FormModel& form, NewVariant variant)
{
    form.setText(TextField::OutputFileName, "");
    form.setText(TextField::InputFileName, "");
    form.setText(TextField::ParameterFileName, "");
    form.setText(TextField::SubName, "");
    // Data X first, so DataY takes the Data Y text that is still there.
    form.setText(TextField::DataX, "");
    form.setText(TextField::DataY, "");
    form.setText(TextField::StepX, "");
    // Step X is emptied in both variants, so after the toolbar's New the Step Y text can still
    // hold a value while Step X is blank.
    if (variant == NewVariant::MenuItem) {
        form.setText(TextField::StepY, "");
    }
    form.setChecked(CheckBox::Normalization, false);
    form.setChecked(CheckBox::DBTransformation, false);
    form.setText(TextField::LowerCutoff, "");
    form.setText(TextField::HeightFactor, "");
    // The angles go back to the 3D pair rather than being emptied, unlike Contour and Height
    // Factor.
    form.setText(TextField::Azimuthal, "225");
    form.setText(TextField::Elevation, "45");
    form.setText(TextField::Contour, "");
    // Only the figure and component options are reset. The Dimension and Drawing choices are left
    // as they were, so a selected 2D Contour stays selected.
    form.select(OptionButton::TwoFigures);
    form.select(OptionButton::Amplitude);
    form.setChecked(CheckBox::HiddenLine, false);
    form.setText(TextField::LegendY, "");
    form.setText(TextField::LegendX, "");
    form.setText(TextField::ReducedRateY, "");
    form.setText(TextField::ReducedRateX, "");
    form.setText(TextField::RealValueY, "");
    form.setText(TextField::RealValueX, "");
}

void dimensionFrameMouseRule(FormModel& form)
{
    // View3D is tested first, so it wins if both read as selected. With neither selected, the
    // angles keep whatever was typed.
    if (form.isSelected(OptionButton::View3D)) {
        form.setText(TextField::Azimuthal, "225");
        form.setText(TextField::Elevation, "45");
    } else if (form.isSelected(OptionButton::Contour2D)) {
        form.setText(TextField::Azimuthal, "180");
        form.setText(TextField::Elevation, "90");
    }
    // This runs after the angles, so a 2D Contour selection forces Two Figures whichever branch
    // was taken.
    forceTwoFiguresForContour(form);
}

// The Drawing frame applies only the contour layout rule and leaves the angles alone.
void drawingFrameMouseRule(FormModel& form)
{
    forceTwoFiguresForContour(form);
}

} // namespace kvx
