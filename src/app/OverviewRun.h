// The run state of an Overview: the sampling remainders and the plot data
// file being written.
#pragma once

#include "export/PlotDataFile.h"

#include <cstdint>
#include <memory>

namespace kvx {

struct OverviewRun {
    std::int64_t RemainderX = 0; // (DataX − 1) mod StepX
    std::int64_t RemainderY = 0; // (DataY − 1) mod StepY, wide: Data Y is not limited to 32767
    std::int64_t SegmentCount = 0; // lines after the head of the last plot data file
    std::unique_ptr<PlotDataFile> PlotData; // open while the run writes a group
};

} // namespace kvx
