// A saved animation of the frames of a run.
#include "animation/AnimationExport.h"

#include "explorer/AxisEdges.h"
#include "explorer/ExplorerData.h"
#include "explorer/ExplorerPicture.h"
#include "explorer/PictureLimits.h"
#include "grid/LargeArrays.h"
#include "overview/GridLoading.h"
#include "render/ExplorerRenderer.h"

#include <QImage>
#include <QString>

#include <future>
#include <memory>
#include <utility>

namespace kvx::animation {
namespace {

// One frame drawn and waiting to be rendered: its display lists, caption and axes.
struct DrawnFrame {
    ExplorerPicture picture;
    ExplorerLabels labels;
    std::vector<PlotPoint> structureOutline;
};

// The frames the options pick, as places in the plan, or why they cannot be.
struct PickedFrames {
    std::uint64_t first = 0;
    std::uint64_t step = 1;
    std::uint64_t count = 0;
};

Result<PickedFrames> pickFrames(const FramePlan& plan, const AnimationOptions& options)
{
    const std::uint64_t size = plan.size();
    if (size == 0) {
        return failure("The run has no frames to save");
    }
    const std::uint64_t last = options.last.value_or(size - 1);
    if (options.step == 0 || options.first > last || last >= size) {
        return failure("Frames " + std::to_string(options.first) + " to " + std::to_string(last) + " by "
            + std::to_string(options.step) + " cannot be saved: the run has frames 0 to "
            + std::to_string(size - 1));
    }
    return PickedFrames{options.first, options.step, (last - options.first) / options.step + 1};
}

bool isCancelled(const std::atomic<bool>* cancelled)
{
    return cancelled != nullptr && cancelled->load();
}

// The colour of the picture of a frame of `plan` asked by `request`, its grid
// still to be given: in the series' scale, unless each frame is on its own
// (that of `frame`, the whole frame before any region); none for lines only.
std::optional<PictureColour> frameColour(const AnimationOptions& options, const FramePlan& plan,
    const OverviewRequest& request, const ValueGrid& frame, const SampledRange& range)
{
    if (!options.colour.any()) {
        return std::nullopt;
    }
    PictureColour colour;
    colour.choice = options.colour;
    colour.map = chosenColourMap(options.colour, request.data.source.quantity, request.data.options);
    colour.scale = frameColourScale(plan, request.data.options, frame, range, colour.map);
    return colour;
}

// The picture and caption of frame k, loaded and prepared as its Overview
// would be, in `coordinates` (set from the first frame drawn); its values
// read here unless `read` holds them.
Result<std::unique_ptr<DrawnFrame>> drawFrame(const FramePlan& plan, std::uint64_t k,
    const AnimationOptions& options, const SampledRange& range, std::optional<UserCoordinates>& coordinates,
    std::optional<Result<RawValues>> read = std::nullopt)
{
    const OverviewRequest request = plan.request(k);
    Result<ValueGrid> loaded
        = prepareReadGrid(read ? std::move(*read) : readGridValues(request.data), request.data);
    if (!loaded) {
        return failure(std::move(loaded.error()));
    }
    std::optional<PictureColour> colour = frameColour(options, plan, request, *loaded, range);
    // The frame's limits, from the whole frame as its colours are.
    std::optional<ColourScale> limits;
    if (options.colour.limits.any()) {
        const ColourMapName map
            = chosenColourMap(options.colour, request.data.source.quantity, request.data.options);
        limits = frameLimitedScale(plan, request.data.options, *loaded, range, map, options.colour.limits);
        if (colour) {
            colour->scale = *limits;
        }
    }
    IndexOffset offset;
    if (options.region) {
        const GridRegion& region = *options.region;
        if (region.lastI > loaded->CountX || region.lastJ > loaded->CountY) {
            return failure(
                "Frame " + std::to_string(plan.info(k).number) + " has fewer points than the region");
        }
        offset = regionOffset(*loaded, region);
        *loaded = cropGrid(*loaded, region, request.data.options);
    }
    if (limits) {
        *loaded = clippedGrid(*loaded, *limits);
    }
    const auto grid = std::make_shared<const ValueGrid>(std::move(*loaded));
    if (colour) {
        colour->grid = grid;
    }
    FigureSettings settings = options.view;
    settings.viewing = withAspect(settings.viewing, settings.axes, options.equalAspect);
    if (!coordinates) {
        coordinates = limits ? limitedCoordinates(*grid, settings.viewing, *limits)
                             : seriesCoordinates(*grid, settings.viewing, range, request.data.options);
    }
    auto frame = std::make_unique<DrawnFrame>();
    frame->picture = drawExplorerPicture(*grid, settings, *coordinates, std::move(colour));
    if (options.structure) {
        for (const ProjectedPoint& point : projectStructureOutline(*options.structure, frame->picture.view)) {
            frame->structureOutline.push_back({point.u, point.v});
        }
    }
    // What the caption and the axes tell of the data, without the parts
    // kept for the probe: the grid's extent and its extremes.
    ExplorerData data;
    data.grid.MaxI = grid->MaxI;
    data.grid.MaxJ = grid->MaxJ;
    data.grid.MaxValue = grid->MaxValue;
    data.grid.MinValue = grid->MinValue;
    data.grid.XLast = grid->XLast;
    data.grid.YLast = grid->YLast;
    describeRequest(data, request);
    data.inputText = frameCaption(plan, k, request.inputText);
    if (options.region) {
        data.firstI = options.region->firstI;
        data.firstJ = options.region->firstJ;
    }
    frame->labels = {explorerCaption(data, frame->picture), explorerAxes(data, frame->picture, offset)};
    // The lists are all the render needs; the projection would double what
    // a frame waiting to be rendered holds.
    frame->picture.view = {};
    return frame;
}

// What is rendered of the frame; it points into the frame.
render::ExplorerScene frameScene(const DrawnFrame& frame, const AnimationOptions& options)
{
    return render::explorerScene(frame.picture, frame.labels,
        {{}, {}, options.wireframeZoom, options.contourMapZoom, frame.structureOutline});
}

// Renders the frame and lets its lists go before the picture is encoded.
Result<void> renderAndWrite(
    std::unique_ptr<DrawnFrame> frame, const AnimationOptions& options, AnimationWriter& writer)
{
    const QImage image = render::renderExplorerImage(frameScene(*frame, options), options.size, 1);
    frame.reset();
    VideoFrame pixels;
    pixels.pixels = reinterpret_cast<const std::uint32_t*>(image.constBits());
    pixels.wordsPerRow = image.bytesPerLine() / 4;
    return writer.write(pixels);
}

} // namespace

Result<void> useAnimationFrame(const FramePlan& plan, std::uint64_t k, const AnimationOptions& options,
    const SampledRange& range, std::optional<UserCoordinates>& coordinates,
    const std::function<Result<void>(const render::ExplorerScene&)>& use)
{
    Result<std::unique_ptr<DrawnFrame>> frame = drawFrame(plan, k, options, range, coordinates);
    if (!frame) {
        return failure(std::move(frame.error()));
    }
    return use(frameScene(**frame, options));
}

VideoSettings animationSettings(const AnimationOptions& options)
{
    VideoSettings settings;
    settings.width = options.size.width();
    settings.height = options.size.height();
    settings.framesPerSecond = options.framesPerSecond;
    settings.inks = render::explorerInks();
    if (options.structure) {
        settings.inks.push_back(render::kStructureInk);
    }
    if (options.colour.any()) {
        // Every fourth colour of each map: room for them all, no blends.
        for (const ColourMapName map :
            {ColourMapName::Viridis, ColourMapName::CoolWarm, ColourMapName::Grey}) {
            const std::span<const Rgb> table = colourTable(map);
            for (std::size_t k = 0; k < table.size(); k += 4) {
                const Rgb c = table[k];
                settings.inks.push_back(std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue);
            }
        }
    }
    return settings;
}

std::string frameCaption(const FramePlan& plan, std::uint64_t k, const std::string& inputText)
{
    return frameCaptionLine(inputText, plan.info(k), plan.runPosition(k), plan.runSize());
}

KindedResult<std::uint64_t> writeAnimation(FramePlan& plan, const AnimationOptions& options,
    AnimationWriter& writer, const AnimationProgress& progress, const std::atomic<bool>* cancelled)
{
    // Whatever stops the export leaves no file and the old one whole.
    const auto stop = [&writer, cancelled](std::string message) -> KindedResult<std::uint64_t> {
        writer.abandon();
        return failure(
            isCancelled(cancelled) ? FailureKind::Cancelled : FailureKind::Failed, std::move(message));
    };
    const Result<PickedFrames> picked = pickFrames(plan, options);
    if (!picked) {
        return stop(picked.error());
    }
    const ReusedLargeArrays reused(keptFrameArrays(plan.oneFrame().data.options));
    const Result<SampledRange> range = plan.findRange(
        [&progress](std::size_t done, std::size_t count) {
            if (progress) {
                progress(AnimationStage::Scale, done, count);
            }
        },
        cancelled);
    if (!range) {
        return stop(range.error());
    }
    std::optional<UserCoordinates> coordinates;
    const auto frameAt = [&](std::uint64_t n) { return picked->first + n * picked->step; };
    const auto draw
        = [&](std::uint64_t n) { return drawFrame(plan, frameAt(n), options, *range, coordinates); };
    // The first frame sets the square; small ones after it are drawn ahead,
    // large ones only read ahead: one frame's lists are held, not two.
    const bool drawAhead = framesDrawnAhead(plan.oneFrame().data.options);
    Result<std::unique_ptr<DrawnFrame>> frame = draw(0);
    for (std::uint64_t n = 0; n < picked->count; ++n) {
        if (!frame) {
            return stop(frame.error());
        }
        std::future<Result<std::unique_ptr<DrawnFrame>>> next;
        std::future<Result<RawValues>> nextRead;
        const bool more = n + 1 < picked->count && !isCancelled(cancelled);
        if (more && drawAhead) {
            next = std::async(std::launch::async, draw, n + 1);
        } else if (more) {
            nextRead = std::async(std::launch::async,
                [&plan, k = frameAt(n + 1)] { return readGridValues(plan.request(k).data); });
        }
        const Result<void> written = renderAndWrite(std::move(*frame), options, writer);
        // A frame being drawn or read is waited for before anything returns.
        if (next.valid()) {
            frame = next.get();
        } else if (nextRead.valid()) {
            Result<RawValues> read = nextRead.get();
            if (written) {
                frame = drawFrame(plan, frameAt(n + 1), options, *range, coordinates, std::move(read));
            }
        }
        if (!written) {
            return stop(written.error());
        }
        if (isCancelled(cancelled)) {
            return stop("Cancelled");
        }
        if (progress) {
            progress(AnimationStage::Frames, n + 1, picked->count);
        }
    }
    if (Result<void> finished = writer.finish(); !finished) {
        return failure(FailureKind::Failed, std::move(finished.error()));
    }
    return picked->count;
}

} // namespace kvx::animation
