// A figure surface on screen: a white area with a user coordinate system.
// What is drawn is kept as a display list and drawn line by line into an
// image at the screen's resolution, which repaints the widget.
#pragma once

#include "figures/DisplayList.h"
#include "model/FigureSurface.h"
#include "render/SurfaceRaster.h"

#include <QWidget>

namespace kvx::ui {

class FigureSurfaceWidget : public QWidget, public FigureSurface {
    Q_OBJECT
public:
    FigureSurfaceWidget(QSize size, double x1, double y1, double x2, double y2, QWidget* parent);

    void ScaleSurface(double x1, double y1, double x2, double y2) override;
    void FitSurface(double x1, double y1, double x2, double y2) override;
    void ClearSurface() override;
    void DrawLine(float xa, float ya, float xb, float yb, Rgb colour) override;

    // The kept image at the screen's resolution, with every pending line in it.
    [[nodiscard]] const QImage& image();
    [[nodiscard]] const DisplayList& displayList() const { return m_list; }
    [[nodiscard]] QRectF userCoordinates() const
    {
        const UserCoordinates& c = m_list.coordinates();
        return QRectF(QPointF(c.x1, c.y1), QPointF(c.x2, c.y2));
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A screen of another pixel ratio gets the figure drawn again for it.
    void matchScreen();

    DisplayList m_list;
    UserCoordinates m_lasting; // what ScaleSurface set
    render::SurfaceRaster m_raster;
};

} // namespace kvx::ui
