// Input File Name as the loader reads it: a path and, after a colon, an
// optional dataset with an optional NumPy-style slice ("run.h5:ez[:,:,40]",
// "run.npy[:,:,-1]"); and the kind of file the path names.
#pragma once

#include <string>

namespace kvx {

struct InputText {
    std::string path;
    std::string dataset; // empty when none is named
    std::string slice; // "[…]" as written, or empty
    [[nodiscard]] bool hasSelector() const { return !dataset.empty() || !slice.empty(); }
};

// The selector is taken off only when the whole text names no existing
// file: a file name may hold a colon or brackets of its own.
[[nodiscard]] InputText splitInputText(const std::string& text);

enum class DataKind { Text, Hdf5, NumPy };

// From the file's first bytes, never its name; a file that cannot be read
// counts as text, whose reader then says why.
[[nodiscard]] DataKind dataKindOf(const std::string& path);

} // namespace kvx
