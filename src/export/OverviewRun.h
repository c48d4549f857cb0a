// The run state of an Overview: the sampling remainders and the plot data
// file being written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace kvx {

class PlotDataWriter;

struct OverviewRun {
    OverviewRun();
    ~OverviewRun();
    OverviewRun(OverviewRun&&) noexcept;
    OverviewRun& operator=(OverviewRun&&) noexcept;

    std::int64_t RemainderX = 0; // (DataX − 1) mod StepX
    std::int64_t RemainderY = 0; // (DataY − 1) mod StepY, wide: Data Y is not limited to 32767
    std::int64_t SegmentCount = 0; // lines after the plot data file's head
    std::string PlotDataPath;
    std::string PlotterParameterPath;
    std::string HeaderLine;
    bool WritesPlotData = false; // true exactly while a plot data file is open

    // The open plot data file, while WritesPlotData is true.
    std::unique_ptr<PlotDataWriter> PlotData;
};

} // namespace kvx
