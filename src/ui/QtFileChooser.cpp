// The one file dialog of the main window's file commands.
#include "ui/QtFileChooser.h"

#include "ui/ArrayChoiceDialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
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

QFileDialog* makeDialog(QWidget* parent, const char* name)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(name);
    // Qt's own dialog on every desktop: a native one would show the filter
    // entries its own way, not as the commands name them.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    new CompletionPopupGuard(dialog);
    new DetailFitter(dialog);
    return dialog;
}

// The extension of a filter entry's first pattern: "png" of "PNG image (*.png)".
QString suffixOfFilter(const QString& filter)
{
    const qsizetype open = filter.lastIndexOf("(*.");
    if (open < 0) {
        return {};
    }
    return filter.mid(open + 3).section(QRegularExpression("[ )]"), 0, 0);
}

} // namespace

QtFileChooser::QtFileChooser(QWidget* parent)
    : m_parent(parent)
    , m_dialog(makeDialog(parent, "fileDialog"))
{
}

void QtFileChooser::sizeFirst(QFileDialog& dialog)
{
    // Room for long names at first; later the size the user gave it.
    const QScreen* screen
        = dialog.parentWidget() != nullptr ? dialog.parentWidget()->screen() : dialog.screen();
    dialog.resize(kFirstDialogSize.boundedTo(screen->availableSize()));
}

void QtFileChooser::setNameFilters(QFileDialog& dialog, const FileDialogRequest& request)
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
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) {
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    }
}

std::optional<std::string> QtFileChooser::chooseFile(const FileDialogRequest& request)
{
    QFileDialog& dialog = *m_dialog;
    if (!m_sized) {
        sizeFirst(dialog);
        m_sized = true;
    }
    dialog.setWindowTitle(QString::fromStdString(request.title));
    setNameFilters(dialog, request);
    // The entry the user last chose for this dialog, while the program runs.
    const QString title = QString::fromStdString(request.title);
    if (const auto kept = m_lastFilters.constFind(title);
        kept != m_lastFilters.cend() && dialog.nameFilters().contains(*kept)) {
        dialog.selectNameFilter(*kept);
    }
    if (!m_lastPath.isEmpty()) {
        const QFileInfo last(m_lastPath);
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.fileName());
    }
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    // The entry as set: the dialog names it without the patterns it added.
    const QString shown = dialog.selectedNameFilter();
    for (const QString& filter : dialog.nameFilters()) {
        if (filter == shown || filter.startsWith(shown + " (")) {
            m_lastFilters.insert(title, filter);
            break;
        }
    }
    if (!accepted) {
        return std::nullopt;
    }
    m_lastPath = dialog.selectedFiles().constFirst();
    return m_lastPath.toStdString();
}

QFileDialog& QtFileChooser::imageDialog()
{
    if (m_imageDialog != nullptr) {
        return *m_imageDialog;
    }
    m_imageDialog = makeDialog(m_parent, "imageFileDialog");
    m_imageDialog->setAcceptMode(QFileDialog::AcceptSave);
    m_scale = new QSpinBox(m_imageDialog);
    m_scale->setObjectName("imageScale");
    m_scale->setRange(1, 8);
    m_scale->setSuffix(" \u00d7");
    m_scale->setToolTip("Images of pixels (PNG, JPEG, …) are this many times the window's size; "
                        "SVG and PDF keep the lines as vectors");
    auto* scaleLabel = new QLabel("Image scale:", m_imageDialog);
    scaleLabel->setBuddy(m_scale);
    // Qt's own dialog lays its parts out on a grid: a row below the filters.
    if (auto* grid = qobject_cast<QGridLayout*>(m_imageDialog->layout())) {
        const int row = grid->rowCount();
        grid->addWidget(scaleLabel, row, 0);
        grid->addWidget(m_scale, row, 1, Qt::AlignLeft);
    }
    // A name typed without an extension takes the chosen entry's; the scale
    // is for images of pixels only.
    QObject::connect(m_imageDialog, &QFileDialog::filterSelected, m_scale, [this](const QString& filter) {
        const QString suffix = suffixOfFilter(filter);
        m_imageDialog->setDefaultSuffix(suffix);
        m_scale->setEnabled(suffix != "svg" && suffix != "pdf");
    });
    return *m_imageDialog;
}

