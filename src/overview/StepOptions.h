// The options each step of an Overview run takes: exactly what it reads of
// the parameter set the run has read the window's fields into.
#pragma once

#include "grid/PrepareGrid.h"
#include "view3d/ProjectionOptions.h"

namespace kvx {

struct ParameterSet;

[[nodiscard]] GridOptions gridOptions(const ParameterSet& p);
[[nodiscard]] ProjectionOptions projectionOptions(const ParameterSet& p);

} // namespace kvx
