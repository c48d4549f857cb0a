// The image actions of a window's context menu.
#pragma once

#include <functional>

class QWidget;

namespace kvx::ui {

// The window's context menu: "Save Image…" and "Copy Image" (Ctrl+C while
// the window has the focus).
void addImageActions(QWidget& window, const std::function<void()>& save, const std::function<void()>& copy);

} // namespace kvx::ui
