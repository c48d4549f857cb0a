// The frames the Explorer plays: which sources of frames the input offers,
// which frame a request gets, and what playback decides apart from its
// timer: the next frame, the frame read ahead, how coarse a played picture is.
#pragma once

#include "frames/FramePlan.h"
#include "overview/OverviewRequest.h"
#include "text/Result.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvx {

// Still: the input text's own picture, no frames; offered beside phases
// when they are the only frames, so that complex data open as they always did.
enum class FrameSourceKind { Still, ArrayAxis, FileSeries, Phase };

struct ExplorerFrameSource {
    FrameSourceKind kind = FrameSourceKind::ArrayAxis;
    std::uint64_t count = 0;
    // The frame the input text alone shows: its index along the axis; 0
    // for a series or phases.
    std::uint64_t start = 0;
    std::string name; // "Axis 2 · 120 frames", "Files · 12 frames", "Phase · 36 frames", "Still picture"
    friend bool operator==(const ExplorerFrameSource&, const ExplorerFrameSource&) = default;
};

// The sources of frames of the one-frame request, as the frame bar lists
// them: the array axis the slice fixes last or the file series the name
// matches (else, for complex data, the still picture), then phases for
// complex data. None for plain data. A file series
// whose files cannot be frames of one run is refused, with the reason.
[[nodiscard]] Result<std::vector<ExplorerFrameSource>> explorerFrameSources(const OverviewRequest& oneFrame);

// The frames of a source (not Still): all of them, over one scale unless `ownScale`.
[[nodiscard]] FrameChoice explorerFrameChoice(const ExplorerFrameSource& source, bool ownScale);

// The frame the window asks for.
struct FrameAsk {
    std::string inputText; // the input the source and index were chosen for
    FrameSourceKind source = FrameSourceKind::ArrayAxis;
    std::uint64_t index = 0;
    bool ownScale = false; // each frame on its own scale
    bool playing = false;
    friend bool operator==(const FrameAsk&, const FrameAsk&) = default;
};

// The frame a request gets of `sources` (not empty).
struct FrameSelection {
    std::size_t source = 0; // into the sources
    std::uint64_t index = 0;
    bool ownScale = false;
    bool playing = false;
};

// The ask's source and frame when it was made for this input and its
// source is offered (the frame kept within the source); otherwise the first
// source at the frame the input text shows. Scale and playing come from
// the ask either way.
[[nodiscard]] FrameSelection selectFrame(const std::vector<ExplorerFrameSource>& sources,
    const std::string& inputText, const std::optional<FrameAsk>& ask);

// Frame k moved by `delta`, kept within 0 … count − 1 (the step keys).
[[nodiscard]] std::uint64_t steppedFrame(std::uint64_t k, std::uint64_t count, std::int64_t delta);
// The frame played after k: the next, and the first after the last.
[[nodiscard]] std::uint64_t playedFrame(std::uint64_t k, std::uint64_t count);
// The frame to read while frame k is shown: the one played next, while
// playing a source of more than one frame.
[[nodiscard]] std::optional<std::uint64_t> prefetchedFrame(
    std::uint64_t k, std::uint64_t count, bool playing);

// How coarsely played pictures sample the grid, so that each takes no
// longer than a frame of the chosen rate: learnt from what they cost.
class PlaybackSampling {
public:
    static constexpr int kDefaultRate = 12;
    static constexpr int kCoarsestEvery = 64;
    // Frames per second, 1 … 60.
    void setRate(int framesPerSecond);
    [[nodiscard]] int rate() const { return m_rate; }
    [[nodiscard]] double frameMilliseconds() const { return 1000.0 / m_rate; }
    [[nodiscard]] int every() const { return m_every; }
    // A played picture from every `coarseness`-th point took `fixed`
    // milliseconds whatever its sampling (reading and preparing the frame),
    // `draw` for its lists, which grow with the points, and `render` for
    // its images, which hardly do.
    void learn(int coarseness, double fixedMilliseconds, double drawMilliseconds, double renderMilliseconds);
    // Starts again from exact pictures.
    void reset()
    {
        m_every = 1;
        m_exactMilliseconds = 0;
    }

private:
    int m_rate = kDefaultRate;
    int m_every = 1;
    // What an exact picture costs, drawing and rendering, averaged over the
    // last few so that one slow frame does not coarsen the rest.
    double m_exactMilliseconds = 0;
};

} // namespace kvx
