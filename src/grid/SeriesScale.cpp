// One scale for a series of frames.
#include "grid/SeriesScale.h"

#include <utility>

namespace kvx {

Result<SeriesScan> scanSeries(
    std::size_t count, const FrameLoader& load, const GridOptions& options, const FrameProgress& progress)
{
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
        if (own.range.maximum > scan.range.maximum) {
            scan.range.maximum = own.range.maximum;
            scan.peakFrame = frame;
            scan.peakI = own.peakI;
            scan.peakJ = own.peakJ;
        }
        if (own.range.minimum < scan.range.minimum) {
            scan.range.minimum = own.range.minimum;
        }
        raw->release();
        if (progress) {
            progress(frame + 1, count);
        }
    }
    return scan;
}

} // namespace kvx
