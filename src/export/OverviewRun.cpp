// The run state an Overview run shares with the drawing and writing code.
#include "export/OverviewRun.h"

#include "export/PlotDataWriter.h"

namespace kvx {

OverviewRun::OverviewRun() = default;
OverviewRun::~OverviewRun() = default;
OverviewRun::OverviewRun(OverviewRun&&) noexcept = default;
OverviewRun& OverviewRun::operator=(OverviewRun&&) noexcept = default;

} // namespace kvx
