// The benchmarks' field (bench/overview-field.py): a plane wave meeting a
// wall at y = 0 that reflects 70 % of it, and the cylindrical wave scattered
// by a post, 20 grid cells per wavelength, on a side x side grid.
#pragma once

#include <cmath>
#include <complex>

namespace kvx::bench {

// The complex field at grid point (x, y), both from 0.
inline std::complex<double> scatteredField(double side, double x, double y)
{
    const double pi = 3.141592653589793;
    const double k = 2 * pi / 20.0;
    const double c = std::cos(40 * pi / 180);
    const double s = std::sin(40 * pi / 180);
    const double scale = (side - 1) / 1000;
    const double r = std::hypot(x - 520.0 * scale, y - 430.0 * scale);
    const std::complex<double> unit(0, 1);
    std::complex<double> f
        = std::exp(unit * k * (x * c + y * s)) - 0.7 * std::exp(unit * k * (x * c - y * s));
    f += 0.8 * std::exp(unit * k * r) / std::sqrt(1.0 + r / 20.0);
    return f;
}

} // namespace kvx::bench
