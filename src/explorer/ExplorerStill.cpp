// The Explorer's picture of a form drawn without a window.
#include "explorer/ExplorerStill.h"

#include "explorer/ExplorerPicture.h"
#include "explorer/ExplorerRegion.h"
#include "frames/FramePlan.h"

#include <memory>
#include <utility>

namespace kvx {

std::vector<std::string> explorerDrawingCaption(const ExplorerData& data, const ExplorerPicture& picture,
    const std::optional<ExplorerFramesShown>& frames)
{
    std::vector<std::string> caption = explorerCaption(data, picture);
    // A frame is captioned as a saved animation or the batch tool captions it.
    if (frames && !caption.empty()) {
        const ExplorerFrameSource& source = frames->sources[frames->selection.source];
        if (source.kind != FrameSourceKind::Still) {
            caption.front()
                = frameCaptionLine(caption.front(), frames->info, frames->selection.index, source.count);
        }
    }
    return caption;
}

ExplorerLabels explorerLabels(const ExplorerData& data, const ExplorerPicture& picture,
    const std::optional<ExplorerFramesShown>& frames)
{
    return {explorerDrawingCaption(data, picture, frames), explorerAxes(data, picture, regionOffset(data))};
}

Result<ExplorerStill> drawExplorerStill(const FormModel& form, const ColourChoice& colour)
{
    ExplorerDrawer drawer;
    ExplorerJob job;
    job.fields = std::make_shared<ExplorerFields>(form);
    job.colour = colour;
    ExplorerDrawn drawn = drawer.serve(job);
    if (!drawn) {
        return failure(std::move(drawn.error()));
    }
    ExplorerStill still;
    still.labels = explorerLabels(*drawn->data, *drawn->picture, drawn->frames);
    still.drawn = std::move(*drawn);
    return still;
}

} // namespace kvx
