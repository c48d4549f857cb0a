// The frames of a run and their one scale: each frame's Overview request,
// made when it is run, and the label that says which frame it is. The
// batch tool, the Explorer's playback and saved animations all take their
// frames from here.
#pragma once

#include "data/Frames.h"
#include "grid/SeriesScale.h"
#include "overview/OverviewRequest.h"
#include "text/Result.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kvx {

// Whether frames of grids sampled as `options` says are small enough, up to
// 512 x 512 sampled points, to be loaded and drawn on a thread of their own
// while the one before is rendered and encoded (a fifth faster on two
// cores); larger ones go one at a time, so that one frame's lists are held.
[[nodiscard]] bool framesDrawnAhead(const GridOptions& options);

// What a run over frames of grids sampled as `options` says keeps of the
// large arrays a frame frees, for the next frame to take again
// (ReusedLargeArrays): up to 64 MB where frames are drawn ahead, which
// would otherwise spend a fifth of their time on fresh pages; none for
// larger ones, where what is kept while the next frame starts would add to
// the peak.
[[nodiscard]] std::size_t keptFrameArrays(const GridOptions& options);

// What frames a run has.
struct FrameChoice {
    // "A:B", "A:B:S" or "all": the input's array axis or file series.
    std::optional<std::string> range;
    // N phases over one period of complex data (then `range` is unused).
    std::optional<int> phases;
    // Each frame normalized by its own maximum, not the series'.
    bool ownScale = false;
    // The percentile of |value| a pass over the frames finds with their
    // range, for a limit at it (SeriesPercentile).
    std::optional<double> limitPercent = std::nullopt;
    [[nodiscard]] bool any() const { return range || phases; }
};

// Frames first … first + count − 1, counted from 0 among a run's.
struct FrameBlock {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
    friend bool operator==(const FrameBlock&, const FrameBlock&) = default;
};

struct FrameInfo {
    std::uint64_t number = 0; // the index along the axis, or the position in the series or phases
    std::string label; // "ez[:,:,7]", "ez-000020.00.h5", "φ 30°"
};

// A frame's line of the caption, wherever its picture is drawn: the
// frame's input text, "frame 7 (8 of 12)": its number, then its place in
// the run, and its label where the input text does not already hold it ("φ 30°").
[[nodiscard]] std::string frameCaptionLine(
    const std::string& inputText, const FrameInfo& info, std::uint64_t position, std::uint64_t count);

class FramePlan {
public:
    virtual ~FramePlan() = default;
    [[nodiscard]] virtual std::uint64_t size() const = 0;
    [[nodiscard]] virtual FrameInfo info(std::uint64_t k) const = 0;
    // Where frame k stands among the whole run's frames, and how many that
    // has: a shard's frames are captioned as the whole run captions them.
    [[nodiscard]] virtual std::uint64_t runPosition(std::uint64_t k) const { return k; }
    [[nodiscard]] virtual std::uint64_t runSize() const { return size(); }
    // Frame k's Overview: its data and labels, its plot files named with its
    // number, and the series scale once found.
    [[nodiscard]] OverviewRequest request(std::uint64_t k) const;

    // Whether the frames need one scale: normalization or the decibel
    // transformation on, and the series' scale asked for.
    [[nodiscard]] bool needsScale() const;
    // Each frame normalized or transformed to decibels on its own scale:
    // its picture's colours are its own, not the series'.
    [[nodiscard]] bool eachOnOwnScale() const;
    // Finds the series scale once (a pass over the frames, none for phases)
    // and keeps it; later calls return at once. Does nothing when no scale
    // is needed. `cancelled`, when given, stops the pass between frames.
    [[nodiscard]] Result<void> findScale(
        const FrameProgress& progress = {}, const std::atomic<bool>* cancelled = nullptr);
    // The scale found, or one found elsewhere for these frames.
    [[nodiscard]] std::optional<double> scale() const { return m_scale; }
    void setScale(double maximum) { m_scale = maximum; }

    // Finds, once, the smallest and largest value of all frames (the same
    // pass as the scale's, which it sets as well when needed): what a
    // picture of every frame must make room for.
    [[nodiscard]] Result<SampledRange> findRange(
        const FrameProgress& progress = {}, const std::atomic<bool>* cancelled = nullptr);
    // The same pass, with where the largest value lies.
    [[nodiscard]] Result<SeriesScan> findScan(
        const FrameProgress& progress = {}, const std::atomic<bool>* cancelled = nullptr);
    // A pass made before, by another run over the same frames (a scale
    // file): the range and scale are taken from it, and no pass is made.
    void useScan(const SeriesScan& scan) { m_scan = scan; }
    // A pass over frames first … first + count − 1 only, for one task's
    // part of a scan split among tasks; nothing is kept. The peak's frame
    // is counted among all of this plan's. Phases need no pass: ±the
    // largest |E|, whatever the frames.
    [[nodiscard]] virtual Result<SeriesScan> scanFrames(std::uint64_t first, std::uint64_t count,
        const FrameProgress& progress = {}, const std::atomic<bool>* cancelled = nullptr) const = 0;

    [[nodiscard]] const OverviewRequest& oneFrame() const { return m_oneFrame; }
    [[nodiscard]] bool ownScale() const { return m_ownScale; }
    // The percent whose percentile of |value| the passes find; none: none.
    [[nodiscard]] std::optional<double> limitPercent() const { return m_limitPercent; }

protected:
    FramePlan(OverviewRequest oneFrame, bool ownScale, std::optional<double> limitPercent = std::nullopt)
        : m_oneFrame(std::move(oneFrame))
        , m_ownScale(ownScale)
        , m_limitPercent(limitPercent)
    {
    }
    // Frame k's request before the scale is set.
    [[nodiscard]] virtual OverviewRequest frameRequest(std::uint64_t k) const = 0;
    // The pass of findScan: over every frame.
    [[nodiscard]] virtual Result<SeriesScan> seriesScan(
        const FrameProgress& progress, const std::atomic<bool>* cancelled) const
    {
        return scanFrames(0, size(), progress, cancelled);
    }

    OverviewRequest m_oneFrame;

private:
    bool m_ownScale = false;
    std::optional<double> m_limitPercent;
    std::optional<double> m_scale;
    std::optional<SeriesScan> m_scan;
};

// The frames the choice asks of the one-frame request, or why there are
// none: phases of real data, a range beyond the axis, no file matched, a
// file series whose files differ in size (named).
[[nodiscard]] Result<std::unique_ptr<FramePlan>> framePlan(
    const OverviewRequest& oneFrame, const FrameChoice& choice);

} // namespace kvx
