// Where one figure is drawn: a surface, where on it, and the sink that also
// takes its segments. The Overview decides these per figure; the drawing
// code only follows them.
#pragma once

#include "model/FigureSurface.h"
#include "model/SegmentSink.h"

namespace kvx {

// A place in plot coordinates, q pointing up.
struct PlotPoint {
    double p = 0.0;
    double q = 0.0;
};

struct FigureTarget {
    FigureSurface* surface = nullptr; // none: the figure is not drawn
    // The one-figure layout draws its two figures at half size, one shifted
    // up and one down by halfShift (plot units, after halving).
    bool halfSize = false;
    double halfShift = 0.0;
    SegmentSink* sink = nullptr; // none: the segments are only drawn

    // Where a point of the view (u across, v up) lands in plot coordinates.
    [[nodiscard]] PlotPoint place(double u, double v) const
    {
        if (halfSize) {
            return {u / 2, v / 2 + halfShift};
        }
        return {u, v};
    }

    // Draws the segment at (p, −q), the surface's y axis pointing down.
    void draw(PlotPoint a, PlotPoint b, Rgb colour) const
    {
        surface->DrawLine(static_cast<float>(a.p), static_cast<float>(-a.q), static_cast<float>(b.p),
            static_cast<float>(-b.q), colour);
    }
};

} // namespace kvx
