// The Explorer's picture of a request drawn without a window, whole, and
// the labels round any picture the drawer serves.
#pragma once

#include "explorer/AxisEdges.h"
#include "explorer/ExplorerColour.h"
#include "explorer/ExplorerDrawer.h"
#include "explorer/ExplorerLabels.h"
#include "explorer/PictureRequest.h"
#include "explorer/StructureOutline.h"
#include "text/Result.h"

#include <optional>
#include <string>
#include <vector>

namespace kvx {

// The lines under a picture the drawer served: explorerCaption, a frame's
// first line as every picture of a frame has it (frameCaptionLine).
[[nodiscard]] std::vector<std::string> explorerDrawingCaption(const ExplorerData& data,
    const ExplorerPicture& picture, const std::optional<ExplorerFramesShown>& frames);

// The labels of a picture the drawer served: explorerDrawingCaption, and the
// axes with a region's offset.
[[nodiscard]] ExplorerLabels explorerLabels(const ExplorerData& data, const ExplorerPicture& picture,
    const std::optional<ExplorerFramesShown>& frames);

struct ExplorerStill {
    ExplorerDrawing drawn; // its picture is full, never coarse
    ExplorerLabels labels;
    // The structure's outline on the ground plane of the picture's view,
    // two points a segment; empty without a structure.
    std::vector<ProjectedPoint> structureOutline;
};

// The outline of `choice` on the grid and region of `drawing`, the data of
// `fields`, projected through its picture's view; refused in one line
// when the structure cannot be read on that grid or outlined.
[[nodiscard]] Result<std::vector<ProjectedPoint>> pictureStructureOutline(
    const StructureChoice& choice, const ExplorerFields& fields, const ExplorerDrawing& drawing);

// The picture of the request, or why there is none (the Overview's refusal
// of the fields, a frame or region the data do not have): the data and
// their frames read as the Explorer reads them (a frame of a series in the
// series' square and scale), with the structure's outline when asked.
[[nodiscard]] Result<ExplorerStill> drawPicture(const PictureRequest& request);

} // namespace kvx
