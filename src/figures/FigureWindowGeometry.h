// The figure windows' captions, places, surfaces, frames and labels, in
// twips, for the windows on screen and the images of the batch tool alike.
#pragma once

#include "model/FigureWindows.h"

#include <vector>

namespace kvx {

inline constexpr int kTwipsPerPixel = 15;

struct TwipRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct FigureLabelGeometry {
    const char* name;
    TwipRect twips;
    const char* text; // static caption; empty for the value labels
    double points; // font size
};

struct FigureWindowGeometry {
    const char* objectName;
    const char* caption;
    TwipRect client; // client area on the screen
    std::vector<TwipRect> surfaces;
    std::vector<TwipRect> frames; // outlines around the surfaces
    double defaultExtent; // default coordinates (−e, −e)–(e, e) on every surface
    std::vector<FigureLabelGeometry> labels;
};

[[nodiscard]] const FigureWindowGeometry& figureWindowGeometry(FigureWindow window);

} // namespace kvx
