// The Explorer's picture written by the batch tool.
#include "ExplorerImage.h"

#include "explorer/ExplorerStill.h"
#include "render/ExplorerRenderer.h"

#include <QSize>

#include <string>

namespace kvx::batch {
namespace {

QSize pictureSize(const BatchOptions& options)
{
    return {options.animationWidth, options.animationHeight};
}

// Writes the scene; a message in one line when it cannot.
Result<void> saveScene(
    const render::ExplorerScene& scene, const BatchOptions& options, const std::string& path)
{
    const render::ExplorerDrawing drawing(scene, pictureSize(options));
    return render::saveDrawing(drawing, {path, explorerImageFormat(path), options.imageScale});
}

} // namespace

render::ImageFormat explorerImageFormat(const std::string& path)
{
    return render::imageFormatOf(path).value_or(render::ImageFormat::Png);
}

Result<void> writeExplorerImage(const BatchOptions& options, const FormModel& form)
{
    const Result<ExplorerStill> still = drawExplorerStill(form, options.colour);
    if (!still) {
        return failure(still.error());
    }
    return saveScene(
        render::explorerScene(*still->drawn.picture, still->labels), options, *options.explorerImage);
}

} // namespace kvx::batch
