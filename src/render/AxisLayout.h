// The Explorer's axes on a picture: tick marks along the projected edges
// that app/ExplorerAxes chooses, round values as labels that neither
// overlap nor leave the figure's room, and the legends as titles.
#pragma once

#include "explorer/AxisEdges.h"
#include "model/FigureSurface.h"

#include <QLineF>
#include <QRect>
#include <QString>

#include <cstddef>
#include <vector>

class QPainter;

namespace kvx::render {

// Window pixels left round each figure's square for its axes' labels.
inline constexpr int kAxisRoom = 30;
// The least gap between two tick labels, of one axis or of two: closer,
// "-2" and "-3" at a corner read as "-2-3".
inline constexpr double kLabelSpacing = 6;
// The least gap between a title and any other text.
inline constexpr double kTitleSpacing = 2;

// Whether the axes' own lines are drawn, or only their ticks (the map's
// frame already runs along its edges).
enum class AxisLines { Drawn, Ticks };

// A label or title and the box it is written in.
struct AxisText {
    QRectF box;
    QString text;
    std::size_t axis = 0; // the edge's place in the figure's list
    bool title = false;
};

// What the axes of a figure draw, in window pixels.
struct FigureAxesDrawing {
    std::vector<QLineF> lines; // the axes' own lines, then the ticks
    std::vector<AxisText> texts; // none overlapping another
};

// Where the texts of a figure shown in `place` may go: `place` widened by
// kAxisRoom, inside `picture`. A text lies wholly inside the square or
// wholly outside its frame (the pixels just round it), never across it.
[[nodiscard]] QRectF axisTextRoom(const QRect& place, const QRect& picture);
[[nodiscard]] bool crossesFrame(const QRectF& box, const QRect& place);

// The axes of a figure shown in `place` in `coordinates`, the texts
// measured as they are drawn at `scale` device pixels per window pixel:
// a text is kept only if it lies inside axisTextRoom, keeps off the frame
// and keeps its spacing from every text placed before it.
[[nodiscard]] FigureAxesDrawing layOutFigureAxes(const QRect& place, const UserCoordinates& coordinates,
    const std::vector<AxisEdge>& edges, AxisLines lines, const QRect& picture, double scale = 1.0);

// Draws them in black.
void paintFigureAxes(QPainter& painter, const FigureAxesDrawing& axes);

} // namespace kvx::render
