// One scale for a series of frames.
#include "grid/SeriesScale.h"

#include "grid/Percentile.h"

#include <algorithm>
#include <utility>

namespace kvx {

Result<SeriesScan> scanSeries(std::size_t count, const FrameLoader& load, const GridOptions& options,
    const FrameProgress& progress, std::optional<double> percent)
{
    // An empty series is refused before any frame is loaded.
    if (count == 0) {
        return failure("A series needs at least one frame for its scale");
    }
    SeriesScan scan;
    for (std::size_t frame = 0; frame < count; ++frame) {
        Result<RawValues> raw = load(frame);
        if (!raw) {
            return failure(std::move(raw.error()));
        }
        const SampledExtremes own = sampledExtremes(*raw, options);
        // The strict > keeps the earliest frame that holds the series maximum, together with that
        // frame's peak point. If no frame exceeds −1e9, peakFrame, peakI and peakJ stay 0.
        if (own.range.maximum > scan.range.maximum) {
            scan.range.maximum = own.range.maximum;
            scan.peakFrame = frame;
            scan.peakI = own.peakI;
            scan.peakJ = own.peakJ;
        }
        if (own.range.minimum < scan.range.minimum) {
            scan.range.minimum = own.range.minimum;
        }
        if (percent) {
            const double magnitude = sampledMagnitudePercentile(*raw, options, *percent);
            // The first frame creates the percentile from its own magnitude. Each later frame
            // raises it only if its own is larger, so the series value is the largest percentile
            // of any frame.
            if (!scan.range.percentile) {
                scan.range.percentile = SeriesPercentile{*percent, magnitude};
            }
            scan.range.percentile->magnitude = std::max(scan.range.percentile->magnitude, magnitude);
        }
        // The frame is freed before progress is told and before the next frame loads, so at most
        // one frame's raw values are held at once.
        raw->release();
        if (progress) {
            progress(frame + 1, count);
        }
    }
    return scan;
}

} // namespace kvx
