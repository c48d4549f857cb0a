// The Explorer's picture of a form drawn without a window: what the
// Explorer shows when it opens on the form, whole, with the colour chosen.
#pragma once

#include "explorer/AxisEdges.h"
#include "explorer/ExplorerColour.h"
#include "explorer/ExplorerDrawer.h"
#include "explorer/ExplorerLabels.h"
#include "text/Result.h"

#include <optional>
#include <string>
#include <vector>

namespace kvx {

class FormModel;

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
};

// The picture of the form's fields, or the Overview's refusal of them: the
// data and their frames read as the Explorer reads them (a frame of a
// series in the series' square and scale), in the view of the fields.
[[nodiscard]] Result<ExplorerStill> drawExplorerStill(const FormModel& form, const ColourChoice& colour);

} // namespace kvx
