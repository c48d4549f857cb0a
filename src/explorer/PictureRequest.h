// An Explorer picture as a value: everything that decides what it shows,
// built from the main window's fields and the Explorer's choices, or from
// the batch tool's options, and drawn by one function (drawPicture).
#pragma once

#include "explorer/ExplorerColour.h"
#include "explorer/ExplorerDrawer.h"
#include "explorer/ExplorerFrames.h"
#include "explorer/ExplorerRegion.h"
#include "explorer/StructureOutline.h"
#include "figures/FigureZoom.h"
#include "grid/GridPoint.h"
#include "view3d/ProjectionOptions.h"

#include <memory>
#include <optional>
#include <vector>

namespace kvx {

// In window pixels; an image may be drawn at a multiple of them.
struct PictureSize {
    int width = 1280;
    int height = 640;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

struct PictureRequest {
    // The data (input, crop, sampling), the quantity and its transformation,
    // the view, the axes' units and the legends: the main window's fields.
    std::shared_ptr<ExplorerFields> fields;
    // The Explorer's own view, in place of that of the fields.
    std::optional<ProjectionOptions> view;
    // The frame shown; none: the one the input text shows.
    std::optional<FrameAsk> frame;
    // The map, its colours and the limits of the colours and heights
    // (colour.limits), which clip the picture in lines too.
    ColourChoice colour;
    // The cells in the proportions of Scale X and Scale Y, or square.
    bool equalAspect = true;
    // Each within the one before, numbered as the whole grid; the last is shown.
    std::vector<GridRegion> regions;
    // The pinned point, numbered as the whole grid, marked in both figures.
    std::optional<GridPoint> pin;
    // The structure outlined on the map and the wireframe's ground plane,
    // the same for every frame; none: no outline.
    std::optional<StructureChoice> structure;
    FigureZoom wireframeZoom;
    FigureZoom contourMapZoom;
    PictureSize size;
};

} // namespace kvx
