// What to say when a data file is given where the parameter file belongs.
#pragma once

#include <optional>
#include <string>

namespace kvx::batch {

// One line naming the kind of data file `path` is and how to run it, when
// it is an HDF5, NumPy or text data file; nothing for any other file.
// Asked only after the file failed to open as a parameter file.
[[nodiscard]] std::optional<std::string> dataFileInsteadOfParameters(const std::string& path);

} // namespace kvx::batch
