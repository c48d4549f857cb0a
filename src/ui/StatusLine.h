// The main window's status line: where commands and field rules say, in one
// line, what went wrong.
#pragma once

#include "app/StatusReporter.h"

#include <QLabel>
#include <QString>

namespace kvx::ui {

class StatusLine : public StatusReporter {
public:
    void attach(QLabel* label);
    void showStatus(const std::string& message) override;
    [[nodiscard]] QString text() const;

private:
    QLabel* m_label = nullptr;
    QString m_pending; // a message that came before the label existed
};

} // namespace kvx::ui
