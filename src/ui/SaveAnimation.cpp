// Saving the Explorer's frames as an animation.
#include "ui/SaveAnimation.h"

#include "animation/AnimationExport.h"
#include "commands/FileChooser.h"
#include "model/StatusReporter.h"
#include "ui/ProgressRun.h"
#include "video/AnimationWriter.h"

#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <memory>
#include <new>

namespace kvx::ui {

// Each description and its pattern are separated by "|", and the list ends with one too; the
// header quotes the same string, so the two change together.
std::string animationFileFilter()
{
    return "MP4 video (*.mp4)|*.mp4|WebM video (*.webm)|*.webm|Animated GIF (*.gif)|*.gif|";
}

namespace {

// The export on a thread of its own, behind a dialog that shows how far it is.
KindedResult<std::uint64_t> writeWithProgress(
    QWidget& parent, FramePlan& plan, const animation::AnimationOptions& options)
{
    // Starts as a cancellation, so if the task never stores a result, the save reports Cancelled
    // and not success.
    KindedResult<std::uint64_t> written = failure(FailureKind::Cancelled, "Cancelled");
    runWithProgress(parent, "animationProgress", "Save Animation",
        "Saving " + QFileInfo(QString::fromStdString(options.path)).fileName() + "…",
        [&](const ProgressTell& tell, const std::atomic<bool>& cancelled) {
            // Turns the exporter's stage and counts into the dialog's wording: during the Scale
            // stage, "done of count" reads as finding the scale; otherwise it reads as frames
            // written.
            const auto progress
                = [&tell](animation::AnimationStage stage, std::uint64_t done, std::uint64_t count) {
                      tell(done, count,
                          stage == animation::AnimationStage::Scale
                              ? QString("Finding the frames' scale: frame %1 of %2").arg(done).arg(count)
                              : QString("Frame %1 of %2").arg(done).arg(count));
                  };
            // Exceptions are caught inside the task and turned into results, so none travels back
            // through runWithProgress; running out of memory gets advice to shrink the job.
            try {
                written = animation::exportAnimation(plan, options, progress, &cancelled);
            } catch (const std::bad_alloc&) {
                // The writer, gone with the stack, took its temporary file along.
                written = failure(FailureKind::Failed,
                    "Not enough memory to save " + options.path + "; try a smaller size or grid");
            } catch (const std::exception& error) {
                written = failure(FailureKind::Failed, "Cannot save " + options.path + ": " + error.what());
            }
        });
    return written;
}

} // namespace

void saveAnimation(QWidget& parent, const AnimationAsk& ask, FileChooser& chooser, StatusReporter& status)
{
    AnimationRequest request;
    request.file = {animationFileFilter(), 1, "Save Animation", "Explorer"};
    // In device pixels: at 200 % the frames are as sharp as the screen's picture.
    const double ratio = parent.devicePixelRatioF();
    // lround rounds to the nearest pixel instead of truncating: a width of 1001 at a ratio of 1.25
    // gives 1251.25, offered as 1251.
    request.width = static_cast<int>(std::lround(ask.size.width() * ratio));
    request.height = static_cast<int>(std::lround(ask.size.height() * ratio));
    request.framesPerSecond = ask.framesPerSecond;
    request.frameCount = ask.frameCount;
    request.first = ask.first;
    request.last = ask.last;
    const std::optional<AnimationChoice> choice = chooser.chooseAnimation(request);
    if (!choice) {
        return;
    }
    // The extension is checked before a frame plan is built, so an unknown type is reported
    // without that work.
    if (const Result<VideoFormat> format = videoFormatOf(choice->path); !format) {
        status.showStatus("Cannot save " + choice->path + ": " + format.error());
        return;
    }
    // The plan stays owned here and is passed by reference, so it lives until the export has
    // returned.
    Result<std::unique_ptr<FramePlan>> plan = framePlan(ask.oneFrame, ask.frames);
    if (!plan) {
        status.showStatus(plan.error());
        return;
    }
    animation::AnimationOptions options;
    options.path = choice->path;
    options.size = QSize(choice->width, choice->height);
    options.framesPerSecond = choice->framesPerSecond;
    options.first = choice->first;
    // A range chosen backwards collapses to its first frame: first 10 and last 4 give 10 to 10,
    // one frame.
    options.last = std::max(choice->first, choice->last);
    options.view = ask.oneFrame.view;
    // Only the viewing part comes from the Explorer; the rest of the view stays as the main
    // window's request gives it.
    options.view.viewing = ask.view;
    options.colour = ask.colour;
    options.equalAspect = ask.equalAspect;
    options.region = ask.region;
    options.structure = ask.structure;
    options.wireframeZoom = ask.wireframeZoom;
    options.contourMapZoom = ask.contourMapZoom;
    const KindedResult<std::uint64_t> written = writeWithProgress(parent, **plan, options);
    if (!written) {
        // A cancellation gets fixed words because its own message may be only "Cancelled"; any
        // other failure already names the file and the reason.
        status.showStatus(written.error().kind == FailureKind::Cancelled
                ? "Save Animation cancelled: no file written"
                : written.error().message);
        return;
    }
    // The frame count shown is the one the export returned.
    status.showStatus("Saved animation " + choice->path + " (" + std::to_string(*written) + " frames)");
}

} // namespace kvx::ui
