// The one file dialog of the main window's file commands.
#include "ui/QtFileChooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace kvx::ui {

QtFileChooser::QtFileChooser(QWidget* parent)
    : m_dialog(new QFileDialog(parent))
{
    m_dialog->setObjectName("fileDialog");
    m_dialog->setFileMode(QFileDialog::AnyFile);
    m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
}

std::optional<std::string> QtFileChooser::chooseFile(const FileDialogRequest& request)
{
    QStringList filters;
    for (const FileFilterEntry& entry : parseFileFilter(request.filter)) {
        QStringList patterns;
        for (const std::string& pattern : entry.patterns) {
            patterns << QString::fromStdString(pattern);
        }
        // Qt reads the patterns from the last parentheses; a description that
        // already ends with them is shown as it is.
        const QString description = QString::fromStdString(entry.description);
        const QString qtPatterns = "(" + patterns.join(' ') + ")";
        filters << (description.endsWith(qtPatterns) ? description : description + " " + qtPatterns);
    }
    QFileDialog& dialog = *m_dialog;
    dialog.setWindowTitle(QString::fromStdString(request.title));
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) {
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    }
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
