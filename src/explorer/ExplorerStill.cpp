// The Explorer's picture of a form drawn without a window.
#include "explorer/ExplorerStill.h"

#include "explorer/ExplorerPicture.h"
#include "explorer/ExplorerRegion.h"
#include "explorer/PictureStructure.h"
#include "frames/FramePlan.h"

#include <memory>
#include <string>
#include <utility>

namespace kvx {

// Starts from explorerCaption and changes at most its first line; with no frames, or an empty
// caption, the caption is returned as explorerCaption made it.
std::vector<std::string> explorerDrawingCaption(const ExplorerData& data, const ExplorerPicture& picture,
    const std::optional<ExplorerFramesShown>& frames)
{
    std::vector<std::string> caption = explorerCaption(data, picture);
    // A frame is captioned as a saved animation or the batch tool captions it.
    if (frames && !caption.empty()) {
        // The source is the one the selection names, picked by its index into the shown sources.
        const ExplorerFrameSource& source = frames->sources[frames->selection.source];
        // A still source leaves the caption unchanged; any other kind gets a frame line.
        if (source.kind != FrameSourceKind::Still) {
            // Only the first line is rewritten, from the frame information, the selected frame's
            // index and the source's frame count; the other lines stay.
            caption.front()
                = frameCaptionLine(caption.front(), frames->info, frames->selection.index, source.count);
        }
    }
    return caption;
}

ExplorerLabels explorerLabels(const ExplorerData& data, const ExplorerPicture& picture,
    const std::optional<ExplorerFramesShown>& frames)
{
    // The axes are given regionOffset(data), so a cut region's axes carry its offset within the
    // whole grid.
    return {explorerDrawingCaption(data, picture, frames), explorerAxes(data, picture, regionOffset(data))};
}

Result<std::vector<ProjectedPoint>> pictureStructureOutline(
    const StructureChoice& choice, const ExplorerFields& fields, const ExplorerDrawing& drawing)
{
    // The outline is traced on the form of `fields` within the drawing's region; a tracing failure
    // is passed on unchanged, before any projection.
    const Result<StructureOutline> outline = traceStructureOn(choice, fields.form, drawing.region);
    if (!outline) {
        return failure(outline.error());
    }
    return projectStructureOutline(*outline, drawing.picture->view);
}

Result<ExplorerStill> drawPicture(const PictureRequest& request)
{
    // One drawer serves both jobs, so the cut below can refer to the generation of the first
    // drawing.
    ExplorerDrawer drawer;
    ExplorerJob job;
    job.fields = request.fields;
    job.view = request.view;
    job.frame = request.frame;
    job.colour = request.colour;
    job.equalAspect = request.equalAspect;
    ExplorerDrawn drawn = drawer.serve(job);
    // Only the last region of the request is cut; earlier ones have no effect here.
    if (drawn && !request.regions.empty()) {
        // A region holds for the data of the picture before it.
        const GridRegion& region = request.regions.back();
        ExplorerJob cut;
        // The cut job carries only the region and the generation of the data just drawn, so the
        // region applies to that data.
        cut.region = ExplorerRegionAsk{region, drawn->generation};
        drawn = drawer.serve(cut);
        // A drawing whose region differs from the one asked is refused, the message giving the
        // asked bounds and the grid's point counts.
        if (drawn && drawn->region != region) {
            const ValueGrid& grid = drawn->data->grid;
            return failure("The region i " + std::to_string(region.firstI) + ":"
                + std::to_string(region.lastI) + ", j " + std::to_string(region.firstJ) + ":"
                + std::to_string(region.lastJ) + " is not within the grid's " + std::to_string(grid.CountX)
                + " x " + std::to_string(grid.CountY) + " points");
        }
    }
    // Reached with a failure of either the first drawing or the cut.
    if (!drawn) {
        return failure(std::move(drawn.error()));
    }
    // A frame was asked, but a different index is the one selected: the input is taken not to have
    // that frame.
    if (request.frame && drawn->frames && drawn->frames->selection.index != request.frame->index) {
        return failure("The input has no frame " + std::to_string(request.frame->index));
    }
    ExplorerStill still;
    // A structure that cannot be outlined refuses the whole picture, not just its outline.
    if (request.structure) {
        Result<std::vector<ProjectedPoint>> outline
            = pictureStructureOutline(*request.structure, *request.fields, *drawn);
        if (!outline) {
            return failure(std::move(outline.error()));
        }
        still.structureOutline = std::move(*outline);
    }
    // The labels read from *drawn, so they are made before it is moved into the still.
    still.labels = explorerLabels(*drawn->data, *drawn->picture, drawn->frames);
    still.drawn = std::move(*drawn);
    return still;
}

} // namespace kvx
