// A saved animation: the Explorer's picture of each frame of a run, with the
// frame's label in its caption, rendered and handed to an animation writer
// one frame at a time. No widgets: a worker thread may run it.
#pragma once

#include "explorer/ExplorerColour.h"
#include "explorer/ExplorerRegion.h"
#include "explorer/StructureOutline.h"
#include "figures/FigureZoom.h"
#include "frames/FramePlan.h"
#include "overview/WireframeAndMap.h"
#include "render/ExplorerRenderer.h"
#include "text/Result.h"
#include "video/AnimationWriter.h"

#include <QSize>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace kvx::animation {

struct AnimationOptions {
    std::string path; // .mp4, .webm or .gif
    QSize size{1280, 640}; // pixels of every frame
    int framesPerSecond = 12;
    // The frames written, by their place in the plan: first, first + step,
    // … up to last (included; none: the plan's last).
    std::uint64_t first = 0;
    std::optional<std::uint64_t> last;
    std::uint64_t step = 1;
    FigureSettings view; // angles, height factor, hidden lines, contour spacing, units
    bool equalAspect = true; // the cells in the units' proportions, or square
    ColourChoice colour{}; // the map's colour and the coloured wireframe, in the series' scale
    // What the Explorer shows: a region of each frame's grid (none: all of
    // it) and how much of each figure.
    std::optional<GridRegion> region;
    FigureZoom wireframeZoom;
    FigureZoom contourMapZoom;
    // The structure's outline on each frame's grid (its region's), traced
    // once for all frames; none: no outline.
    std::shared_ptr<const StructureOutline> structure;
};

// What is being done: the pass that finds the frames' range, then the frames.
enum class AnimationStage { Scale, Frames };
// Told after each frame of a stage: frames done, frames in all.
using AnimationProgress = std::function<void(AnimationStage stage, std::uint64_t done, std::uint64_t count)>;

// The writer's settings for the options: size, rate, and the inks of the
// Explorer's pictures for a GIF's palette (with the colour maps' colours
// when colour is shown).
[[nodiscard]] VideoSettings animationSettings(const AnimationOptions& options);

// The label of frame k in the caption's first line: the frame's input text,
// "frame 7 (8 of 12)": its number, then its place, and its label where the
// input text does not already hold it ("φ 30°").
[[nodiscard]] std::string frameCaption(const FramePlan& plan, std::uint64_t k, const std::string& inputText);

// Frame k (a place in the plan) loaded, prepared and drawn as the animation
// draws it: in the series' `range`, its colour in the series' scale, in
// `coordinates`, which the first frame drawn sets when there are none yet;
// then handed to `use` as the animation renders it.
[[nodiscard]] Result<void> useAnimationFrame(const FramePlan& plan, std::uint64_t k,
    const AnimationOptions& options, const SampledRange& range, std::optional<UserCoordinates>& coordinates,
    const std::function<Result<void>(const render::ExplorerScene&)>& use);

// Finds the frames' range (one pass, cached by the plan), then loads,
// draws, renders and writes each frame in turn, all in one square: one
// frame is held at a time. On a failure or when `cancelled` is set
// (a failure of kind Cancelled) the writer is abandoned; on success
// finished. The number of frames written.
[[nodiscard]] KindedResult<std::uint64_t> writeAnimation(FramePlan& plan, const AnimationOptions& options,
    AnimationWriter& writer, const AnimationProgress& progress = {},
    const std::atomic<bool>* cancelled = nullptr);

// writeAnimation into a writer opened for options.path: a target that
// cannot be written is refused before the pass over the frames. Inline, so
// that only its callers need the encoders.
[[nodiscard]] inline KindedResult<std::uint64_t> exportAnimation(FramePlan& plan,
    const AnimationOptions& options, const AnimationProgress& progress = {},
    const std::atomic<bool>* cancelled = nullptr)
{
    Result<std::unique_ptr<AnimationWriter>> writer = openAnimation(options.path, animationSettings(options));
    if (!writer) {
        return failure(FailureKind::Failed, std::move(writer.error()));
    }
    return writeAnimation(plan, options, **writer, progress, cancelled);
}

} // namespace kvx::animation
