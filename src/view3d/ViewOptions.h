// What the 3-D view of the grid reads of the window's settings.
#pragma once

namespace kvx {

struct ViewOptions {
    double azimuthal = 0.0; // degrees
    double elevation = 0.0; // degrees
    double heightFactor = 0.0; // the one in force for the figure
};

} // namespace kvx
