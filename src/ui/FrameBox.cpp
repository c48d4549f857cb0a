// A captioned frame with a caption colour and mouse activity over its own area.
#include "ui/FrameBox.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace kvx::ui {

FrameBox::FrameBox(const QString& caption, const QColor& captionColour, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption)
    , m_captionColour(captionColour)
{
    // Moves without a pressed button count too.
    setMouseTracking(true);
}

void FrameBox::addLine(const QLine& line)
{
    m_lines.push_back(line);
    update();
}

void FrameBox::keepMouseFromFrame(QWidget* control)
{
    control->setAttribute(Qt::WA_NoMousePropagation);
}

void FrameBox::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int top = metrics.height() / 2;
    const QRect border = rect().adjusted(0, top, -2, -2);
    // An etched border: a dark line with a white one just below and right.
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(border);
    painter.setPen(Qt::white);
    painter.drawRect(border.translated(1, 1));

    if (!m_caption.isEmpty()) {
        const int captionX = 8;
        const QRect captionRect(captionX - 1, 0, metrics.horizontalAdvance(m_caption) + 2, metrics.height());
        painter.fillRect(captionRect, palette().color(QPalette::Window));
        painter.setPen(m_captionColour);
        painter.drawText(captionX, metrics.ascent(), m_caption);
    }

    painter.setPen(Qt::black);
    for (const QLine& line : m_lines) {
        painter.drawLine(line);
    }
}

void FrameBox::mousePressEvent(QMouseEvent* event)
{
    emit mouseActivity();
    event->accept();
}

void FrameBox::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseActivity();
    event->accept();
}

void FrameBox::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseActivity();
    event->accept();
}

} // namespace kvx::ui
