// The Explorer's picture written by the batch tool.
#include "ExplorerImage.h"

#include "explorer/ExplorerStill.h"
#include "render/PictureDrawing.h"

#include <memory>
#include <string>

namespace kvx::batch {

// A path whose extension imageFormatOf does not recognize, such as "run", gets PNG rather than an
// error.
render::ImageFormat explorerImageFormat(const std::string& path)
{
    return render::imageFormatOf(path).value_or(render::ImageFormat::Png);
}

PictureRequest explorerPictureRequest(const BatchOptions& options, const FormModel& form)
{
    PictureRequest request;
    // The fields are built from the form here and shared with the request, so the picture reflects
    // the form as it stands at this call.
    request.fields = std::make_shared<ExplorerFields>(form);
    request.colour = options.colour;
    request.equalAspect = options.equalAspect;
    if (options.region) {
        // Only one region is ever added; an empty list is left when none is given.
        request.regions.push_back(*options.region);
    }
    if (options.structure) {
        request.structure = StructureChoice{*options.structure, options.structureLevels};
    }
    // The still has the animation's width and height, 1280 by 640 unless set otherwise.
    request.size = {options.animationWidth, options.animationHeight};
    return request;
}

Result<void> writeExplorerImage(const BatchOptions& options, const FormModel& form)
{
    const PictureRequest request = explorerPictureRequest(options, form);
    const Result<ExplorerStill> still = drawPicture(request);
    if (!still) {
        // A failed drawing returns before any file is opened, so nothing is written.
        return failure(still.error());
    }
    const render::ExplorerDrawing drawing(
        render::pictureScene(*still, request), render::pictureSize(request));
    const std::string& path = *options.explorerImage;
    return render::saveDrawing(drawing, {path, explorerImageFormat(path), options.imageScale});
}

} // namespace kvx::batch
