// Save Image… and Copy Image of a figure window's context menu.
#pragma once

#include <string>

namespace kvx {
class FileChooser;
class StatusReporter;
} // namespace kvx

namespace kvx::render {
class Drawing;
}

namespace kvx::ui {

class FigureWindowWidget;

// The file dialog's entries, one for each type of imageTypes():
// "PNG image (*.png)|*.png|…|JPEG image (*.jpg *.jpeg)|*.jpg;*.jpeg|…".
[[nodiscard]] std::string imageFileFilter();

// Asks for a file and writes the drawing in it; `name` is the file name
// offered.
void saveDrawingImage(
    const render::Drawing& drawing, const std::string& name, FileChooser& chooser, StatusReporter& status);

// Puts the drawing on the clipboard at twice its size; `what` names it in
// the status line.
void copyDrawingImage(const render::Drawing& drawing, const std::string& what, StatusReporter& status);

// Asks for a file (an image at a scale, SVG or PDF) and writes the figure in it;
// the status line names the file or says why it could not be written.
void saveFigureImage(const FigureWindowWidget& window, FileChooser& chooser, StatusReporter& status);

// Puts the figure on the clipboard as an image at twice its size.
void copyFigureImage(const FigureWindowWidget& window, StatusReporter& status);

} // namespace kvx::ui
