// An HDF5 time series for the animation benchmarks: "ez" of side x side x
// count float32 values, one chunk per time step, as a time-domain solver
// writes its field step by step. A plane wave meets a wall that reflects
// 70 % of it and a post that scatters it, 20 grid cells per wavelength,
// one twentieth of a period per step.
#pragma once

#include "ScatteredField.h"

#include <hdf5.h>

#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace kvx::bench {

// Writes the file one step at a time, so that a large series never sits in
// memory whole; false when the library refuses.
inline bool writeFieldSeries(const std::string& path, hsize_t side, hsize_t count)
{
    const double pi = 3.141592653589793;
    const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    if (file < 0) {
        return false;
    }
    const std::array<hsize_t, 3> shape{side, side, count};
    const std::array<hsize_t, 3> chunk{side, side, 1};
    const hid_t space = H5Screate_simple(3, shape.data(), nullptr);
    const hid_t layout = H5Pcreate(H5P_DATASET_CREATE);
    H5Pset_chunk(layout, 3, chunk.data());
    const hid_t set = H5Dcreate2(file, "ez", H5T_IEEE_F32LE, space, H5P_DEFAULT, layout, H5P_DEFAULT);
    bool ok = set >= 0;
    std::vector<float> plane(side * side);
    const hid_t memory = H5Screate_simple(3, chunk.data(), nullptr);
    for (hsize_t t = 0; ok && t < count; ++t) {
        // The real field at one twentieth of a period after the one before.
        const std::complex<double> turn = std::polar(1.0, -2 * pi * static_cast<double>(t) / 20);
        for (hsize_t i = 0; i < side; ++i) {
            for (hsize_t j = 0; j < side; ++j) {
                const std::complex<double> f = scatteredField(
                    static_cast<double>(side), static_cast<double>(i), static_cast<double>(j));
                plane[i * side + j] = static_cast<float>((f * turn).real());
            }
        }
        const std::array<hsize_t, 3> start{0, 0, t};
        H5Sselect_hyperslab(space, H5S_SELECT_SET, start.data(), nullptr, chunk.data(), nullptr);
        ok = H5Dwrite(set, H5T_NATIVE_FLOAT, memory, space, H5P_DEFAULT, plane.data()) >= 0;
    }
    H5Sclose(memory);
    if (set >= 0) {
        H5Dclose(set);
    }
    H5Pclose(layout);
    H5Sclose(space);
    return H5Fclose(file) >= 0 && ok;
}

} // namespace kvx::bench
