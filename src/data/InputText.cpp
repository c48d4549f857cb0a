// Input File Name as the loader reads it.
#include "data/InputText.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace kvx {
namespace {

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
    const std::size_t colon = rest.rfind(':');
    if (colon != std::string::npos && colon > 0) {
        return {rest.substr(0, colon), rest.substr(colon + 1), slice};
    }
    return {rest, {}, slice};
}

DataKind dataKindOf(const std::string& path)
{
    char head[8] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return DataKind::Text;
    }
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (got == 8 && std::memcmp(head, "\x89HDF\r\n\x1a\n", 8) == 0) {
        return DataKind::Hdf5;
    }
    if (got >= 6 && std::memcmp(head, "\x93NUMPY", 6) == 0) {
        return DataKind::NumPy;
    }
    return DataKind::Text;
}

} // namespace kvx
