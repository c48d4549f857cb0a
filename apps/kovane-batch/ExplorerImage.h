// The Explorer's picture written by the batch tool: of the run's form, or
// of each frame of a run over frames.
#pragma once

#include "BatchOptions.h"
#include "ProgressLine.h"

#include "app/FramePlan.h"
#include "app/WireframeAndMap.h"
#include "render/FigureImageFile.h"

namespace kvx {
class FormModel;
}

namespace kvx::batch {

// The format the name asks for; a name without an extension is a PNG image.
[[nodiscard]] render::ImageFormat explorerImageFormat(const std::string& path);

// The picture the Explorer saves of the form at the options' size and
// colour, written and printed; false after a message.
[[nodiscard]] bool writeExplorerImage(const BatchOptions& options, const FormModel& form);

// The picture of each frame, as the animation draws it (one square, the
// series' scale), named by the pattern and printed as it is written; the
// first failure stops. `view` is the run's. False after a message.
[[nodiscard]] bool writeExplorerFrames(
    const BatchOptions& options, FramePlan& plan, const FigureSettings& view, ProgressLine& progress);

} // namespace kvx::batch
