// The view angles and the height factor with which the grid is projected.
#pragma once

namespace kvx {

struct ProjectionOptions {
    double azimuthal = 0.0; // degrees
    double elevation = 0.0; // degrees
    double heightFactor = 0.0; // the one in force for the figure
};

} // namespace kvx
