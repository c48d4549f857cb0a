// Input File Name as the loader reads it.
#include "data/InputText.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace kvx {
namespace {

// An empty path is never taken as existing; stat also succeeds for a directory, so a directory
// counts as an existing path here.
bool exists(const std::string& path)
{
    struct stat status { };
    return !path.empty() && ::stat(path.c_str(), &status) == 0;
}

} // namespace

InputText splitInputText(const std::string& text)
{
    if (exists(text)) {
        return {text, {}, {}};
    }
    std::string rest = text;
    std::string slice;
    // The slice runs from the last '[' to the closing ']' at the end: "run.npy[:,:,-1]" leaves
    // rest "run.npy" and slice "[:,:,-1]"; a ']' with no '[' before it leaves the text whole.
    if (!rest.empty() && rest.back() == ']') {
        const std::size_t open = rest.rfind('[');
        if (open != std::string::npos) {
            slice = rest.substr(open);
            rest.erase(open);
        }
    }
    if (exists(rest)) {
        return {rest, {}, slice};
    }
    // The last colon splits path from dataset, so "run.h5:fields/ez" gives path "run.h5" and
    // dataset "fields/ez"; a colon at position 0 is not taken, so the text then stays a path.
    const std::size_t colon = rest.rfind(':');
    if (colon != std::string::npos && colon > 0) {
        return {rest.substr(0, colon), rest.substr(colon + 1), slice};
    }
    return {rest, {}, slice};
}

DataKind dataKindOf(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return DataKind::Text;
    }
    char head[8] = {};
    DataKind kind = DataKind::Text;
    if (std::fread(head, 1, sizeof head, file) >= 6 && std::memcmp(head, "\x93NUMPY", 6) == 0) {
        kind = DataKind::NumPy;
    }
    // An HDF5 file may start with a block of its own of 512, 1024, 2048 …
    // bytes; the signature follows it.
    for (long at = 0; kind == DataKind::Text && at <= (1L << 20); at = at == 0 ? 512 : 2 * at) {
        // A failed seek or a short read means the file ends before that offset, so no later offset
        // is tried either.
        if (std::fseek(file, at, SEEK_SET) != 0 || std::fread(head, 1, sizeof head, file) != sizeof head) {
            break;
        }
        if (std::memcmp(head, "\x89HDF\r\n\x1a\n", 8) == 0) {
            kind = DataKind::Hdf5;
        }
    }
    std::fclose(file);
    return kind;
}

} // namespace kvx
