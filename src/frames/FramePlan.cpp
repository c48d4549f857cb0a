// The frames of a run: an array axis, a file series or phases.
#include "frames/FramePlan.h"

#include "data/LoadFieldData.h"
#include "data/PhaseFrames.h"
#include "frames/FrameRequest.h"
#include "text/NumberText.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>

namespace kvx {

std::string frameCaptionLine(
    const std::string& inputText, const FrameInfo& info, std::uint64_t position, std::uint64_t count)
{
    // With input "ez.h5", frame 7, label "ez[:,:,7]", position 7 of 12, this gives "ez.h5   frame
    // 7 (8 of 12)   ez[:,:,7]". The position is shown counted from 1.
    std::string caption = inputText + "   frame " + std::to_string(info.number) + " ("
        + std::to_string(position + 1) + " of " + std::to_string(count) + ")";
    if (inputText.find(info.label) == std::string::npos) {
        caption += "   " + info.label;
    }
    return caption;
}

OverviewRequest FramePlan::request(std::uint64_t k) const
{
    OverviewRequest request = frameRequest(k);
    // Copies m_scale, which stays unset until findScale, findScan or setScale gives one.
    if (needsScale()) {
        request.data.options.scaleMaximum = m_scale;
    }
    return request;
}

bool FramePlan::needsScale() const
{
    const GridOptions& options = m_oneFrame.data.options;
    // needsScale and eachOnOwnScale never hold together, and both are false when neither
    // normalization nor the decibel transformation is on.
    return !m_ownScale && (options.normalization == 1 || options.dbTransformation == 1);
}

bool FramePlan::eachOnOwnScale() const
{
    const GridOptions& options = m_oneFrame.data.options;
    return m_ownScale && (options.normalization == 1 || options.dbTransformation == 1);
}

Result<void> FramePlan::findScale(const FrameProgress& progress, const std::atomic<bool>* cancelled)
{
    // A scale given earlier, by setScale or a previous pass, skips the pass. The range itself is
    // discarded; findScan sets m_scale as a side effect.
    if (!needsScale() || m_scale) {
        return {};
    }
    Result<SampledRange> range = findRange(progress, cancelled);
    if (!range) {
        return failure(std::move(range.error()));
    }
    return {};
}

Result<SampledRange> FramePlan::findRange(const FrameProgress& progress, const std::atomic<bool>* cancelled)
{
    Result<SeriesScan> scan = findScan(progress, cancelled);
    if (!scan) {
        return failure(std::move(scan.error()));
    }
    return scan->range;
}

Result<SeriesScan> FramePlan::findScan(const FrameProgress& progress, const std::atomic<bool>* cancelled)
{
    // A failed pass is not kept, so the next call tries again; useScan fills m_scan so no pass is
    // made. The scale is then taken from the kept range's maximum only when none is set yet.
    if (!m_scan) {
        Result<SeriesScan> scan = seriesScan(progress, cancelled);
        if (!scan) {
            return scan;
        }
        m_scan = *scan;
    }
    if (needsScale() && !m_scale) {
        m_scale = m_scan->range.maximum;
    }
    return *m_scan;
}

namespace {

class ArrayOrFilePlan : public FramePlan {
public:
    ArrayOrFilePlan(OverviewRequest oneFrame, const FrameChoice& choice, FrameSeries series)
        : FramePlan(std::move(oneFrame), choice.ownScale, choice.limitPercent)
        , m_series(std::move(series))
    {
    }
    std::uint64_t size() const override { return m_series.size(); }
    FrameInfo info(std::uint64_t k) const override
    {
        const Frame frame = m_series.frame(k);
        return {frame.number, frame.label};
    }

protected:
    OverviewRequest frameRequest(std::uint64_t k) const override
    {
        return frameOverviewRequest(m_oneFrame, m_series.frame(k));
    }
    Result<SeriesScan> scanFrames(std::uint64_t first, std::uint64_t count, const FrameProgress& progress,
        const std::atomic<bool>* cancelled) const override
    {
        // One frame at a time, each loaded as its own run loads it.
        Result<SeriesScan> scan = kvx::scanSeries(
            static_cast<std::size_t>(count),
            [this, first, cancelled](std::size_t k) -> Result<RawValues> {
                // Checked before each frame's load, so a cancel takes effect between frames and
                // the pass fails with "Cancelled".
                if (cancelled && cancelled->load()) {
                    return failure("Cancelled");
                }
                return LoadFieldData(frameSource(m_oneFrame.data.source, m_series.frame(first + k)));
            },
            m_oneFrame.data.options, progress, limitPercent());
        // scanSeries counts frames from 0 within the block; adding `first` makes the peak's frame
        // count among the plan's. A peak at block index 2 with first 10 becomes frame 12. This is
        // done only when peakI is above zero.
        if (scan && scan->peakI > 0) {
            scan->peakFrame += static_cast<std::size_t>(first);
        }
        return scan;
    }

private:
    FrameSeries m_series;
};

class PhasePlan : public FramePlan {
public:
    PhasePlan(OverviewRequest oneFrame, const FrameChoice& choice, int count)
        : FramePlan(std::move(oneFrame), choice.ownScale, choice.limitPercent)
        , m_count(count)
    {
    }
    std::uint64_t size() const override { return static_cast<std::uint64_t>(m_count); }
    FrameInfo info(std::uint64_t k) const override
    {
        // Each phase frame's number is its index k, and its label is the phase framePhase gives
        // for k of m_count.
        return {k, "φ " + numberText(framePhase(static_cast<int>(k), m_count)) + "°"};
    }

protected:
    OverviewRequest frameRequest(std::uint64_t k) const override
    {
        OverviewRequest request = m_oneFrame;
        // Every phase reads the one source, shifted by phaseFrameSource, and shares the parts read
        // once. Frame 3's plot files get "-0003".
        request.data.source = phaseFrameSource(m_oneFrame.data.source, static_cast<int>(k), m_count);
        request.data.parts = parts();
        request.outputStem += frameNumberSuffix(k);
        return request;
    }
    Result<SeriesScan> scanFrames(
        std::uint64_t, std::uint64_t, const FrameProgress& progress, const std::atomic<bool>*) const override
    {
        // The field at any phase lies within ±|E|, and reaches |E| at some.
        const std::shared_ptr<const ComplexParts> read = parts();
        // `first` and `count` are ignored: every block gets the same range and reports progress
        // once, as 1 of 1. When the file could not be read up front, it is read here from the
        // phase-0 source, so the failure carries that read's message.
        const Result<double> maximum = read
            ? Result<double>(phaseSeriesMaximum(*read, m_oneFrame.data.options))
            : phaseSeriesMaximum(
                phaseFrameSource(m_oneFrame.data.source, 0, m_count), m_oneFrame.data.options);
        if (!maximum) {
            return failure(maximum.error());
        }
        if (progress) {
            progress(1, 1);
        }
        SeriesScan scan;
        scan.range = {-*maximum, *maximum};
        // The percentile is found the same way, and only when a limit percent was chosen.
        if (const std::optional<double> percent = limitPercent()) {
            const Result<double> magnitude = read
                ? Result<double>(phaseSeriesPercentile(*read, m_oneFrame.data.options, *percent))
                : phaseSeriesPercentile(
                    phaseFrameSource(m_oneFrame.data.source, 0, m_count), m_oneFrame.data.options, *percent);
            if (!magnitude) {
                return failure(magnitude.error());
            }
            scan.range.percentile = SeriesPercentile{*percent, *magnitude};
        }
        return scan;
    }

private:
    // The file read once for all phases, at the first frame asked for; a
    // file that cannot be read is read by each frame, which says why.
    std::shared_ptr<const ComplexParts> parts() const
    {
        // The lock lets frames requested on several threads share one read. m_partsTried is set
        // before the load, so a failed read is not retried and every later call returns null.
        const std::lock_guard guard(m_partsLock);
        if (!m_partsTried) {
            m_partsTried = true;
            if (Result<ComplexParts> read = LoadComplexParts(m_oneFrame.data.source)) {
                m_parts = std::make_shared<const ComplexParts>(std::move(*read));
            }
        }
        return m_parts;
    }

