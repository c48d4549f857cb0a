// The one file dialog of the main window's file commands; each use starts
// from the path chosen last in any of them.
#pragma once

#include "app/FileChooser.h"

#include <QString>

class QFileDialog;
class QWidget;

namespace kvx::ui {

class QtFileChooser : public FileChooser {
public:
    explicit QtFileChooser(QWidget* parent);
    std::optional<std::string> chooseFile(const FileDialogRequest& request) override;

private:
    void setNameFilters(const FileDialogRequest& request);

    QFileDialog* m_dialog; // owned by the parent window
    QString m_lastPath;
    bool m_sized = false;
};

} // namespace kvx::ui
