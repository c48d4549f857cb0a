// Where every frame and control of the main window sits, in twips (15 to a
// pixel), with the captions the form layer does not hold.
#pragma once

#include "figures/FigureWindowGeometry.h"
#include "form/FormFields.h"
#include "ui/AppFont.h"

#include <QColor>
#include <QRect>

#include <optional>
#include <span>
#include <string_view>

namespace kvx::ui {

inline constexpr int kClientWidthTwips = 9480;
inline constexpr int kClientHeightTwips = 6165;

[[nodiscard]] constexpr QRect toPixels(const QRect& twips)
{
    return {twips.x() / kTwipsPerPixel, twips.y() / kTwipsPerPixel, twips.width() / kTwipsPerPixel,
        twips.height() / kTwipsPerPixel};
}

enum class FrameId { Frame2, Frame5, Frame7, Frame8, Frame1, Frame3, Frame4, Frame6, Frame10 };

struct FrameSpec {
    FrameId id;
    const char* name;
    std::string_view caption;
    QRect twips; // within the window's client area
    std::optional<QColor> captionColour;
};

struct TextFieldSpec {
    TextField field;
    FrameId frame;
    QRect twips; // within the frame
    QRect labelTwips; // of its caption, to its left
    FontSize fontSize;
};

struct CheckBoxSpec {
    CheckBox box;
    FrameId frame;
    QRect twips;
};

struct OptionSpec {
    OptionButton option;
    FrameId frame;
    QRect twips;
};

// A button on a frame, or on the window itself when frame is empty.
struct ButtonSpec {
    const char* name;
    const char* caption;
    std::optional<FrameId> frame;
    QRect twips;
};

struct HeadingSpec {
    FrameId frame;
    const char* caption;
    QRect twips;
    QColor colour;
};

[[nodiscard]] std::span<const FrameSpec> frameSpecs();
[[nodiscard]] std::span<const TextFieldSpec> textFieldSpecs();
[[nodiscard]] std::span<const CheckBoxSpec> checkBoxSpecs();
[[nodiscard]] std::span<const OptionSpec> optionSpecs();
[[nodiscard]] std::span<const ButtonSpec> buttonSpecs();
[[nodiscard]] std::span<const HeadingSpec> headingSpecs();

// The line in Frame2 that sets the sub-name row apart, in twips.
inline constexpr int kFrame2LineY = 1200;
inline constexpr int kFrame2LineFromX = 840;
inline constexpr int kFrame2LineToX = 8580;

} // namespace kvx::ui
