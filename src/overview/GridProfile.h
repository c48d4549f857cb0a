// A profile: the values of the grid along a straight line on the ground,
// sampled about one grid spacing apart, each bilinear between the four grid
// points round it, against the distance along the line in the axes' units.
#pragma once

#include "grid/GridPoint.h"
#include "overview/AxisUnits.h"
#include "text/Result.h"

#include <string>
#include <vector>

namespace kvx {

struct ValueGrid;

// A point of the ground in the whole grid's coordinates: X = i − 1 of the
// data index i (as ValueGrid::X), likewise Y; a region's data keep them.
struct GridPlace {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const GridPlace&, const GridPlace&) = default;
};

struct ProfileLine {
    GridPlace from;
    GridPlace to;
    friend bool operator==(const ProfileLine&, const ProfileLine&) = default;
};

struct ProfileSample {
    double distance = 0.0; // from the line's start, in the axes' units
    double x = 0.0; // in the axes' units
    double y = 0.0;
    double value = 0.0;
};

// The values of `grid` along `line`, whose (1, 1) is the whole grid's
// sampled point `first`. Samples lie k/n of the way along the line for
// n = the line's largest number of grid steps along x or y (rounded up),
// those outside the grid left out: the profile of a region is that of the
// whole grid where the region holds the line. The failure says why there
// is none (the line misses the grid, or is too long to sample).
[[nodiscard]] Result<std::vector<ProfileSample>> sampleProfile(
    const ValueGrid& grid, GridPoint first, const ProfileLine& line, const AxisUnits& units);

// A point given in the axes' units, in the whole grid's coordinates.
[[nodiscard]] GridPlace gridPlaceOf(const AxisUnits& units, double x, double y);

// "distance,x,y,value" and a line for each sample, each number in the
// fewest digits that read back as the same double, whatever the locale.
[[nodiscard]] std::string profileCsv(const std::vector<ProfileSample>& samples);

// Writes the CSV text through a temporary file; the message in one line
// when it cannot, and then the file of that name is as it was.
[[nodiscard]] Result<void> saveProfileCsv(const std::vector<ProfileSample>& samples, const std::string& path);

} // namespace kvx