std::optional<ImageFileChoice> QtFileChooser::chooseImageFile(
    const FileDialogRequest& request, int defaultScale)
{
    QFileDialog& dialog = imageDialog();
    if (!m_imageSized) {
        sizeFirst(dialog);
        m_scale->setValue(defaultScale);
        m_imageSized = true;
    }
    dialog.setWindowTitle(QString::fromStdString(request.title));
    // The entry chosen last stays chosen while the commands ask the same.
    if (request.filter != m_imageFilter) {
        setNameFilters(dialog, request);
        m_imageFilter = request.filter;
    }
    emit dialog.filterSelected(dialog.selectedNameFilter());
    const QString last = !m_lastImagePath.isEmpty() ? m_lastImagePath : m_lastPath;
    if (!last.isEmpty()) {
        dialog.setDirectory(QFileInfo(last).absolutePath());
    }
    if (!request.fileName.empty()) {
        dialog.selectFile(QString::fromStdString(request.fileName) + "." + dialog.defaultSuffix());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    m_lastImagePath = dialog.selectedFiles().constFirst();
    const int filterIndex = static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1;
    return ImageFileChoice{m_lastImagePath.toStdString(), filterIndex, m_scale->value()};
}

QFileDialog& QtFileChooser::animationDialog()
{
    if (m_animationDialog != nullptr) {
        return *m_animationDialog;
    }
    m_animationDialog = makeDialog(m_parent, "animationFileDialog");
    m_animationDialog->setAcceptMode(QFileDialog::AcceptSave);
    const auto spinBox = [this](const char* name, int low, int high, const QString& suffix) {
        auto* box = new QSpinBox(m_animationDialog);
        box->setObjectName(name);
        box->setRange(low, high);
        box->setSuffix(suffix);
        return box;
    };
    m_animationWidth = spinBox("animationWidth", 16, 8192, " px");
    m_animationHeight = spinBox("animationHeight", 16, 8192, " px");
    m_animationRate = spinBox("animationRate", 1, 120, " frames/s");
    m_animationRate->setToolTip("A GIF plays at most 50 frames a second");
    m_firstFrame = spinBox("firstFrame", 0, 0, QString());
    m_lastFrame = spinBox("lastFrame", 0, 0, QString());
    QObject::connect(m_firstFrame, &QSpinBox::valueChanged, m_lastFrame,
        [this](int first) { m_lastFrame->setMinimum(first); });
    const auto row = [this](QWidget* first, const QString& between, QWidget* second) {
        auto* holder = new QWidget(m_animationDialog);
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(first);
        if (second != nullptr) {
            layout->addWidget(new QLabel(between, holder));
            layout->addWidget(second);
        }
        layout->addStretch(1);
        return holder;
    };
    if (auto* grid = qobject_cast<QGridLayout*>(m_animationDialog->layout())) {
        const auto addRow = [grid, this](const QString& label, QWidget* field) {
            const int at = grid->rowCount();
            grid->addWidget(new QLabel(label, m_animationDialog), at, 0);
            grid->addWidget(field, at, 1, 1, -1);
        };
        addRow("Frame size:", row(m_animationWidth, "\u00d7", m_animationHeight));
        addRow("Rate:", row(m_animationRate, QString(), nullptr));
        addRow("Frames:", row(m_firstFrame, "to", m_lastFrame));
    }
    QObject::connect(m_animationDialog, &QFileDialog::filterSelected, m_animationDialog,
        [this](const QString& filter) { m_animationDialog->setDefaultSuffix(suffixOfFilter(filter)); });
    return *m_animationDialog;
}

std::optional<AnimationChoice> QtFileChooser::chooseAnimation(const AnimationRequest& request)
{
    QFileDialog& dialog = animationDialog();
    if (!m_animationSized) {
        sizeFirst(dialog);
        m_animationSized = true;
    }
    dialog.setWindowTitle(QString::fromStdString(request.file.title));
    setNameFilters(dialog, request.file);
    emit dialog.filterSelected(dialog.selectedNameFilter());
    m_animationWidth->setValue(request.width);
    m_animationHeight->setValue(request.height);
    m_animationRate->setValue(request.framesPerSecond);
    // A spin box counts in int: frames beyond 2^30 are not offered.
    const std::uint64_t lastFrame = std::min<std::uint64_t>(request.frameCount - 1, std::uint64_t{1} << 30);
    m_firstFrame->setRange(0, static_cast<int>(lastFrame));
    m_lastFrame->setRange(0, static_cast<int>(lastFrame));
    m_firstFrame->setValue(static_cast<int>(std::min(request.first, lastFrame)));
    m_lastFrame->setValue(static_cast<int>(std::min(request.last, lastFrame)));
    const QString last = !m_lastAnimationPath.isEmpty() ? m_lastAnimationPath : m_lastPath;
    if (!last.isEmpty()) {
        dialog.setDirectory(QFileInfo(last).absolutePath());
    }
    if (!request.file.fileName.empty()) {
        dialog.selectFile(QString::fromStdString(request.file.fileName) + "." + dialog.defaultSuffix());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    m_lastAnimationPath = dialog.selectedFiles().constFirst();
    return AnimationChoice{m_lastAnimationPath.toStdString(), m_animationWidth->value(),
        m_animationHeight->value(), m_animationRate->value(),
        static_cast<std::uint64_t>(m_firstFrame->value()), static_cast<std::uint64_t>(m_lastFrame->value())};
}

std::optional<ArrayChoice> QtFileChooser::chooseArray(const ArrayChoiceRequest& request)
{
    return ArrayChoiceDialog::ask(request, m_parent);
}

} // namespace kvx::ui
