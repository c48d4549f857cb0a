// The proportional Japanese Gothic font of the windows, and their palette.
#pragma once

#include "render/GothicFont.h"

class QApplication;

namespace kvx::ui {

using render::FontSize;
using render::gothicFont;

// Fusion style, light grey windows and buttons, the Gothic font.
void applyAppearance(QApplication& app);

} // namespace kvx::ui
