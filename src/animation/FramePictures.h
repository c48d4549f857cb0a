// A run over frames with the Explorer's pictures, as the batch tool makes
// it: the pass over the frames for their scale (or their range, which the
// Explorer's one square needs), each frame's Overview, each frame's
// picture saved as an image, then the animation; the first failure stops
// the run.
#pragma once

#include "animation/AnimationExport.h"
#include "explorer/ExplorerColour.h"
#include "frames/FramePlan.h"
#include "frames/FrameRun.h"
#include "text/Result.h"

#include <QSize>

#include <cstdint>
#include <optional>
#include <string>

namespace kvx {
class AnimationWriter;
}

namespace kvx::animation {

// The Explorer's picture of each frame saved as an image.
struct FrameImages {
    QSize size{1280, 640};
    FigureSettings view; // the run's
    ColourChoice colour;
    int scale = 1; // images of pixels this many times the picture's size
    std::optional<GridRegion> region; // of each frame's grid; none: all of it
    bool equalAspect = true; // the cells in the units' proportions, or square
};

struct FramePictures {
    FrameOverviews overviews;
    std::optional<FrameImages> images;
    // The animation, into a writer its caller opened before the run, so
    // that a target that cannot be written is refused before any work.
    std::optional<AnimationOptions> animation;
    AnimationWriter* writer = nullptr;
};

// What a front end does and shows as the frames run, beyond each frame's
// Overview.
class FramePictureSteps : public FrameSteps {
public:
    // `done` of `count` frames read in the pass.
    virtual void scanned(std::uint64_t done, std::uint64_t count) = 0;
    // A run over the frames begins: its Overviews, its images, its animation.
    virtual void framesStart() = 0;
    // The image file of the Explorer's picture of the frame numbered `number`.
    [[nodiscard]] virtual std::string imagePath(std::uint64_t number) = 0;
};

// The run: the pass, then each frame's Overview where `ask` wants it or a
// profile, then the pictures, then the animation, its file told last.
[[nodiscard]] Result<void> runFramePictures(
    FramePlan& plan, const FramePictures& ask, FramePictureSteps& steps);

} // namespace kvx::animation
