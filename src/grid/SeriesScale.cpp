// One scale for a series of frames.
#include "grid/SeriesScale.h"

#include <utility>

namespace kvx {

Result<double> seriesMaximum(
    std::size_t count, const FrameLoader& load, const GridOptions& options, const FrameProgress& progress)
{
    Result<SampledRange> range = seriesRange(count, load, options, progress);
    if (!range) {
        return failure(std::move(range.error()));
    }
    return range->maximum;
}

Result<SampledRange> seriesRange(
    std::size_t count, const FrameLoader& load, const GridOptions& options, const FrameProgress& progress)
{
    if (count == 0) {
        return failure("A series needs at least one frame for its scale");
    }
    SampledRange range;
    for (std::size_t frame = 0; frame < count; ++frame) {
        Result<RawValues> raw = load(frame);
        if (!raw) {
            return failure(std::move(raw.error()));
        }
        const SampledRange own = sampledRange(*raw, options);
        if (own.maximum > range.maximum) {
            range.maximum = own.maximum;
        }
        if (own.minimum < range.minimum) {
            range.minimum = own.minimum;
        }
        raw->release();
        if (progress) {
            progress(frame + 1, count);
        }
    }
    return range;
}

} // namespace kvx
