// One dataset of an HDF5 file as the grid source sees it: its shape, what
// its values are, and whether the library can read them without harm.
#pragma once

#include "text/Result.h"

#include <hdf5.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvx {

// Keeps the library from printing its error stack; the setting is per thread.
void silenceHdf5Errors();
// The first description on the library's error stack, where the failure was
// found and which says most about it, as one line.
[[nodiscard]] std::string hdf5ErrorReason();
// The failure the error stack gives. Call it at once: any later call into
// the library, even closing a handle, empties the stack.
[[nodiscard]] tl::unexpected<std::string> hdf5Failure();

// How a dataset's values would be read; Damaged numbers are refused.
enum class Hdf5Values { Integer, Floating, Complex, Other, Damaged };

struct Hdf5DatasetFacts {
    std::string path; // from the root, without a leading '/'
    std::vector<std::uint64_t> shape;
    Hdf5Values values = Hdf5Values::Other;
    std::size_t bytes = 0; // of a number, or of each part of a complex one
    std::string typeName; // NumPy's name; for Other, what the values are instead
    std::string realMember; // of a complex compound
    std::string imaginaryMember;
};

// The facts of the dataset found at `path`; the library's reason when it fails.
[[nodiscard]] Result<Hdf5DatasetFacts> describeHdf5Dataset(hid_t dataset, std::string path);
[[nodiscard]] bool holdsHdf5Numbers(const Hdf5DatasetFacts& facts);

// The chunk's extent along each axis; empty when the values lie in one piece.
// Nothing when the chunks do not fit the dataset, as only in a damaged
// file: the library never writes a chunk larger than a dataset that cannot
// grow, and would read past its buffers unpacking one.
[[nodiscard]] std::optional<std::vector<hsize_t>> hdf5ChunkShape(hid_t dataset);

// Whether the values the dataset's shape claims can be read: their bytes
// must fit 63 bits, and values stored in one piece must lie inside the
// bytes stored for them and inside the file, of `fileBytes`. The failure
// says why not: the library would index past its buffers, wrap
// its offsets or run for hours. A chunk never written reads as the fill
// value, so a chunked dataset may well be larger than its file.
[[nodiscard]] Result<void> hdf5ShapeFits(hid_t dataset, std::uint64_t fileBytes);

// A filter the data needs that this build of the library lacks, such as a
// compression added by a plug-in; nothing when every one is at hand.
[[nodiscard]] std::optional<std::string> missingHdf5Filter(hid_t dataset);

} // namespace kvx
