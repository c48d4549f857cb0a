// A figure surface on screen: a white area with a user coordinate system
// whose drawing goes into a kept image that repaints the widget.
#pragma once

#include "model/FigureSurface.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <optional>

namespace kvx::ui {

class FigureSurfaceWidget : public QWidget, public FigureSurface {
    Q_OBJECT
public:
    FigureSurfaceWidget(QSize size, double x1, double y1, double x2, double y2, QWidget* parent);

    void ScaleSurface(double x1, double y1, double x2, double y2) override;
    void ClearSurface() override;
    void DrawLine(float xa, float ya, float xb, float yb, Rgb colour) override;

    // The kept image, with every pending line in it.
    [[nodiscard]] const QImage& image();
    [[nodiscard]] QRectF userCoordinates() const
    {
        return QRectF(
            QPointF(m_coordinates.x1, m_coordinates.y1), QPointF(m_coordinates.x2, m_coordinates.y2));
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QPointF toPixels(double x, double y) const;
    void endPainting();

    QImage m_image;
    // Kept open while a figure is drawn: opening a painter per line costs
    // more than the line.
    std::optional<QPainter> m_painter;
    UserCoordinates m_coordinates;
};

} // namespace kvx::ui
