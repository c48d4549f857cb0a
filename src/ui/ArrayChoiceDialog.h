// The small dialog of Find File Name for HDF5 and NumPy files: each array's
// name, shape and type, and a field per axis for the slice that keeps two,
// whole or as a region ("50:150").
#pragma once

#include "commands/FileChooser.h"

#include <QDialog>

#include <optional>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace kvx::ui {

class ArrayChoiceDialog : public QDialog {
    Q_OBJECT
public:
    ArrayChoiceDialog(const ArrayChoiceRequest& request, QWidget* parent);

    // The chosen array and slice; nothing when the user cancels.
    [[nodiscard]] static std::optional<ArrayChoice> ask(const ArrayChoiceRequest& request, QWidget* parent);

    void accept() override;
    [[nodiscard]] ArrayChoice choice() const;

private:
    void showAxes(int row);
    // The slice the axis fields give; none for an array of two axes kept whole.
    [[nodiscard]] Result<SliceSpec> typedSlice() const;

    ArrayChoiceRequest m_request;
    QTableWidget* m_table;
    QGridLayout* m_axes;
    std::vector<QLineEdit*> m_axisFields;
    QLabel* m_problem;
};

} // namespace kvx::ui
