// The main window's status line.
#include "ui/StatusLine.h"

#include "ui/ElidedLabel.h"

namespace kvx::ui {

void StatusLine::attach(ElidedLabel* label)
{
    m_label = label;
    // Shows at once a message that came before the label existed, so an early failure is not lost.
    m_label->setFullText(m_pending);
}

void StatusLine::showStatus(const std::string& message)
{
    const QString text = QString::fromStdString(message);
    if (m_label == nullptr) {
        m_pending = text;
        return;
    }
    m_label->setFullText(text);
}

QString StatusLine::text() const
{
    // Before attach, the pending message stands in, so text() always returns what showStatus last
    // set.
    return m_label != nullptr ? m_label->fullText() : m_pending;
}

} // namespace kvx::ui
