// The one file dialog of the main window's file commands; each use starts
// from the path chosen last in any of them.
#pragma once

#include "commands/FileChooser.h"

#include <QHash>
#include <QString>

class QFileDialog;
class QSpinBox;
class QWidget;

namespace kvx::ui {

class QtFileChooser : public FileChooser {
public:
    explicit QtFileChooser(QWidget* parent);
    std::optional<std::string> chooseFile(const FileDialogRequest& request) override;
    // A save dialog of its own, with a scale for PNG images below the filters.
    std::optional<ImageFileChoice> chooseImageFile(
        const FileDialogRequest& request, int defaultScale) override;
    // A save dialog of its own, with the frames' size, rate and range below
    // the filters.
    std::optional<AnimationChoice> chooseAnimation(const AnimationRequest& request) override;
    // The dialog of an HDF5 or NumPy file's arrays and their slice.
    std::optional<ArrayChoice> chooseArray(const ArrayChoiceRequest& request) override;

private:
    void setNameFilters(QFileDialog& dialog, const FileDialogRequest& request);
    void sizeFirst(QFileDialog& dialog);
    QFileDialog& imageDialog();
    QFileDialog& animationDialog();

    QWidget* m_parent;
    QFileDialog* m_dialog; // owned by the parent window
    QFileDialog* m_imageDialog = nullptr; // made when first needed
    QSpinBox* m_scale = nullptr;
    QString m_lastPath;
    QHash<QString, QString> m_lastFilters; // by the dialog's title
    QString m_lastImagePath;
    QFileDialog* m_animationDialog = nullptr; // made when first needed
    QSpinBox* m_animationWidth = nullptr;
    QSpinBox* m_animationHeight = nullptr;
    QSpinBox* m_animationRate = nullptr;
    QSpinBox* m_firstFrame = nullptr;
    QSpinBox* m_lastFrame = nullptr;
    QString m_lastAnimationPath;
    std::string m_imageFilter; // the filter the image dialog shows
    bool m_sized = false;
    bool m_imageSized = false;
    bool m_animationSized = false;
};

} // namespace kvx::ui
