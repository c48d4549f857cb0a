// The one file dialog of the main window's file commands.
#include "ui/QtFileChooser.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStringList>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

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

// Sizes, types and dates shown whole, and the places beside them: Qt's first
// widths cut them short in the window's font. The columns are fitted when
// the dialog shows and whenever a folder has loaded, the name column taking
// the rest; the places only at the first show, so a width the user drags
// stays.
class DetailFitter : public QObject {
public:
    explicit DetailFitter(QFileDialog* dialog)
        : QObject(dialog)
        , m_dialog(dialog)
    {
        dialog->installEventFilter(this);
        if (auto* model = dialog->findChild<QFileSystemModel*>()) {
            connect(model, &QFileSystemModel::directoryLoaded, this, &DetailFitter::fitColumns);
        }
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            // After the layout has given the views their widths.
            QTimer::singleShot(0, this, [this] {
                fitPlaces();
                fitColumns();
            });
        }
        return false;
    }

private:
    void fitColumns()
    {
        auto* tree = m_dialog->findChild<QTreeView*>("treeView");
        if (tree == nullptr) {
            return;
        }
        int others = 0;
        for (int column = 0; column < tree->header()->count(); ++column) {
            tree->resizeColumnToContents(column);
            others += column > 0 ? tree->columnWidth(column) : 0;
        }
        tree->setColumnWidth(0, std::max(tree->columnWidth(0), tree->viewport()->width() - others));
    }

    void fitPlaces()
    {
        auto* places = m_dialog->findChild<QListView*>("sidebar");
        auto* splitter = m_dialog->findChild<QSplitter*>("splitter");
        if (m_placesFitted || places == nullptr || splitter == nullptr || splitter->count() != 2) {
            return;
        }
        m_placesFitted = true;
        const QList<int> sizes = splitter->sizes();
        const int width = places->sizeHintForColumn(0) + 2 * places->frameWidth()
            + places->verticalScrollBar()->sizeHint().width();
        splitter->setSizes({width, sizes.value(0) + sizes.value(1) - width});
    }

    QFileDialog* m_dialog;
    bool m_placesFitted = false;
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
    new DetailFitter(m_dialog);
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
