// The main window's status line: where commands and field rules say, in one
// line, what went wrong.
#pragma once

#include "model/StatusReporter.h"

#include <QString>

namespace kvx::ui {

class ElidedLabel;

class StatusLine : public StatusReporter {
public:
    void attach(ElidedLabel* label);
    void showStatus(const std::string& message) override;
    // The whole message, however much of it the line shows.
    [[nodiscard]] QString text() const;

private:
    ElidedLabel* m_label = nullptr;
    QString m_pending; // a message that came before the label existed
};

} // namespace kvx::ui
