// The Explorer's axes on a picture: tick marks along the projected edges
// that app/ExplorerAxes chooses, round values as labels that neither
// overlap nor leave the figure's room, and the legends as titles.
#pragma once

#include "app/ExplorerAxes.h"
#include "model/FigureSurface.h"

#include <QLineF>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

namespace kvx::render {

// Window pixels left round each figure's square for its axes' labels.
inline constexpr int kAxisRoom = 30;

// Whether the axes' own lines are drawn, or only their ticks (the map's
// frame already runs along its edges).
enum class AxisLines { Drawn, Ticks };

// A label or title and the box it is written in.
struct AxisText {
    QRectF box;
    QString text;
};

// What the axes of a figure draw, in window pixels.
struct FigureAxesDrawing {
    std::vector<QLineF> lines; // the axes' own lines, then the ticks
    std::vector<AxisText> texts; // none overlapping another
};

// The axes of a figure shown in `place` in `coordinates`: every text lies
// inside `place` widened by kAxisRoom and inside `picture`; a label that
// would not, or would cover another, is left out.
[[nodiscard]] FigureAxesDrawing layOutFigureAxes(const QRect& place, const UserCoordinates& coordinates,
    const std::vector<AxisEdge>& edges, AxisLines lines, const QRect& picture);

// Draws them in black.
void paintFigureAxes(QPainter& painter, const FigureAxesDrawing& axes);

} // namespace kvx::render
