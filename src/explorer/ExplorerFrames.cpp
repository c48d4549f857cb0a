// The frames the Explorer plays.
#include "explorer/ExplorerFrames.h"

#include "data/ArrayPlane.h"
#include "data/DerivedInput.h"
#include "data/Frames.h"
#include "data/InputText.h"
#include "data/LoadFieldData.h"
#include "data/PhaseFrames.h"

#include <algorithm>
#include <cmath>

namespace kvx {
namespace {

// Gives the frame count its noun in the right number: 1 yields "1 frame", 12 yields "12 frames".
std::string framesText(std::uint64_t count)
{
    return std::to_string(count) + (count == 1 ? " frame" : " frames");
}

// The index the input text's own slice gives the frame axis.
std::uint64_t typedIndex(const std::string& inputText, const FrameSeries& series)
{
    // Only the first component's text is read, and only its slice part is parsed.
    const Result<SliceSpec> slice = parseSlice(splitInputText(firstComponentText(inputText)).slice);
    // Frame 0 is the start when the slice does not parse, has no entry for the frame axis, or
    // leaves that axis unfixed.
    if (!slice || series.axis() >= slice->size() || !(*slice)[series.axis()].fixes()) {
        return 0;
    }
    std::int64_t index = *(*slice)[series.axis()].index;
    // A negative index counts from the end of the axis. With length 120, −1 becomes 119.
    if (index < 0) {
        index += static_cast<std::int64_t>(series.length());
    }
    // Whatever is still negative becomes 0, and anything past the end becomes the last frame. With
    // size 120, index 130 gives 119.
    return std::min(static_cast<std::uint64_t>(std::max<std::int64_t>(index, 0)), series.size() - 1);
}

} // namespace

// At most one of a file series or an array axis is offered, then Still and Phase for two-number
// single-component data. A failed array reading offers nothing for it.
Result<std::vector<ExplorerFrameSource>> explorerFrameSources(const OverviewRequest& oneFrame)
{
    std::vector<ExplorerFrameSource> sources;
    const std::string& inputText = oneFrame.data.source.path;
    // A failure to read the series, or series sizes that do not match, ends the call with that
    // error instead of a list.
    if (namesFileSeries(inputText)) {
        Result<FrameSeries> series = fileSeriesFrames(inputText, "all");
        if (!series) {
            return failure(std::move(series.error()));
        }
        if (const Result<void> sizes = checkSeriesSizes(*series); !sizes) {
            return failure(sizes.error());
        }
        sources.push_back(
            {FrameSourceKind::FileSeries, series->size(), 0, "Files · " + framesText(series->size())});
    } else if (const Result<FrameSeries> series = arrayFrames(inputText, "all"); series) {
        // Anything else has no axis of frames: plain data, played no other way.
        sources.push_back({FrameSourceKind::ArrayAxis, series->size(), typedIndex(inputText, *series),
            "Axis " + std::to_string(series->axis()) + " · " + framesText(series->size())});
    }
    // A field of several components has no phase.
    if (numbersPerRecord(oneFrame.data.source.quantity) == 2 && componentCount(inputText) == 1) {
        // With no other frames, Still goes first, so the default selection, which is the first
        // source, shows the input's own picture and not a phase.
        if (sources.empty()) {
            sources.push_back({FrameSourceKind::Still, 1, 0, "Still picture"});
        }
        const auto count = static_cast<std::uint64_t>(kDefaultPhaseCount);
        sources.push_back({FrameSourceKind::Phase, count, 0, "Phase · " + framesText(count)});
    }
    return sources;
}

// Only a Phase source sets a phase count. Every other kind, Still included, asks for the range
// "all".
FrameChoice explorerFrameChoice(const ExplorerFrameSource& source, bool ownScale)
{
    FrameChoice choice;
    if (source.kind == FrameSourceKind::Phase) {
        choice.phases = static_cast<int>(source.count);
    } else {
        choice.range = "all";
    }
    choice.ownScale = ownScale;
    return choice;
}

FrameSelection selectFrame(const std::vector<ExplorerFrameSource>& sources, const std::string& inputText,
    const std::optional<FrameAsk>& ask)
{
    FrameSelection selection;
    // By default the first source's start is shown, which is the frame the typed slice fixes.
    selection.index = sources.empty() ? 0 : sources.front().start;
    if (!ask) {
        return selection;
    }
    // Scale and playing are taken before the input is compared, so they carry over to a new input.
    selection.ownScale = ask->ownScale;
    selection.playing = ask->playing;
    // An ask made for another input keeps the first source and its start.
    if (ask->inputText != inputText) {
        return selection;
    }
    // With the lists explorerFrameSources builds, each kind appears at most once, so at most one
    // source matches. The index is cut to the source's last frame: ask 50 of 12 frames gives 11.
    for (std::size_t s = 0; s < sources.size(); ++s) {
        if (sources[s].kind == ask->source) {
            selection.source = s;
            selection.index = std::min(ask->index, sources[s].count - 1);
        }
    }
    return selection;
}

std::uint64_t steppedFrame(std::uint64_t k, std::uint64_t count, std::int64_t delta)
{
    // An empty source has only frame 0 to offer.
    if (count == 0) {
        return 0;
    }
    const std::uint64_t last = count - 1;
    if (delta < 0) {
        // Negating delta + 1 and adding 1 gives |delta| without overflowing the most negative
        // int64. For delta −3 and k 2, back is 3 ≥ 2, so the result is 0.
        const auto back = static_cast<std::uint64_t>(-(delta + 1)) + 1;
        return back >= k ? 0 : k - back;
    }
    const auto ahead = static_cast<std::uint64_t>(delta);
    // k is first held to the last frame, then moved by at most the room left, so k + delta cannot
    // overflow. For k 8, count 10 and delta 5, the result is 8 + min(5, 1) = 9.
    return std::min(k, last) + std::min(ahead, last - std::min(k, last));
}

std::uint64_t playedFrame(std::uint64_t k, std::uint64_t count)
{
    // The frame after the last wraps to the first: k 11 of 12 gives 0. An empty count gives 0.
    return count == 0 || k + 1 >= count ? 0 : k + 1;
}

std::optional<std::uint64_t> prefetchedFrame(std::uint64_t k, std::uint64_t count, bool playing)
{
    // A stopped playback, or a source with a single frame, has nothing else to read ahead.
    if (!playing || count < 2) {
        return std::nullopt;
    }
    return playedFrame(k, count);
}

void PlaybackSampling::setRate(int framesPerSecond)
{
    // At the default rate of 12, a frame has 1000 / 12 ≈ 83.3 ms.
    m_rate = std::clamp(framesPerSecond, 1, 60);
}

void PlaybackSampling::learn(
    int coarseness, double fixedMilliseconds, double drawMilliseconds, double renderMilliseconds)
{
    // A sample with no drawing time leaves the estimate and the sampling as they were.
    if (drawMilliseconds <= 0) {
        return;
    }
    // Drawing grows with the points drawn, the square of the sampling.
    const double exact = drawMilliseconds * coarseness * coarseness + renderMilliseconds;
    // The first sample after a reset, when the estimate is 0, is taken whole. Later samples weigh
    // a quarter against the running estimate.
    m_exactMilliseconds = m_exactMilliseconds > 0 ? 0.75 * m_exactMilliseconds + 0.25 * exact : exact;
    const double frame = frameMilliseconds();
    // Reading the frame costs the same at any sampling; what is left of the
    // frame's time goes to drawing, with a floor for frames slow to read.
    const double left = std::max(frame - fixedMilliseconds, frame / 4);
    // This is the smallest step whose drawing fits the budget, since cost falls with its square.
    // An exact cost of 200 ms and a budget of 50 ms give ceil(√4) = 2. The result is held to 1 …
    // kCoarsestEvery.
    const auto needed = [&](double budget) {
        return std::clamp(
            static_cast<int>(std::ceil(std::sqrt(m_exactMilliseconds / budget))), 1, kCoarsestEvery);
    };
    // A coarser step takes effect at once. A finer one is taken only as far as it fits in 80 % of
    // the time left. At every 3, with wanted 2 but 3 needed under 0.8 × left, the step stays 3.
    const int wanted = needed(left);
    // Finer again only with room to spare, so that the sampling does not
    // swing between two frames.
    m_every = wanted >= m_every ? wanted : std::min(m_every, needed(0.8 * left));
}

} // namespace kvx
