// The coordinates a file gives the two axes of a plane: a start and a
// spacing where they are evenly spaced, as HDF5 dimension scales give them.
#pragma once

#include <string>

namespace kvx {

enum class AxisScaleKind {
    None, // the file gives the axis no coordinates
    Uniform, // evenly spaced over the points kept
    Uneven, // given, but not evenly spaced over the points kept
};

struct AxisScale {
    AxisScaleKind kind = AxisScaleKind::None;
    double origin = 0.0; // of the first point kept
    double spacing = 0.0; // from one point to the next
    // Significant digits the stored coordinates carry: 7 for 32-bit
    // floating-point numbers, 15 for others. Fewer than a double shows
    // would write a float's 0.02 as 0.0199999995529652.
    int digits = 15;
    std::string name; // of the coordinates in the file
};

// Along Data X (i) and Data Y (j).
struct PlaneScales {
    AxisScale i;
    AxisScale j;
};

} // namespace kvx
