// The Overview run: loads and prepares the grid of a request, then draws the
// figures of its layout and, when the request writes, their plot data and
// plotter parameter files.
#pragma once

#include "overview/OverviewRequest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvx {

class FigureWindows;

// The busy pointer over the main window while a run works.
class BusyIndicator {
public:
    virtual ~BusyIndicator() = default;
    virtual void setBusy(bool busy) = 0;
};

struct [[nodiscard]] OverviewOutcome {
    bool ok = false; // the figures were drawn (files may still have failed)
    bool writeFailed = false; // a file could not be written; the message says which and why
    std::string message; // the status line: why it failed, or what was written
    std::vector<std::string> writtenFiles;
    // The lines after the head of each plot data file written, in order.
    std::vector<std::int64_t> lineCounts;
    // The grid's largest value and its place, as the labels show them.
    std::int64_t maxI = 0;
    std::int64_t maxJ = 0;
    double maxValue = 0.0;
};

// Reads nothing but the request. When the data step fails, no window, label
// or file changes. A run labels the window it draws and the windows it
// creates.
OverviewOutcome RunOverview(const OverviewRequest& request, FigureWindows& windows, BusyIndicator* busy);

} // namespace kvx
