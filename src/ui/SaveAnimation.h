// The Explorer's "Save Animation…": asks where and how to save the frames,
// then writes them on a thread of its own while a progress dialog offers
// Cancel. A cancelled or failed save leaves no file and an older one whole.
#pragma once

#include "explorer/ExplorerColour.h"
#include "explorer/ExplorerRegion.h"
#include "explorer/StructureOutline.h"
#include "figures/FigureZoom.h"
#include "frames/FramePlan.h"
#include "overview/OverviewRequest.h"
#include "view3d/ProjectionOptions.h"

#include <QSize>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace kvx {
class FileChooser;
class StatusReporter;
} // namespace kvx

namespace kvx::ui {

struct AnimationAsk {
    OverviewRequest oneFrame; // the main window's fields, as the Explorer reads them
    FrameChoice frames;
    ProjectionOptions view; // the Explorer's, which may differ from the fields while turning
    std::uint64_t frameCount = 1;
    std::uint64_t first = 0; // offered first: the slider's frames
    std::uint64_t last = 0;
    int framesPerSecond = 12;
    QSize size{1280, 640}; // the window's picture, offered times the screen's device pixel ratio
    ColourChoice colour{}; // the Explorer's
    bool equalAspect = true; // the Explorer's: cells in the units' proportions
    // The Explorer's region (none: the whole grid) and zoom.
    std::optional<GridRegion> region;
    // The structure's outline on that region, traced once; none: no outline.
    std::shared_ptr<const StructureOutline> structure;
    FigureZoom wireframeZoom;
    FigureZoom contourMapZoom;
};

// "MP4 video (*.mp4)|*.mp4|WebM video (*.webm)|*.webm|Animated GIF (*.gif)|*.gif|"
[[nodiscard]] std::string animationFileFilter();

void saveAnimation(QWidget& parent, const AnimationAsk& ask, FileChooser& chooser, StatusReporter& status);

} // namespace kvx::ui
