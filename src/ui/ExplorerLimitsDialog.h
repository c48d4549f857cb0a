// The small dialog of the Explorer's colour and height limits: none, by
// hand (lower and upper), symmetric about 0, or at a percentile of |value|.
#pragma once

#include "explorer/ValueLimits.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;

namespace kvx::ui {

class ExplorerLimitsDialog : public QDialog {
    Q_OBJECT
public:
    ExplorerLimitsDialog(const ValueLimits& limits, QWidget* parent = nullptr);

    // The limits the dialog shows, read as the batch tool reads --limits;
    // the failure says what is wrong with them in one line.
    [[nodiscard]] Result<ValueLimits> limits() const;

    void accept() override;

signals:
    // OK with limits that read.
    void chosen(const kvx::ValueLimits& limits);

private:
    QButtonGroup* m_kinds = nullptr;
    QLineEdit* m_low = nullptr;
    QLineEdit* m_high = nullptr;
    QLineEdit* m_percent = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace kvx::ui
