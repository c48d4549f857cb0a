// The one file dialog of the main window's file commands.
#include "ui/QtFileChooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace kvx::ui {

QtFileChooser::QtFileChooser(QWidget* parent)
    : m_parent(parent)
{
}

std::optional<std::string> QtFileChooser::chooseFile(const FileDialogRequest& request)
{
    QStringList filters;
    for (const FileFilterEntry& entry : parseFileFilter(request.filter)) {
        QStringList patterns;
        for (const std::string& pattern : entry.patterns) {
            patterns << QString::fromStdString(pattern);
        }
        // The description keeps its own text; the patterns follow for Qt.
        filters << QString::fromStdString(entry.description) + " (" + patterns.join(' ') + ")";
    }
    QFileDialog dialog(m_parent, QString::fromStdString(request.title));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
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
