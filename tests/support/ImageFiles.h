// What the tests read of the pictures and drawings the program writes.
#pragma once

#include "figures/DisplayList.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace kvx::testing {

inline const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Width and height from a PNG image's header chunk, which follows the
// signature; 0 x 0 when the bytes do not start as a PNG image.
inline std::pair<unsigned, unsigned> pngSize(const std::string& png)
{
    if (png.size() < 24 || png.substr(0, 8) != kPngSignature || png.substr(12, 4) != "IHDR") {
        return {0, 0};
    }
    const auto bigEndian = [&png](std::size_t at) {
        unsigned value = 0;
        for (std::size_t k = at; k < at + 4; ++k) {
            value = value << 8 | static_cast<unsigned char>(png[k]);
        }
        return value;
    };
    return {bigEndian(16), bigEndian(20)};
}

// Every point of every polyline of a display list, x then y.
inline std::vector<float> pointsOf(const DisplayList& list)
{
    std::vector<float> points;
    list.forEachPolyline([&](const DisplayPolyline& polyline) {
        for (const DisplayPoint p : polyline.points) {
            points.push_back(p.x);
            points.push_back(p.y);
        }
    });
    return points;
}

} // namespace kvx::testing
