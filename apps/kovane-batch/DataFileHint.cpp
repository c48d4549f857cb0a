// What to say when a data file is given where the parameter file belongs.
#include "DataFileHint.h"

#include "data/FieldDataReader.h"
#include "data/InputText.h"

#include <algorithm>
#include <cstddef>

namespace kvx::batch {
namespace {

// A parameter file has 33 items, some of them texts; a file of more
// numbers than that is field data.
constexpr std::uint64_t kMoreItemsThanParameters = 34;

bool isFileOfNumbers(const std::string& path)
{
    FieldDataReader reader;
    if (!reader.open(path, path)) {
        return false;
    }
    double value = 0.0;
    while (reader.itemCount() < kMoreItemsThanParameters) {
        if (reader.next(value) != FieldDataReader::Status::Item) {
            return false;
        }
    }
    return true;
}

// The path as a shell word: quoted unless every character is plain.
std::string shellWord(const std::string& path)
{
    const bool plain = !path.empty() && std::all_of(path.begin(), path.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
            || c == '_' || c == '-' || c == '/' || c == ':' || c == '+' || c == ',';
    });
    if (plain) {
        return path;
    }
    std::string quoted = "'";
    for (const char c : path) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

} // namespace

std::optional<std::string> dataFileInsteadOfParameters(const std::string& path)
{
    const char* kind = nullptr;
    switch (dataKindOf(path)) {
    case DataKind::Hdf5:
        kind = "an HDF5 data file";
        break;
    case DataKind::NumPy:
        kind = "a NumPy data file";
        break;
    case DataKind::Text:
        kind = isFileOfNumbers(path) ? "a text data file of numbers" : nullptr;
        break;
    }
    if (kind == nullptr) {
        return std::nullopt;
    }
    return path + " is " + kind
        + ", not a parameter file; give a .kvx parameter file and name the data with --set, e.g. "
          "kovane-batch --set txtInputFileName="
        + shellWord(path) + " run.kvx";
}

} // namespace kvx::batch
