// The Explorer's picture written by the batch tool.
#include "ExplorerImage.h"

#include "app/ExplorerStill.h"
#include "render/ExplorerRenderer.h"

#include <QSize>
#include <QString>

#include <iostream>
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
    if (const auto error
        = render::saveDrawing(drawing, {path, explorerImageFormat(path), options.imageScale})) {
        return failure(*error);
    }
    return {};
}

} // namespace

render::ImageFormat explorerImageFormat(const std::string& path)
{
    return render::imageFormatOf(path).value_or(render::ImageFormat::Png);
}

bool writeExplorerImage(const BatchOptions& options, const FormModel& form)
{
    const Result<ExplorerStill> still = drawExplorerStill(form, options.colour);
    if (!still) {
        std::cerr << still.error() << '\n';
        return false;
    }
    const render::ExplorerScene scene = render::explorerScene(*still->drawn.picture, still->labels);
    if (const Result<void> saved = saveScene(scene, options, *options.explorerImage); !saved) {
        std::cerr << saved.error() << '\n';
        return false;
    }
    std::cout << *options.explorerImage << '\n';
    return true;
}

} // namespace kvx::batch
