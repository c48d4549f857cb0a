// Positions in the simulation's units: x = Real Value X(0) + (i − 1) ×
// Scale X (/point) for the data index i along Data X, and likewise y
// along Data Y, with the legends as the axes' titles.
#pragma once

#include <cstdint>
#include <string>

namespace kvx {

class FormModel;

// Data points before the picture's first one along each axis, as a region
// crop of the Explorer leaves them.
struct IndexOffset {
    std::int64_t i = 0;
    std::int64_t j = 0;
};

struct AxisUnits {
    double originX = 0.0; // Real Value X(0)
    double scaleX = 1.0; // Scale X (/point)
    double originY = 0.0;
    double scaleY = 1.0;
    std::string titleX = "x"; // Legend X, as typed
    std::string titleY = "y";
    // Why the fields could not be used, in one line; the axes then count
    // the data indices i and j.
    std::string problem;
    // The file's array index of the input's first point along i and j:
    // Real Value X(0) and Y(0) name the array's first point, so a crop's
    // points keep the coordinates they have in the whole array.
    std::int64_t firstI = 0;
    std::int64_t firstJ = 0;

    // The position of grid coordinate X (i − 1 of the data index i).
    [[nodiscard]] double x(double gridX, IndexOffset offset = {}) const
    {
        return originX + (gridX + static_cast<double>(offset.i + firstI)) * scaleX;
    }
    [[nodiscard]] double y(double gridY, IndexOffset offset = {}) const
    {
        return originY + (gridY + static_cast<double>(offset.j + firstJ)) * scaleY;
    }
};

// How much longer a step along j is than one along i in the units:
// |Scale Y / Scale X|, kept within 1/1000 … 1000 so that a picture still
// shows both axes; 1 when the axes count grid points.
[[nodiscard]] double cellAspect(const AxisUnits& units);

// The units the four fields and the two legends give, for the plane the
// Input File Name keeps. An empty field means 0 for an origin and 1 for a
// scale; a field that is not a number, or a scale of 0, gives the index
// axes and says why in `problem`.
[[nodiscard]] AxisUnits readAxisUnits(const FormModel& form);

} // namespace kvx
