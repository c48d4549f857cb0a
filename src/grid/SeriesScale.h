// One scale for a series of frames: the largest value over all of them,
// which normalization and the decibel transformation then use in every frame.
#pragma once

#include "grid/PrepareGrid.h"
#include "grid/ValueGrid.h"
#include "text/Result.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace kvx {

// Loads frame k (0 … count − 1) of a series, or says why it cannot.
using FrameLoader = std::function<Result<RawValues>(std::size_t frame)>;
// Told after each frame: frames done, frames in all.
using FrameProgress = std::function<void(std::size_t done, std::size_t count)>;

// One pass over the frames, loading one at a time and releasing it before
// the next: the smallest and the largest sampled value (as grid
// preparation finds them with these options) over all frames, and where
// the largest lies, the frame (0 … count − 1) and the data point (i, j)
// where it first occurs; i and j are 0 where no pass found it (phases).
// The maximum is the series' scale, and both bound the heights every frame
// reaches, so that frames can share one framing. Given a percent, the
// range holds the series' percentile of |value| at it (SeriesPercentile),
// found in the same pass. Stops at the first frame that fails to load,
// with its message.
struct SeriesScan {
    SampledRange range;
    std::size_t peakFrame = 0;
    std::int64_t peakI = 0;
    std::int64_t peakJ = 0;
};
[[nodiscard]] Result<SeriesScan> scanSeries(std::size_t count, const FrameLoader& load,
    const GridOptions& options, const FrameProgress& progress = {},
    std::optional<double> percent = std::nullopt);

} // namespace kvx
