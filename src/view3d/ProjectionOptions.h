// The view angles and the height factor with which the grid is projected.
#pragma once

namespace kvx {

struct ProjectionOptions {
    double azimuthal = 0.0; // degrees
    double elevation = 0.0; // degrees
    double heightFactor = 0.0; // the one in force for the figure
    // How much longer a step along y is drawn than one along x: 1 draws the
    // grid's cells square; the Explorer may draw them in the units' ratio.
    double aspect = 1.0;
};

} // namespace kvx
