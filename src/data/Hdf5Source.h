// HDF5 files as a source of grids: the arrays of a file a grid can be
// loaded from, and one plane of one of them read without the rest.
#pragma once

#include "data/ArrayPlane.h"
#include "data/AxisScales.h"
#include "text/Result.h"

#include <memory>
#include <string>
#include <vector>

namespace kvx {

// One array of an HDF5 file that can be loaded as a grid: a dataset of
// integers or floating-point numbers with two or more axes, a dataset of
// complex values (a compound of two floating members named r and i, re and
// im, or real and imag), or two floating datasets of one group and shape
// whose names differ only in a suffix (X.r and X.i, X.re and X.im, X_re and
// X_im, X_real and X_imag), named by their stem X.
struct Hdf5Candidate {
    std::string name; // as a selector names it: "ez", "fields/ez"
    ArrayInfo info;
};

// The candidates in name order; displayName names the file in messages.
[[nodiscard]] Result<std::vector<Hdf5Candidate>> listHdf5Candidates(
    const std::string& path, const std::string& displayName);

// One candidate of an HDF5 file, open for reading; the file stays open
// until the array is destroyed.
class Hdf5Array {
public:
    ~Hdf5Array();
    Hdf5Array(const Hdf5Array&) = delete;
    Hdf5Array& operator=(const Hdf5Array&) = delete;

    // The candidate `selector` names, with or without a '/' before or after; an
    // empty selector takes the file's only candidate. A selector may also
    // name one dataset of a pair, or a dataset through a soft link. Fails
    // when there is no such candidate.
    [[nodiscard]] static Result<std::unique_ptr<Hdf5Array>> open(
        const std::string& path, const std::string& selector, const std::string& displayName);

    [[nodiscard]] const ArrayInfo& info() const { return m_info; }
    [[nodiscard]] const std::string& name() const { return m_name; }

    // Reads only the plane, a block of rows at a time, and hands it to
    // `sink` row by row, as doubles. Fails when the file cannot give the
    // values; the rows before that were handed over.
    [[nodiscard]] Result<void> readPlane(const ArrayPlane& plane, const PlaneRowSink& sink);

    // The coordinates the dimension scales attached to the dataset (the
    // real one of a pair) give the plane's points.
    [[nodiscard]] PlaneScales planeScales(const ArrayPlane& plane) const;

private:
    struct Handles;
    Hdf5Array(std::unique_ptr<Handles> handles, ArrayInfo info, std::string name, std::string displayName);

    [[nodiscard]] std::string readFailure(const std::string& reason) const;
    [[nodiscard]] Result<void> readRows(const ArrayPlane& plane, std::uint64_t first, std::uint64_t rows,
        std::vector<double>& real, std::vector<double>& imaginary);

    std::unique_ptr<Handles> m_handles;
    ArrayInfo m_info;
    std::string m_name;
    std::string m_displayName;
};

} // namespace kvx
