// The Explorer's drawing area: shows the two figures of the last picture
// and turns what the mouse does into requests: drag to turn the view, the
// wheel to scale the heights, hover to probe, click to pin.
#pragma once

#include "app/ExplorerPicture.h"
#include "model/FigureSurface.h"
#include "model/FigureTarget.h"
#include "render/ExplorerRenderer.h"
#include "render/MapColour.h"

#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace kvx::ui {

enum class ExplorerFigure { None, Wireframe, ContourMap };

class ExplorerCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ExplorerCanvas(QWidget* parent = nullptr);

    // The figures as rendered for the current size, in user coordinates.
    void showFigures(const QImage& wireframe, const QImage& contourMap, const UserCoordinates& coordinates);
    void setMarks(std::optional<PlotPoint> wireframe, std::optional<PlotPoint> contourMap);
    // The colour bar beside the map; none: no bar, the map as wide as ever.
    void setColourBar(const std::optional<render::ColourBar>& bar);
    [[nodiscard]] const std::optional<render::ColourBar>& colourBar() const { return m_colourBar; }
    // The lines under the figures.
    void setCaption(const QStringList& caption);
    // The axes of both figures; nothing: none.
    void setAxes(std::optional<ExplorerAxes> axes);
    [[nodiscard]] const QStringList& caption() const { return m_caption; }

    // What a file of the picture shows: its lists and the marks on screen.
    [[nodiscard]] render::ExplorerScene scene(const ExplorerPicture& picture) const
    {
        return {&picture.wireframe->list(), &picture.contourMap->list(), m_wireframeMark, m_contourMapMark,
            m_caption, picture.colour ? &*picture.colour : nullptr, m_axes};
    }

    [[nodiscard]] render::ExplorerLayout figureLayout() const
    {
        return render::explorerLayout(
            size(), m_colourBar ? render::ColourBarPlace::BesideMap : render::ColourBarPlace::None);
    }
    [[nodiscard]] ExplorerFigure figureAt(QPoint pixel) const;
    // The plot point under a pixel of a figure, and the pixel of a plot point.
    [[nodiscard]] PlotPoint plotPointAt(ExplorerFigure figure, QPointF pixel) const;
    [[nodiscard]] QPoint pixelOf(ExplorerFigure figure, PlotPoint at) const;

signals:
    void dragStarted();
    // Pixels moved since the drag started.
    void dragged(QPoint offset);
    void dragEnded();
    void wheelTurned(int notches); // positive away from the user
    void hovered(kvx::ui::ExplorerFigure figure, kvx::PlotPoint at);
    void clicked(kvx::ui::ExplorerFigure figure, kvx::PlotPoint at);
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] QRect placeOf(ExplorerFigure figure) const;

    QImage m_wireframe;
    QImage m_contourMap;
    UserCoordinates m_coordinates{-1, -1, 1, 1};
    std::optional<PlotPoint> m_wireframeMark;
    std::optional<PlotPoint> m_contourMapMark;
    QStringList m_caption;
    std::optional<render::ColourBar> m_colourBar;
    std::optional<ExplorerAxes> m_axes;
    std::optional<QPoint> m_pressAt; // the left button went down here, on the wireframe
    bool m_dragging = false;
    int m_wheelEighths = 0; // wheel turn not yet a whole notch
};

} // namespace kvx::ui
