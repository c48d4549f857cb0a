// HDF5 files written by tests: real datasets and complex compounds of
// float64, in groups if the name says so, from values in C order.
#pragma once

#include <hdf5.h>

#include <string>
#include <vector>

namespace kvx::testing {

struct Hdf5DatasetSpec {
    std::string name; // "ez", "fields/ez"; the groups are made as needed
    std::vector<hsize_t> shape;
    std::vector<double> real; // C order
    std::vector<double> imaginary; // empty for a real dataset, else a compound {r, i}
};

// False when the library refuses; the file is then incomplete.
inline bool writeHdf5File(const std::string& path, const std::vector<Hdf5DatasetSpec>& datasets)
{
    const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    if (file < 0) {
        return false;
    }
    const hid_t groups = H5Pcreate(H5P_LINK_CREATE);
    H5Pset_create_intermediate_group(groups, 1);
    bool ok = true;
    for (const Hdf5DatasetSpec& spec : datasets) {
        const hid_t space = H5Screate_simple(static_cast<int>(spec.shape.size()), spec.shape.data(), nullptr);
        if (spec.imaginary.empty()) {
            const hid_t set = H5Dcreate2(
                file, spec.name.c_str(), H5T_IEEE_F64LE, space, groups, H5P_DEFAULT, H5P_DEFAULT);
            ok = ok && set >= 0
                && H5Dwrite(set, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, spec.real.data()) >= 0;
            H5Dclose(set);
        } else {
            struct Pair {
                double r;
                double i;
            };
            std::vector<Pair> values(spec.real.size());
            for (std::size_t k = 0; k < values.size(); ++k) {
                values[k] = {spec.real[k], spec.imaginary[k]};
            }
            const hid_t type = H5Tcreate(H5T_COMPOUND, sizeof(Pair));
            H5Tinsert(type, "r", HOFFSET(Pair, r), H5T_NATIVE_DOUBLE);
            H5Tinsert(type, "i", HOFFSET(Pair, i), H5T_NATIVE_DOUBLE);
            const hid_t set
                = H5Dcreate2(file, spec.name.c_str(), type, space, groups, H5P_DEFAULT, H5P_DEFAULT);
            ok = ok && set >= 0 && H5Dwrite(set, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) >= 0;
            H5Dclose(set);
            H5Tclose(type);
        }
        H5Sclose(space);
    }
    H5Pclose(groups);
    return H5Fclose(file) >= 0 && ok;
}

} // namespace kvx::testing
