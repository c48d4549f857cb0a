// The one file dialog of the main window's file commands.
#include "ui/QtFileChooser.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QScreen>
#include <QStringList>
#include <QTimer>

namespace kvx::ui {
namespace {

constexpr QSize kFirstDialogSize(800, 500);

// Keeps the file-name completions from showing once the dialog is gone: the
// completer of the name field pops up again when its folder has loaded,
// which can be after the dialog has closed, and then it covers the main
// window and holds the pointer.
class CompletionPopupGuard : public QObject {
public:
    explicit CompletionPopupGuard(QFileDialog* dialog)
        : QObject(dialog)
        , m_dialog(dialog)
    {
        dialog->installEventFilter(this);
        connect(dialog, &QDialog::finished, this, [this] {
            for (QCompleter* completer : m_dialog->findChildren<QCompleter*>()) {
                completer->popup()->hide();
            }
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show) {
            return false;
        }
        if (watched == m_dialog) {
            // The popups are windows of their own, made when first needed.
            for (QCompleter* completer : m_dialog->findChildren<QCompleter*>()) {
                completer->popup()->installEventFilter(this);
            }
        } else if (auto* popup = qobject_cast<QWidget*>(watched);
                   popup != nullptr && !m_dialog->isVisible()) {
            // Hiding inside its own show would leave the window mapped.
            QTimer::singleShot(0, popup, &QWidget::hide);
        }
        return false;
    }

private:
    QFileDialog* m_dialog;
};

} // namespace

QtFileChooser::QtFileChooser(QWidget* parent)
    : m_dialog(new QFileDialog(parent))
{
    m_dialog->setObjectName("fileDialog");
    // Qt's own dialog on every desktop: a native one would show the filter
    // entries its own way, not as the commands name them.
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);
    m_dialog->setOption(QFileDialog::HideNameFilterDetails);
    m_dialog->setFileMode(QFileDialog::AnyFile);
    m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
    new CompletionPopupGuard(m_dialog);
}

void QtFileChooser::setNameFilters(const FileDialogRequest& request)
{
    // Qt takes the patterns from the last parentheses and, with the details
    // hidden, shows what comes before them: the command's description,
    // whatever parentheses it has of its own.
    QStringList filters;
    for (const FileFilterEntry& entry : parseFileFilter(request.filter)) {
        QStringList patterns;
        for (const std::string& pattern : entry.patterns) {
            // Qt's "*.*" wants a dot in the name; "All Files" means every file.
            patterns << (pattern == "*.*" ? QString("*") : QString::fromStdString(pattern));
        }
        filters << QString::fromStdString(entry.description) + " (" + patterns.join(' ') + ")";
    }
    m_dialog->setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) {
        m_dialog->selectNameFilter(filters[request.filterIndex - 1]);
    }
}

std::optional<std::string> QtFileChooser::chooseFile(const FileDialogRequest& request)
{
    QFileDialog& dialog = *m_dialog;
    if (!m_sized) {
        // Room for long names at first; later the size the user gave it.
        const QScreen* screen
            = dialog.parentWidget() != nullptr ? dialog.parentWidget()->screen() : dialog.screen();
        dialog.resize(kFirstDialogSize.boundedTo(screen->availableSize()));
        m_sized = true;
    }
    dialog.setWindowTitle(QString::fromStdString(request.title));
    setNameFilters(request);
    if (!m_lastPath.isEmpty()) {
        const QFileInfo last(m_lastPath);
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    m_lastPath = dialog.selectedFiles().constFirst();
    return m_lastPath.toStdString();
}

} // namespace kvx::ui
