// An array of an HDF5 or NumPy file opened for loading, whichever kind of
// file holds it.
#pragma once

#include "data/ArrayPlane.h"
#include "data/AxisScales.h"
#include "data/InputText.h"
#include "text/Result.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvx {

class ArraySource {
public:
    virtual ~ArraySource() = default;
    [[nodiscard]] virtual const ArrayInfo& info() const = 0;
    // The plane's rows in i order, converted to double; fails when the file
    // cannot be read.
    [[nodiscard]] virtual Result<void> readPlane(const ArrayPlane& plane, const PlaneRowSink& sink) = 0;
    // The coordinates the file gives the plane's points; none by default.
    [[nodiscard]] virtual PlaneScales planeScales(const ArrayPlane& /*plane*/) const { return {}; }
};

struct OpenedArray {
    std::unique_ptr<ArraySource> source;
    std::string name; // how messages name the array: "run.h5:ez", "run.npy"
};

// The array the input text names in a file of `kind` (HDF5 or NumPy).
[[nodiscard]] Result<OpenedArray> openArraySource(const InputText& input, DataKind kind);

// The plane a plain input text names in its array, from the file's header.
struct NamedPlane {
    std::string name; // "run.h5:ez[:,:,3]"
    ArrayPlane plane;
};

// Nothing for a text data file, whose grid Data X and Data Y give; fails
// when the file cannot be opened or the slice does not fit the array.
[[nodiscard]] Result<std::optional<NamedPlane>> arrayPlaneOf(const std::string& inputText);

// One array a file offers, for choosing among them.
struct ArrayCandidate {
    std::string name; // "" for a NumPy file's one array
    ArrayInfo info;
};

// Every array of an HDF5 or NumPy file that can be loaded as a grid.
[[nodiscard]] Result<std::vector<ArrayCandidate>> listArrays(const std::string& path, DataKind kind);

} // namespace kvx
