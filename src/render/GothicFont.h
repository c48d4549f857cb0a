// The proportional Japanese Gothic font of the windows and their figures.
#pragma once

#include <QFont>

namespace kvx::render {

enum class FontSize {
    Small, // 9 points: the file name and legend fields
    Normal, // 9.75 points: every other control
};

// Sized in pixels at 96 dots per inch (12 and 13), so that text keeps its
// place among controls laid out in twips whatever the screen reports.
[[nodiscard]] QFont gothicFont(FontSize size);

// The Gothic font at a size in points, in pixels at 96 dots per inch: the
// figure windows' labels.
[[nodiscard]] QFont gothicFontOfPoints(double points);

} // namespace kvx::render
