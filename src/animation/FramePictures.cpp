// A run over frames with the Explorer's pictures.
#include "animation/FramePictures.h"

#include "render/FigureImageFile.h"

namespace kvx::animation {
namespace {

// Each frame's picture drawn as the animation draws it (one square, the
// series' scale), saved by the name the steps give and told.
Result<void> saveFramePictures(
    const FramePlan& plan, const SampledRange& range, const FrameImages& images, FramePictureSteps& steps)
{
    AnimationOptions drawing;
    drawing.size = images.size;
    drawing.view = images.view;
    drawing.colour = images.colour;
    drawing.region = images.region;
    drawing.equalAspect = images.equalAspect;
    std::optional<UserCoordinates> coordinates;
    steps.framesStart();
    for (std::uint64_t k = 0; k < plan.size(); ++k) {
        const std::string path = steps.imagePath(plan.info(k).number);
        const Result<void> saved = useAnimationFrame(
            plan, k, drawing, range, coordinates, [&](const render::ExplorerScene& scene) {
                const render::ExplorerDrawing drawn(scene, images.size);
                // A name without an extension is a PNG image.
                const render::ImageFormat format
                    = render::imageFormatOf(path).value_or(render::ImageFormat::Png);
                return render::saveDrawing(drawn, {path, format, images.scale});
            });
        if (!saved) {
            return saved;
        }
        steps.written(path);
        steps.framesDone(k + 1, plan.size());
    }
    return {};
}

} // namespace

Result<void> runFramePictures(FramePlan& plan, const FramePictures& ask, FramePictureSteps& steps)
{
    // The Explorer's square needs the frames' range, which the scale's pass
    // finds as well; without either no pass.
    const bool pictures = ask.images || ask.animation;
    const auto scanned = [&steps](std::size_t done, std::size_t count) { steps.scanned(done, count); };
    const Result<SampledRange> range = pictures ? plan.findRange(scanned) : Result<SampledRange>();
    if (!range) {
        return failure(range.error());
    }
    if (!pictures) {
        if (Result<void> scale = plan.findScale(scanned); !scale) {
            return scale;
        }
    }
    if (ask.overviews.overview || ask.overviews.profile) {
        steps.framesStart();
        if (Result<void> run = runFrameOverviews(plan, ask.overviews, steps); !run) {
            return run;
        }
    }
    if (ask.images) {
        if (Result<void> saved = saveFramePictures(plan, *range, *ask.images, steps); !saved) {
            return saved;
        }
    }
    if (!ask.animation) {
        return {};
    }
    steps.framesStart();
    const KindedResult<std::uint64_t> written = writeAnimation(plan, *ask.animation, *ask.writer,
        [&steps](AnimationStage stage, std::uint64_t done, std::uint64_t count) {
            if (stage == AnimationStage::Frames) {
                steps.framesDone(done, count);
            }
        });
    if (!written) {
        return failure(written.error().message);
    }
    steps.written(ask.animation->path);
    return {};
}

} // namespace kvx::animation
