// A one-line label that elides a long text in the middle.
#include "ui/ElidedLabel.h"

#include <QFontMetrics>

namespace kvx::ui {

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    // Messages name files; a path must not be read as markup.
    setTextFormat(Qt::PlainText);
}

void ElidedLabel::setFullText(const QString& text)
{
    m_fullText = text;
    setToolTip(text);
    showElided();
}

QSize ElidedLabel::sizeHint() const
{
    return {0, QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    showElided();
}

void ElidedLabel::showElided()
{
    // The middle goes: a file list keeps its count at the start and its last
    // name at the end.
    const int width = contentsRect().width() - 2 * margin();
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, width));
}

} // namespace kvx::ui
