// Where every frame and control of the main window sits, in twips.
#include "ui/MainWindowLayout.h"

#include <array>

namespace kvx::ui {
namespace {

// In pixels (15 twips each) a field is 19 high, a label 17, and 3 lie between a label's right end
// and its field.
constexpr int kFieldHeight = 285;
constexpr int kLabelHeight = 255;
constexpr int kLabelGap = 45;

// A text field at (x, y) of the given width with its label to the left,
// right-aligned, starting at labelX.
constexpr TextFieldSpec field(TextField id, FrameId frame, int x, int y, int width, int labelX,
    FontSize size = FontSize::Normal, int height = kFieldHeight)
{
    // The label drops 30 twips to line its text up with the field's, and ends a gap short of the
    // field; InputFileName (x 3000, labelX 45) gets the label QRect(45, 270, 2910, 255).
    return {id, frame, QRect(x, y, width, height),
        QRect(labelX, y + 30, x - kLabelGap - labelX, kLabelHeight), size};
}

// The option frames take their captions from the form layer.
const std::array kFrames{
    FrameSpec{FrameId::Frame2, "Frame2", "Data  and Parameter Files", QRect(180, 420, 9015, 1695),
        QColor(255, 0, 0)},
    FrameSpec{
        FrameId::Frame5, "Frame5", "Data /Step Numbers", QRect(180, 2160, 6975, 555), QColor(255, 0, 255)},
    FrameSpec{
        FrameId::Frame7, "Frame7", "Data Transformation", QRect(180, 2700, 6975, 555), QColor(255, 0, 255)},
    FrameSpec{FrameId::Frame8, "Frame8", frameCaption(OptionFrame::Dimension), QRect(180, 3240, 3015, 555),
        QColor(0, 128, 0)},
    FrameSpec{FrameId::Frame1, "Frame1", frameCaption(OptionFrame::Drawing), QRect(3240, 3240, 3915, 555),
        QColor(0, 128, 0)},
    FrameSpec{FrameId::Frame3, "Frame3", "View Parameters", QRect(180, 3840, 6975, 975), QColor(0, 0, 192)},
    FrameSpec{
        FrameId::Frame4, "Frame4", "2D Contour for QV", QRect(180, 4860, 6975, 1215), QColor(0, 0, 255)},
    FrameSpec{FrameId::Frame6, "Frame6", frameCaption(OptionFrame::View), QRect(7260, 2160, 1935, 2055),
        QColor(192, 0, 192)},
    FrameSpec{FrameId::Frame10, "Frame10", "QV File Output", QRect(7260, 4260, 1935, 615), std::nullopt},
};

// Positions are within the named frame; ParameterFileName alone passes a height, 300 instead of
// 285, and the file-name rows and the legends use the small font.
constexpr std::array kTextFields{
    field(TextField::InputFileName, FrameId::Frame2, 3000, 240, 3975, 45, FontSize::Small),
    field(TextField::OutputFileName, FrameId::Frame2, 3300, 540, 5475, 120, FontSize::Small),
    field(TextField::ParameterFileName, FrameId::Frame2, 3300, 840, 5475, 120, FontSize::Small, 300),
    field(TextField::SubName, FrameId::Frame2, 3300, 1320, 1815, 120),
    field(TextField::DataX, FrameId::Frame5, 1200, 180, 615, 120),
    field(TextField::StepX, FrameId::Frame5, 2700, 180, 615, 1875),
    field(TextField::DataY, FrameId::Frame5, 4080, 180, 615, 3375),
    field(TextField::StepY, FrameId::Frame5, 5820, 180, 615, 4755),
    field(TextField::LowerCutoff, FrameId::Frame7, 6180, 180, 615, 4335),
    field(TextField::Azimuthal, FrameId::Frame3, 1560, 300, 615, 60),
    field(TextField::Elevation, FrameId::Frame3, 1560, 600, 615, 60),
    field(TextField::HeightFactor, FrameId::Frame3, 3600, 300, 615, 2280),
    field(TextField::Contour, FrameId::Frame3, 4680, 600, 615, 2280),
    field(TextField::LegendY, FrameId::Frame4, 1080, 240, 2175, 60, FontSize::Small),
    field(TextField::LegendX, FrameId::Frame4, 4380, 240, 2175, 3360, FontSize::Small),
    field(TextField::ReducedRateY, FrameId::Frame4, 2580, 540, 675, 600),
    field(TextField::ReducedRateX, FrameId::Frame4, 5880, 540, 675, 3900),
    field(TextField::RealValueY, FrameId::Frame4, 2580, 840, 675, 600),
    field(TextField::RealValueX, FrameId::Frame4, 5880, 840, 675, 3900),
};

// Each box's rectangle holds its caption too, placed within the frame it names.
constexpr std::array kCheckBoxes{
    CheckBoxSpec{CheckBox::Normalization, FrameId::Frame7, QRect(120, 240, 1815, 255)},
    CheckBoxSpec{CheckBox::DBTransformation, FrameId::Frame7, QRect(2100, 240, 2175, 255)},
    CheckBoxSpec{CheckBox::HiddenLine, FrameId::Frame3, QRect(4980, 240, 1695, 255)},
    CheckBoxSpec{CheckBox::Write, FrameId::Frame10, QRect(300, 240, 1215, 255)},
};

// Option3 stands only 180 twips above Option6, so it is that tall.
constexpr std::array kOptions{
    OptionSpec{OptionButton::View3D, FrameId::Frame8, QRect(180, 240, 1095, 255)},
    OptionSpec{OptionButton::Contour2D, FrameId::Frame8, QRect(1380, 240, 1455, 255)},
    OptionSpec{OptionButton::OneFigure, FrameId::Frame1, QRect(180, 240, 1095, 255)},
    OptionSpec{OptionButton::TwoFigures, FrameId::Frame1, QRect(1380, 240, 1155, 255)},
    OptionSpec{OptionButton::SixFigures, FrameId::Frame1, QRect(2640, 240, 1155, 255)},
    OptionSpec{OptionButton::RealValue, FrameId::Frame6, QRect(240, 480, 1665, 255)},
    OptionSpec{OptionButton::Amplitude, FrameId::Frame6, QRect(240, 1020, 1665, 180)},
    OptionSpec{OptionButton::Intensity, FrameId::Frame6, QRect(240, 1200, 1665, 255)},
    OptionSpec{OptionButton::RealPart, FrameId::Frame6, QRect(240, 1500, 1665, 255)},
    OptionSpec{OptionButton::ImaginaryPart, FrameId::Frame6, QRect(240, 1740, 1665, 255)},
};

// Overview has no frame, so its rectangle is in the client area: it starts at y 4980, below
// Frame10, which ends at 4260 + 615 = 4875.
constexpr std::array kButtons{
    ButtonSpec{"cmdFindFileName", "Find File Name", FrameId::Frame2, QRect(7080, 180, 1815, 375)},
    ButtonSpec{
        "cmdMakeFile", "Make *.Kvx File Name with Sub-Name", FrameId::Frame2, QRect(5280, 1260, 3615, 375)},
    ButtonSpec{"cmdOverview", "Overview", std::nullopt, QRect(7260, 4980, 1935, 495)},
};

// Shared by both Frame6 headings below.
constexpr QColor kOrangeBrown(192, 64, 0);
// Each heading sits above its group of options in Frame6: "Real data" at y 240 over RealValue at
// 480, "Complex data" at 780 over Amplitude at 1020.
constexpr std::array kHeadings{
    HeadingSpec{FrameId::Frame6, "Real data", QRect(120, 240, 1695, 255), kOrangeBrown},
    HeadingSpec{FrameId::Frame6, "Complex data", QRect(120, 780, 1695, 255), kOrangeBrown},
};

} // namespace

// Each of these accessors hands out a view of a table of this file, which lives as long as the
// program, in the table's own order.
std::span<const FrameSpec> frameSpecs()
{
    return kFrames;
}
std::span<const TextFieldSpec> textFieldSpecs()
{
    return kTextFields;
}
std::span<const CheckBoxSpec> checkBoxSpecs()
{
    return kCheckBoxes;
}
std::span<const OptionSpec> optionSpecs()
{
    return kOptions;
}
std::span<const ButtonSpec> buttonSpecs()
{
    return kButtons;
}
std::span<const HeadingSpec> headingSpecs()
{
    return kHeadings;
}

} // namespace kvx::ui
