// A captioned frame that groups controls, with its own caption colour, lines
// drawn on its background, and a signal for mouse activity over that
// background (not over its controls).
#pragma once

#include <QColor>
#include <QLine>
#include <QString>
#include <QWidget>

#include <vector>

namespace kvx::ui {

class FrameBox : public QWidget {
    Q_OBJECT
public:
    FrameBox(const QString& caption, const QColor& captionColour, QWidget* parent);

    [[nodiscard]] QString caption() const { return m_caption; }
    [[nodiscard]] QColor captionColour() const { return m_captionColour; }

    // A one-pixel black line on the frame's background, in pixels.
    void addLine(const QLine& line);

    // Controls inside keep their mouse events from reaching the frame.
    void keepMouseFromFrame(QWidget* control);

signals:
    // A mouse button went down or up, or the pointer moved, over the frame's
    // own area.
    void mouseActivity();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QString m_caption;
    QColor m_captionColour;
    std::vector<QLine> m_lines;
};

} // namespace kvx::ui
