// The proportional Japanese Gothic font of the windows, and their palette.
#pragma once

#include <QFont>

class QApplication;

namespace kvx::ui {

enum class FontSize {
    Small, // 9 points: the file name and legend fields
    Normal, // 9.75 points: every other control
};

// Sized in pixels at 96 dots per inch (12 and 13), so that text keeps its
// place among controls laid out in twips whatever the screen reports.
[[nodiscard]] QFont gothicFont(FontSize size);

// Fusion style, light grey windows and buttons, the Gothic font.
void applyAppearance(QApplication& app);

} // namespace kvx::ui
