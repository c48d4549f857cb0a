// The plotter parameter file: the plotting program's sectioned template
// naming one plot data file, with the run's values in their seven lines.
#pragma once

#include "export/PlotDataFile.h"
#include "text/ShiftJis.h"

namespace kvx {

struct OverviewRun;
struct ParameterSet;
struct ValueGrid;

// The 475 lines, each ended by CR LF, in Shift-JIS: SegmentCount and
// PlotDataPath of the run, the saved LegendX and LegendY of the parameter set
// and the four extent texts of the grid. Characters without Shift-JIS bytes
// are '?' and counted in the result.
[[nodiscard]] ShiftJisEncoding plotterParameterBytes(
    const OverviewRun& run, const ParameterSet& parameters, const ValueGrid& grid);

// Writes plotterParameterBytes to run.PlotterParameterPath through a
// temporary file renamed over it when complete: on failure the old file
// stays as it was and no temporary file is left. The outcome warns when a
// character was written as '?'.
WriteOutcome WritePlotterParameterFile(
    const OverviewRun& run, const ParameterSet& parameters, const ValueGrid& grid);

} // namespace kvx
