// Save Image… and Copy Image of a figure window's context menu.
#include "ui/FigureImageCommands.h"

#include "commands/FileChooser.h"
#include "model/StatusReporter.h"
#include "render/FigureImageFile.h"
#include "render/FigureRenderer.h"
#include "ui/FigureWindowWidget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace kvx::ui {
namespace {

// Offered as the starting scale of the save dialog, and the only scale Copy Image uses.
constexpr int kDefaultScale = 2;
// Ends both refusals below, given when the drawing is not complete.
const char* const kTooManyLines = "it has too many lines to keep; try larger steps";

// Drawing a large figure takes a moment; the pointer says so.
class WaitCursor {
public:
    // Override cursors stack, so each WaitCursor pushes one and its destructor pops exactly that
    // one, even when the scope is left early.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// Each type gives two '|'-ended fields: the shown patterns joined by spaces, then the same
// patterns joined by semicolons. For extensions jpg and jpeg that is "*.jpg *.jpeg" and
// "*.jpg;*.jpeg". The result therefore ends with a '|'.
std::string imageFileFilter()
{
    std::string filter;
    for (const render::ImageType& type : render::imageTypes()) {
        std::string shown;
        std::string patterns;
        for (const std::string& extension : type.extensions) {
            shown += (shown.empty() ? "*." : " *.") + extension;
            patterns += (patterns.empty() ? "*." : ";*.") + extension;
        }
        filter += type.description + " (" + shown + ")|" + patterns + "|";
    }
    return filter;
}

void saveDrawingImage(
    const render::Drawing& drawing, const std::string& name, FileChooser& chooser, StatusReporter& status)
{
    // Refused before the dialog opens, so the user is never asked for a file that cannot be
    // written.
    if (!drawing.complete()) {
        status.showStatus(std::string("Cannot save the figure: ") + kTooManyLines);
        return;
    }
    FileDialogRequest request{imageFileFilter(), 1, "Save Image", name};
    const std::optional<ImageFileChoice> choice = chooser.chooseImageFile(request, kDefaultScale);
    // A cancelled dialog leaves the status line as it was.
    if (!choice) {
        return;
    }
    // The name's extension says the format, and one of no type we write is
    // refused; a name without one takes the entry chosen in the dialog.
    if (const Result<void> known = render::checkImageType(choice->path); !known) {
        status.showStatus(known.error());
        return;
    }
    const std::vector<render::ImageType>& types = render::imageTypes();
    // The dialog's entry is 1-based, and it is clamped before the subtraction. With three types, 0
    // becomes entry 0 and 7 becomes entry 2.
    const auto entry
        = static_cast<std::size_t>(std::clamp(choice->filterIndex, 1, static_cast<int>(types.size())) - 1);
    // The extension of the name wins over the entry picked in the dialog.
    const render::ImageFormat format = render::imageFormatOf(choice->path).value_or(types[entry].format);
    // The scale typed in the dialog is held to the renderer's limits.
    const int scale = std::clamp(choice->scale, render::kMinImageScale, render::kMaxImageScale);
    Result<void> saved;
    {
        const WaitCursor waiting;
        saved = render::saveDrawing(drawing, {choice->path, format, scale});
    }
    status.showStatus(saved ? "Saved image " + choice->path : saved.error());
}

void copyDrawingImage(const render::Drawing& drawing, const std::string& what, StatusReporter& status)
{
    if (!drawing.complete()) {
        status.showStatus(std::string("Cannot copy the figure: ") + kTooManyLines);
        return;
    }
    const WaitCursor waiting;
    QGuiApplication::clipboard()->setImage(drawing.image(kDefaultScale));
    status.showStatus("Copied the figure of " + what + " to the clipboard");
}

void saveFigureImage(const FigureWindowWidget& window, FileChooser& chooser, StatusReporter& status)
{
    // The content is kept in a local that lives through the whole save, because it points at the
    // window's display lists and the drawing is made from it.
    const FigureContent content = window.content();
    saveDrawingImage(render::FigureDrawing(content), window.objectName().toStdString(), chooser, status);
}

void copyFigureImage(const FigureWindowWidget& window, StatusReporter& status)
{
    const FigureContent content = window.content();
    // Trimmed because captions such as " Kovane Win Single Figure" begin with a space.
    copyDrawingImage(render::FigureDrawing(content), window.windowTitle().trimmed().toStdString(), status);
}

} // namespace kvx::ui
