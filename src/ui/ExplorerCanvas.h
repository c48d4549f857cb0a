// The Explorer's drawing area: shows the two figures of the last picture
// and turns what the mouse does into requests: drag to turn the view, the
// wheel to zoom a figure and Shift + wheel to scale the heights, the middle
// button (or Ctrl + left) to pan, the right button to box a region of the
// map, Shift + left on the map to draw a profile's line, hover to probe,
// click to pin.
#pragma once

#include "explorer/ExplorerPicture.h"
#include "figures/FigureZoom.h"
#include "model/FigureSurface.h"
#include "model/FigureTarget.h"
#include "render/ExplorerRenderer.h"
#include "render/MapColour.h"

#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace kvx::ui {

enum class ExplorerFigure { None, Wireframe, ContourMap };

class ExplorerCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ExplorerCanvas(QWidget* parent = nullptr);

    // The figures as rendered for the current size, in user coordinates,
    // each showing what its zoom shows.
    void showFigures(const QImage& wireframe, const QImage& contourMap, const UserCoordinates& coordinates,
        const FigureZoom& wireframeZoom = {}, const FigureZoom& contourMapZoom = {});
    void setMarks(std::optional<PlotPoint> wireframe, std::optional<PlotPoint> contourMap);
    // The structure's outline in both figures, two plot points a segment.
    void setStructureOutline(std::vector<PlotPoint> outline);
    // The colour bar beside the map; none: no bar, the map as wide as ever.
    void setColourBar(const std::optional<render::ColourBar>& bar);
    [[nodiscard]] const std::optional<render::ColourBar>& colourBar() const { return m_colourBar; }
    // The lines under the figures and the axes of both; none: neither.
    void setLabels(const ExplorerLabels& labels);
    void clearLabels();
    [[nodiscard]] const QStringList& caption() const { return m_caption; }
    // The box of a region being drawn on the map, its corners in plot coordinates.
    void setRegionBox(const std::optional<std::array<PlotPoint, 4>>& corners);
    [[nodiscard]] bool showsRegionBox() const { return m_regionBox.has_value(); }
    // The line of a profile on the map, its ends in plot coordinates.
    void setProfileLine(const std::optional<std::array<PlotPoint, 2>>& ends);
    [[nodiscard]] const std::optional<std::array<PlotPoint, 2>>& profileLine() const { return m_profileLine; }

    // How much of a figure is shown; the figures on screen follow at once,
    // moved and scaled, until they are rendered at it.
    [[nodiscard]] const FigureZoom& zoom(ExplorerFigure figure) const;
    void setZoom(ExplorerFigure figure, const FigureZoom& zoom);
    // The zoom the figure on screen was rendered at.
    [[nodiscard]] const FigureZoom& renderedZoom(ExplorerFigure figure) const
    {
        return figure == ExplorerFigure::ContourMap ? m_contourMapDrawn : m_wireframeDrawn;
    }
    // Both figures whole.
    void showWhole();

    // The labels of the picture on screen.
    [[nodiscard]] ExplorerLabels labels() const { return m_labels.value_or(ExplorerLabels{}); }
    // What a file of the picture shows: its lists, the marks and the zooms on screen.
    [[nodiscard]] render::ExplorerScene scene(const ExplorerPicture& picture) const
    {
        return render::explorerScene(picture, m_labels.value_or(ExplorerLabels{}),
            {m_wireframeMark, m_contourMapMark, m_wireframeZoom, m_contourMapZoom, m_structureOutline});
    }

    [[nodiscard]] render::ExplorerLayout figureLayout() const
    {
        return render::explorerLayout(
            size(), m_colourBar ? render::ColourBarPlace::BesideMap : render::ColourBarPlace::None);
    }
    [[nodiscard]] ExplorerFigure figureAt(QPoint pixel) const;
    // The plot point under a pixel of a figure, and the pixel of a plot
    // point, as the figure is shown.
    [[nodiscard]] PlotPoint plotPointAt(ExplorerFigure figure, QPointF pixel) const;
    [[nodiscard]] QPoint pixelOf(ExplorerFigure figure, PlotPoint at) const;

signals:
    void dragStarted();
    // Pixels moved since the drag started.
    void dragged(QPoint offset);
    void dragEnded();
    void wheelTurned(int notches); // Shift + wheel, positive away from the user
    // A figure was zoomed or panned by the mouse.
    void zoomChanged(kvx::ui::ExplorerFigure figure);
    // A box is being drawn on the map with the right button, and where it was let go.
    void regionDragged(kvx::PlotPoint from, kvx::PlotPoint to);
    void regionChosen(kvx::PlotPoint from, kvx::PlotPoint to);
    // A line is being drawn on the map with Shift + left, and where it was let go.
    void lineDragged(kvx::PlotPoint from, kvx::PlotPoint to);
    void lineChosen(kvx::PlotPoint from, kvx::PlotPoint to);
    // A right click on the map that drew no box.
    void contextMenuAsked(QPoint globalPosition);
    void hovered(kvx::ui::ExplorerFigure figure, kvx::PlotPoint at);
    void clicked(kvx::ui::ExplorerFigure figure, kvx::PlotPoint at);
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What a press with the mouse started.
    enum class Gesture { None, Turn, Pan, Box, Line };

    [[nodiscard]] QRect placeOf(ExplorerFigure figure) const;
    [[nodiscard]] UserCoordinates shownCoordinates(ExplorerFigure figure) const;
    void paintFigure(QPainter& painter, ExplorerFigure figure, const QImage& image, const FigureZoom& drawn);
    void paintRegionBox(QPainter& painter);
    void paintProfileLine(QPainter& painter);
    void pan(QPoint at);

    QImage m_wireframe;
    QImage m_contourMap;
    UserCoordinates m_coordinates{-1, -1, 1, 1};
    FigureZoom m_wireframeZoom; // shown
    FigureZoom m_contourMapZoom;
    FigureZoom m_wireframeDrawn; // of the images
    FigureZoom m_contourMapDrawn;
    std::optional<PlotPoint> m_wireframeMark;
    std::optional<PlotPoint> m_contourMapMark;
    std::vector<PlotPoint> m_structureOutline;
    std::optional<std::array<PlotPoint, 4>> m_regionBox;
    std::optional<std::array<PlotPoint, 2>> m_profileLine;
    std::optional<ExplorerLabels> m_labels;
    QStringList m_caption; // the labels' caption, as painted
    std::optional<render::ColourBar> m_colourBar;
    // A button went down here, on this figure, and what it does.
    std::optional<QPoint> m_pressAt;
    ExplorerFigure m_pressFigure = ExplorerFigure::None;
    Qt::MouseButton m_pressButton = Qt::NoButton;
    Gesture m_gesture = Gesture::None;
    bool m_dragging = false; // moved far enough to be a drag
    QPoint m_panFrom; // where the pan last moved the figure to
    int m_wheelEighths = 0; // Shift + wheel turn not yet a whole notch
};

} // namespace kvx::ui
