// Colours of values: a colour map's table spread evenly over a range of
// values, for lines and images drawn in the colour of what they show.
#pragma once

#include "model/FigureSurface.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kvx {

struct ValueColours {
    std::span<const Rgb> table; // lowest value first; two or more entries
    // The values the table's first and last entries stand for; values
    // beyond them take the end colours.
    double low = 0.0;
    double high = 1.0;

    // Where the value falls, 0 at `low` … 1 at `high`, kept within 0 … 1.
    [[nodiscard]] double place(double value) const
    {
        const double t = (value - low) / (high - low);
        if (!(t > 0.0)) {
            return 0.0; // below, and NaN
        }
        return t < 1.0 ? t : 1.0;
    }

    // The nearest entry: one of the table's colours, so that neighbouring
    // lines of close values share it.
    [[nodiscard]] Rgb nearest(double value) const
    {
        return table[static_cast<std::size_t>(
            std::lround(place(value) * static_cast<double>(table.size() - 1)))];
    }

    // The colour between the two nearest entries, mixed linearly, so that
    // a colour map's centre falls at its range's centre whatever the
    // number of entries.
    [[nodiscard]] Rgb operator()(double value) const
    {
        const double at = place(value) * static_cast<double>(table.size() - 1);
        const auto k = static_cast<std::size_t>(at);
        if (k + 1 >= table.size()) {
            return table.back();
        }
        const double f = at - static_cast<double>(k);
        const Rgb a = table[k];
        const Rgb b = table[k + 1];
        const auto mix = [f](std::uint8_t x, std::uint8_t y) {
            return static_cast<std::uint8_t>(std::lround(x + (y - x) * f));
        };
        return {mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue)};
    }
};

} // namespace kvx