    int m_count = 0;
    mutable std::mutex m_partsLock;
    mutable bool m_partsTried = false;
    mutable std::shared_ptr<const ComplexParts> m_parts;
};

} // namespace

Result<std::unique_ptr<FramePlan>> framePlan(const OverviewRequest& oneFrame, const FrameChoice& choice)
{
    // A phase count takes precedence, and any range is then ignored. Real-value data is refused
    // before any plan is built.
    if (choice.phases) {
        if (oneFrame.data.source.quantity == Quantity::RealValue) {
            return failure("Phases need complex data, but the View option Real value reads one number a "
                           "record; choose Intensity, Amplitude, Real part or Imaginary part");
        }
        return std::make_unique<PhasePlan>(oneFrame, choice, *choice.phases);
    }
    // No range means "all" of the input's axis or file series.
    Result<FrameSeries> series = inputFrames(oneFrame.inputText, choice.range.value_or("all"));
    if (!series) {
        return failure(std::move(series.error()));
    }
    if (series->source() == FrameSource::FileSeries) {
        // A file of another size is refused before any frame is drawn.
        if (const Result<void> sizes = checkSeriesSizes(*series); !sizes) {
            return failure(sizes.error());
        }
    } else if (const Result<void> plane = checkArrayPlane(oneFrame.data.source); !plane) {
        // Every frame's plane is the size of the one the input names: a grid
        // of another size is refused once, for the input as typed, not for
        // the first frame a pass would read.
        return failure(plane.error());
    }
    return std::make_unique<ArrayOrFilePlan>(oneFrame, choice, std::move(*series));
}

bool framesDrawnAhead(const GridOptions& options)
{
    // With Data X and Data Y 1024 and both steps 2, this gives 512 × 512 = 262144 points, which
    // are drawn ahead. With Step X at 1 the count doubles and frames go one at a time.
    const double points = (options.dataX / options.stepX) * (options.dataY / options.stepY);
    return points <= 512.0 * 512.0;
}

std::size_t keptFrameArrays(const GridOptions& options)
{
    // 64 << 20 is 67108864 bytes.
    return framesDrawnAhead(options) ? std::size_t{64} << 20 : 0;
}

} // namespace kvx
