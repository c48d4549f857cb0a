// The plotter parameter file: the plotting program's sectioned template
// naming one plot data file, with the run's values in their seven lines.
#pragma once

#include "export/AtomicFile.h"
#include "export/PlotDataFile.h"
#include "text/ShiftJis.h"

#include <cstdint>
#include <string>

namespace kvx {

struct ValueGrid;

// What the template takes besides the grid's extent texts.
struct PlotterFileValues {
    std::string plotDataPath; // the plot data file it opens
    std::int64_t lineCount = 0; // that file's lines after its head
    std::string legendX; // the saved legends
    std::string legendY;
};

// The 475 lines, each ended by CR LF, in Shift-JIS: the values and the four
// extent texts of the grid. Characters without Shift-JIS bytes are '?' and
// counted in the result.
[[nodiscard]] ShiftJisEncoding plotterParameterBytes(const PlotterFileValues& values, const ValueGrid& grid);

// A plotter parameter file complete under its temporary name; its rename
// waits until the plot data file it names is complete too.
struct PreparedPlotterParameterFile {
    AtomicFile file; // replace() puts it in place; dropped unreplaced, it leaves the old file
    std::string warning; // as WrittenFile's
};

// Writes plotterParameterBytes to a temporary file for `path`, complete but
// not yet renamed over it.
[[nodiscard]] Result<PreparedPlotterParameterFile> preparePlotterParameterFile(
    const std::string& path, const PlotterFileValues& values, const ValueGrid& grid);

// Writes plotterParameterBytes to `path` through a temporary file renamed
// over it when complete: on failure the old file stays as it was and no
// temporary file is left. The file written warns when a character was
// written as '?'.
[[nodiscard]] Result<WrittenFile> WritePlotterParameterFile(
    const std::string& path, const PlotterFileValues& values, const ValueGrid& grid);

} // namespace kvx
