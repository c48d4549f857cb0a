// The main window's status line.
#include "ui/StatusLine.h"

namespace kvx::ui {

void StatusLine::attach(QLabel* label)
{
    m_label = label;
    m_label->setText(m_pending);
}

void StatusLine::showStatus(const std::string& message)
{
    const QString text = QString::fromStdString(message);
    if (m_label == nullptr) {
        m_pending = text;
        return;
    }
    m_label->setText(text);
}

QString StatusLine::text() const
{
    return m_label != nullptr ? m_label->text() : m_pending;
}

} // namespace kvx::ui
