// The main window's fields, check boxes, option buttons and option frames.
#include "model/FormFields.h"

namespace kvx {

OptionFrame frameOf(OptionButton option)
{
    // Sorts each option button into the frame it belongs to: Dimension, Drawing or View.
    switch (option) {
    case OptionButton::View3D:
    case OptionButton::Contour2D:
        return OptionFrame::Dimension;
    case OptionButton::OneFigure:
    case OptionButton::TwoFigures:
    case OptionButton::SixFigures:
        return OptionFrame::Drawing;
    case OptionButton::RealValue:
    case OptionButton::Amplitude:
    case OptionButton::Intensity:
    case OptionButton::RealPart:
    case OptionButton::ImaginaryPart:
        return OptionFrame::View;
    }
    // Reached only for a value outside the listed enumerators, which then counts as part of the
    // View frame.
    return OptionFrame::View;
}

std::string_view controlName(TextField field)
{
    // Entries must follow the order indexOf gives the TextField values, since the name is looked
    // up by that index; a field added to the enum needs its name at the same position.
    static constexpr std::array<std::string_view, kTextFieldCount> kNames{
        "txtInputFileName",
        "txtOutputFileName",
        "txtParameterFileName",
        "txtSubName",
        "txtDataX",
        "txtStepX",
        "txtDataY",
        "txtStepY",
        "txtLowerCutoff",
        "txtAzimuthal",
        "txtElevation",
        "txtHeightFactor",
        "txtContour",
        "txtLegendY",
        "txtLegendX",
        "txtReducedRateY",
        "txtReducedRateX",
        "txtRealValueY",
        "txtRealValueX",
    };
    return kNames[indexOf(field)];
}

std::string_view controlName(CheckBox box)
{
    // Indexed by indexOf(box), so the order must match the CheckBox enumerators.
    static constexpr std::array<std::string_view, kCheckBoxCount> kNames{
        "chkNormalization", "chkDBTransformation", "chkHiddenLine", "Check10"};
    return kNames[indexOf(box)];
}

std::string_view controlName(OptionButton option)
{
    // Indexed by indexOf(option), so "Option1" … "Option10" must stay in the OptionButton
    // enumerators' order.
    static constexpr std::array<std::string_view, kOptionButtonCount> kNames{"Option1", "Option2", "Option3",
        "Option4", "Option5", "Option6", "Option7", "Option8", "Option9", "Option10"};
    return kNames[indexOf(option)];
}

} // namespace kvx
