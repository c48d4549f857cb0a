// The figure windows' captions, places, surfaces, frames and labels, in twips.
#pragma once

#include "figures/FigureWindows.h"

#include <QRect>
#include <QString>

#include <vector>

namespace kvx::ui {

struct FigureLabelSpec {
    const char* name;
    QRect twips;
    const char* text; // static caption; empty for the value labels
    double points; // font size
};

struct FigureWindowSpec {
    const char* objectName;
    const char* caption;
    QRect twips; // client area on the screen
    std::vector<QRect> surfaces;
    std::vector<QRect> frames;
    double defaultExtent; // default coordinates (−e, −e)–(e, e) on every surface
    std::vector<FigureLabelSpec> labels;
};

[[nodiscard]] const FigureWindowSpec& figureWindowSpec(FigureWindow window);

} // namespace kvx::ui
