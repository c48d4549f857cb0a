// The run state of an Overview: the plot data file being written.
#pragma once

#include "export/PlotDataFile.h"

#include <cstdint>
#include <memory>

namespace kvx {

struct OverviewRun {
    std::int64_t SegmentCount = 0; // lines after the head of the last plot data file
    std::unique_ptr<PlotDataFile> PlotData; // open while the run writes a group
};

} // namespace kvx
