// The Explorer's picture of a form drawn without a window.
#include "app/ExplorerStill.h"

#include "app/ExplorerPicture.h"
#include "app/ExplorerRegion.h"

#include <memory>
#include <utility>

namespace kvx {

// Starts from the Explorer's own caption and changes only its first line, and only when frames are
// shown and the selected source is a phase source; an empty caption comes back empty, with no
// label added.
std::vector<std::string> explorerDrawingCaption(const ExplorerData& data, const ExplorerPicture& picture,
    const std::optional<ExplorerFramesShown>& frames)
{
    std::vector<std::string> caption = explorerCaption(data, picture);
    if (frames && !caption.empty()
        && frames->sources[frames->selection.source].kind == FrameSourceKind::Phase) {
        // The input text is the same for every phase.
        caption.front() += "   " + frames->info.label;
    }
    return caption;
}

// A new drawer holds no data key, so serving this one job always loads the form's grid; any
// refusal or load failure is passed on unchanged.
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
    still.caption = explorerDrawingCaption(*drawn->data, *drawn->picture, drawn->frames);
    still.axes = explorerAxes(*drawn->data, *drawn->picture, regionOffset(*drawn->data));
    still.drawn = std::move(*drawn);
    return still;
}

} // namespace kvx
