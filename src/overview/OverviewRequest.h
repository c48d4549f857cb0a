// One Overview asked for: everything a run reads, taken from the window once
// as the command starts, so that the run itself reads nothing else.
#pragma once

#include "model/FigureWindows.h"
#include "overview/FigureTargets.h"
#include "overview/GridLoading.h"
#include "overview/WireframeAndMap.h"

#include <string>

namespace kvx {

enum class OverviewMode {
    OverviewWithOutput, // the window's "Overview" button: writes with "Write" checked
    OverviewDrawOnly, // the menu item and the toolbar button: never writes
};

struct OverviewRequest {
    OverviewMode mode = OverviewMode::OverviewDrawOnly;
    GridRequest data; // the file, what to read of it and how to prepare it
    FigureSettings view; // every figure's view before its own factor
    Layout layout = Layout::None;
    bool writes = false; // the button with "Write" checked
    std::string outputStem; // the Output File Name; each file adds its extension
    std::string inputText; // the Input File Name as typed, for the labels
    // The plotter parameter files' legends: as last saved or opened.
    std::string legendX;
    std::string legendY;
    // The plain contour view's plot data file's legends, in narrow form.
    std::string plotLegendX;
    std::string plotLegendY;
};

} // namespace kvx
