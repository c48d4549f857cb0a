// The grid's size as the window gives it and its sampling steps: the cells
// and the frame of a contour map reach as far as these.
#pragma once

#include <cstdint>

namespace kvx {

struct GridSampling {
    double dataX = 0.0;
    double dataY = 0.0;
    std::int16_t stepX = 1;
    double stepY = 1.0;
};

} // namespace kvx
