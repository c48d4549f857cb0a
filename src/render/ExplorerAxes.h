// The Explorer's axes on a picture: tick marks along the projected edges
// that app/ExplorerAxes chooses, round values as labels that neither
// overlap nor leave the figure's room, and the legends as titles.
#pragma once

#include "app/ExplorerAxes.h"
#include "model/FigureSurface.h"

#include <QRect>

#include <vector>

class QPainter;

namespace kvx::render {

// Window pixels left round each figure's square for its axes' labels.
inline constexpr int kAxisRoom = 30;

// Whether the axes' own lines are drawn, or only their ticks (the map's
// frame already runs along its edges).
enum class AxisLines { Drawn, Ticks };

// The axes of a figure shown in `place` in `coordinates`; nothing is
// written outside `place` widened by kAxisRoom, nor outside `picture`.
void paintFigureAxes(QPainter& painter, const QRect& place, const UserCoordinates& coordinates,
    const std::vector<AxisEdge>& edges, AxisLines lines, const QRect& picture);

} // namespace kvx::render
