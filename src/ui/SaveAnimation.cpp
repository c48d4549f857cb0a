// Saving the Explorer's frames as an animation.
#include "ui/SaveAnimation.h"

#include "animation/AnimationExport.h"
#include "commands/FileChooser.h"
#include "model/StatusReporter.h"
#include "video/AnimationWriter.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QMetaObject>
#include <QProgressDialog>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <memory>
#include <new>
#include <thread>

namespace kvx::ui {

std::string animationFileFilter()
{
    return "MP4 video (*.mp4)|*.mp4|WebM video (*.webm)|*.webm|Animated GIF (*.gif)|*.gif|";
}

namespace {

// The export on a thread of its own, and the dialog that shows how far it is.
KindedResult<std::uint64_t> writeWithProgress(
    QWidget& parent, FramePlan& plan, const animation::AnimationOptions& options)
{
    QProgressDialog dialog("Saving " + QFileInfo(QString::fromStdString(options.path)).fileName() + "…",
        "Cancel", 0, 0, &parent);
    dialog.setObjectName("animationProgress");
    dialog.setWindowTitle("Save Animation");
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    std::atomic<bool> cancelled{false};
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&cancelled] { cancelled = true; });
    QEventLoop loop;
    KindedResult<std::uint64_t> written = failure(FailureKind::Cancelled, "Cancelled");
    // Posted to the dialog's thread in order: the last post ends the loop,
    // and the thread is joined before the dialog goes.
    const auto progress
        = [&dialog](animation::AnimationStage stage, std::uint64_t done, std::uint64_t count) {
              QMetaObject::invokeMethod(
                  &dialog,
                  [&dialog, stage, done, count] {
                      dialog.setMaximum(static_cast<int>(count));
                      dialog.setValue(static_cast<int>(done));
                      dialog.setLabelText(stage == animation::AnimationStage::Scale
                              ? QString("Finding the frames' scale: frame %1 of %2").arg(done).arg(count)
                              : QString("Frame %1 of %2").arg(done).arg(count));
                  },
                  Qt::QueuedConnection);
          };
    std::thread worker([&] {
        KindedResult<std::uint64_t> result = failure(FailureKind::Cancelled, "Cancelled");
        try {
            result = animation::exportAnimation(plan, options, progress, &cancelled);
        } catch (const std::bad_alloc&) {
            // The writer, gone with the stack, took its temporary file along.
            result = failure(FailureKind::Failed,
                "Not enough memory to save " + options.path + "; try a smaller size or grid");
        } catch (const std::exception& error) {
            result = failure(FailureKind::Failed, "Cannot save " + options.path + ": " + error.what());
        }
        QMetaObject::invokeMethod(
            &loop,
            [&written, &loop, result = std::move(result)]() mutable {
                written = std::move(result);
                loop.quit();
            },
            Qt::QueuedConnection);
    });
    dialog.show();
    loop.exec();
    worker.join();
    return written;
}

} // namespace

void saveAnimation(QWidget& parent, const AnimationAsk& ask, FileChooser& chooser, StatusReporter& status)
{
    AnimationRequest request;
    request.file = {animationFileFilter(), 1, "Save Animation", "Explorer"};
    // In device pixels: at 200 % the frames are as sharp as the screen's picture.
    const double ratio = parent.devicePixelRatioF();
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
    if (const Result<VideoFormat> format = videoFormatOf(choice->path); !format) {
        status.showStatus("Cannot save " + choice->path + ": " + format.error());
        return;
    }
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
    options.last = std::max(choice->first, choice->last);
    options.view = ask.oneFrame.view;
    options.view.viewing = ask.view;
    options.colour = ask.colour;
    options.region = ask.region;
    options.wireframeZoom = ask.wireframeZoom;
    options.contourMapZoom = ask.contourMapZoom;
    const KindedResult<std::uint64_t> written = writeWithProgress(parent, **plan, options);
    if (!written) {
        status.showStatus(written.error().kind == FailureKind::Cancelled
                ? "Save Animation cancelled: no file written"
                : written.error().message);
        return;
    }
    status.showStatus("Saved animation " + choice->path + " (" + std::to_string(*written) + " frames)");
}

} // namespace kvx::ui
