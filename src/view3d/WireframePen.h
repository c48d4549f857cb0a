// Where wireframe segments go: the figure's surface and its sink.
#pragma once

#include "model/FigureTarget.h"
#include "view3d/GridProjection.h"

namespace kvx {

class WireframePen {
public:
    explicit WireframePen(const FigureTarget& target)
        : m_target(target)
    {
    }

    [[nodiscard]] bool draws() const { return m_target.surface != nullptr; }

    // Draws the segment from a to b, given in view coordinates (v pointing
    // up), in blue (or the colour set), and hands it to the target's sink.
    void segment(ProjectedPoint a, ProjectedPoint b);
    // The colour of the segments drawn next.
    void setColour(Rgb colour) { m_colour = colour; }

private:
    const FigureTarget& m_target;
    Rgb m_colour = kBlue;
};

} // namespace kvx
