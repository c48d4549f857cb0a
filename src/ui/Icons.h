// The toolbar's pictures and the program's icon, drawn rather than loaded.
#pragma once

#include <QIcon>

namespace kvx::ui {

enum class ToolbarPicture { New, Open, Make, Save, Find, Overview, Help };

[[nodiscard]] QIcon toolbarIcon(ToolbarPicture picture);

// A wireframe hill over its contour lines.
[[nodiscard]] QIcon programIcon();

} // namespace kvx::ui
