// The main window's fields, check boxes, option buttons and option frames.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace kvx {

enum class TextField {
    InputFileName,
    OutputFileName,
    ParameterFileName,
    SubName,
    DataX,
    StepX,
    DataY,
    StepY,
    LowerCutoff,
    Azimuthal,
    Elevation,
    HeightFactor,
    Contour,
    LegendY,
    LegendX,
    ReducedRateY,
    ReducedRateX,
    RealValueY,
    RealValueX,
};
inline constexpr std::size_t kTextFieldCount = 19;

enum class CheckBox {
    Normalization,
    DBTransformation,
    HiddenLine,
    Write, // Check10
};
inline constexpr std::size_t kCheckBoxCount = 4;

// In the order of the option buttons' numbers, Option1 to Option10.
enum class OptionButton {
    TwoFigures, // Option1 "2 Figures"
    SixFigures, // Option2 "6 Figures"
    Amplitude, // Option3
    RealPart, // Option4
    ImaginaryPart, // Option5
    Intensity, // Option6
    View3D, // Option7 "3D View"
    Contour2D, // Option8 "2D Contour"
    OneFigure, // Option9 "1 Figure"
    RealValue, // Option10 "Real value"
};
inline constexpr std::size_t kOptionButtonCount = 10;

// Selecting an option deselects the others of its frame.
enum class OptionFrame {
    Dimension, // Frame8
    Drawing, // Frame1
    View, // Frame6
};

[[nodiscard]] OptionFrame frameOf(OptionButton option);

// The window's control names: "txtDataX", "chkNormalization", "Option7".
[[nodiscard]] std::string_view controlName(TextField field);
[[nodiscard]] std::string_view controlName(CheckBox box);
[[nodiscard]] std::string_view controlName(OptionButton option);

// The captions the main window shows: a text field's label ("Data X"), a
// check box's or option button's own text ("Hidden Line", "2 Figures"), and
// the caption of an option frame ("Drawing").
[[nodiscard]] std::string_view controlCaption(TextField field);
[[nodiscard]] std::string_view controlCaption(CheckBox box);
[[nodiscard]] std::string_view controlCaption(OptionButton option);
[[nodiscard]] std::string_view frameCaption(OptionFrame frame);

template <typename Enum, std::size_t Count> constexpr std::array<Enum, Count> allOf()
{
    std::array<Enum, Count> values{};
    for (std::size_t i = 0; i < Count; ++i) {
        values[i] = static_cast<Enum>(i);
    }
    return values;
}

inline constexpr auto kAllTextFields = allOf<TextField, kTextFieldCount>();
inline constexpr auto kAllCheckBoxes = allOf<CheckBox, kCheckBoxCount>();
inline constexpr auto kAllOptionButtons = allOf<OptionButton, kOptionButtonCount>();

constexpr std::size_t indexOf(auto value)
{
    return static_cast<std::size_t>(value);
}

} // namespace kvx
