// What is written round an Explorer picture: the lines under it and the
// axes of both figures, as every picture of the same data has them.
#pragma once

#include "explorer/AxisEdges.h"

#include <string>
#include <vector>

namespace kvx {

struct ExplorerLabels {
    std::vector<std::string> caption;
    ExplorerAxes axes;
};

} // namespace kvx
