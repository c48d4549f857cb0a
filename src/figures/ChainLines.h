// A display list's lines joined into as few polylines as possible, for
// vector files: one element per run of connected lines of one colour.
#pragma once

#include "figures/DisplayList.h"

#include <vector>

namespace kvx {

struct DisplayChain {
    Rgb colour;
    const UserCoordinates* coordinates = nullptr;
    std::vector<DisplayPoint> points; // two or more
};

// Lines of one colour (and coordinate system) that meet end to end are
// joined wherever they were drawn, not only one after the other: contour
// maps are traced cell by cell, so a contour line arrives in pieces among
// those of other levels. The chains come grouped by colour, the colours in
// the order they first appear. That order stands for the order of drawing:
// lines of different colours on one surface are contours of different
// levels, a frame they end on, or figures drawn one after the other, and
// they meet at most at their ends, so the vectors show what the window does.
[[nodiscard]] std::vector<DisplayChain> chainLines(const DisplayList& list);

} // namespace kvx
