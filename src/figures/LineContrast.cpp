// How well a line stands out on white.
#include "figures/LineContrast.h"

#include <cmath>

namespace kvx {
namespace {

double linear(std::uint8_t channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::uint8_t scaled(std::uint8_t channel, int factor)
{
    return static_cast<std::uint8_t>((channel * factor + 127) / 255);
}

} // namespace

double relativeLuminance(Rgb colour)
{
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

double contrastAgainstWhite(Rgb colour)
{
    return 1.05 / (relativeLuminance(colour) + 0.05);
}

Rgb darkenedToContrast(Rgb colour, double least)
{
    // Steps of 1/255, from the colour itself down to black (21 : 1).
    for (int factor = 255; factor > 0; --factor) {
        const Rgb darker{
            scaled(colour.red, factor), scaled(colour.green, factor), scaled(colour.blue, factor)};
        if (contrastAgainstWhite(darker) >= least) {
            return darker;
        }
    }
    return {0, 0, 0};
}

} // namespace kvx
