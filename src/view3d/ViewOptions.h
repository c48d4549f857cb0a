// What the 3-D view of the grid reads of the window's settings.
#pragma once

#include <cstdint>

namespace kvx {

struct ViewOptions {
    double azimuthal = 0.0; // degrees
    double elevation = 0.0; // degrees
    double heightFactor = 0.0; // the one in force for the figure
    std::int16_t stepX = 1; // grid steps between sampled points
    double stepY = 1.0;
};

} // namespace kvx
