// The main window's fields, check boxes, option buttons and option frames.
#include "form/FormFields.h"

namespace kvx {

// Each option button belongs to one frame, and a frame's buttons exclude each other. The return
// after the switch covers any value outside the named cases.
OptionFrame frameOf(OptionButton option)
{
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
    return OptionFrame::View;
}

// Indexed by indexOf, so the names must keep the order indexOf gives the fields. A new field needs
// its name at the same place here and its caption in controlCaption.
std::string_view controlName(TextField field)
{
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
    static constexpr std::array<std::string_view, kCheckBoxCount> kNames{
        "chkNormalization", "chkDBTransformation", "chkHiddenLine", "Check10"};
    return kNames[indexOf(box)];
}

// Names and captions share indexOf's order, so Option1 is the "2 Figures" button. Option9 is index
// 8, whose caption is "1 Figure", in the Drawing frame.
std::string_view controlName(OptionButton option)
{
    static constexpr std::array<std::string_view, kOptionButtonCount> kNames{"Option1", "Option2", "Option3",
        "Option4", "Option5", "Option6", "Option7", "Option8", "Option9", "Option10"};
    return kNames[indexOf(option)];
}

// Parallel to the names: index 8 pairs txtLowerCutoff with "Lower Cutoff (db)". Index 15 pairs
// txtReducedRateY with "Scale Y (/point)", so a name and its caption can differ.
std::string_view controlCaption(TextField field)
{
    static constexpr std::array<std::string_view, kTextFieldCount> kCaptions{
        "Input File Name (*.dat, *.ex etc.)",
        "Output File Name (w/o extension)",
        "Parameter File Name",
        "Sub-Name",
        "Data X",
        "Step X",
        "Data Y",
        "Step Y",
        "Lower Cutoff (db)",
        "Azimuthal (deg)",
        "Elevation (deg)",
        "Height Factor",
        "Contour Interval (Lin/db)",
        "Legend Y",
        "Legend X",
        "Scale Y (/point)",
        "Scale X (/point)",
        "Real Value Y(0)",
        "Real Value X(0)",
    };
    return kCaptions[indexOf(field)];
}

// Check10 is the box captioned "Write".
std::string_view controlCaption(CheckBox box)
{
    static constexpr std::array<std::string_view, kCheckBoxCount> kCaptions{
        "Normalization", "DB-Transformation", "Hidden Line", "Write"};
    return kCaptions[indexOf(box)];
}

std::string_view controlCaption(OptionButton option)
{
    static constexpr std::array<std::string_view, kOptionButtonCount> kCaptions{"2 Figures", "6 Figures",
        "Amplitude", "Real part", "Imaginary part", "Intensity", "3D View", "2D Contour", "1 Figure",
        "Real value"};
    return kCaptions[indexOf(option)];
}

// The return after the switch gives any value outside the three frames the View caption.
std::string_view frameCaption(OptionFrame frame)
{
    switch (frame) {
    case OptionFrame::Dimension:
        return "Dimension";
    case OptionFrame::Drawing:
        return "Drawing";
    case OptionFrame::View:
        return "View";
    }
    return "View";
}

} // namespace kvx
