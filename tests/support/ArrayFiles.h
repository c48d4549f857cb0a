// NumPy array files written by tests from the numbers of a text data file,
// so that a grid can be loaded as text and as an array and compared.
#pragma once

#include "data/FieldDataReader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace kvx::testing {

// Every item of a text data file after its two header items.
inline std::vector<double> textDataItems(const std::string& path)
{
    FieldDataReader reader;
    std::vector<double> items;
    if (!reader.open(path, path)) {
        return items;
    }
    double value = 0.0;
    while (reader.next(value) == FieldDataReader::Status::Item) {
        items.push_back(value);
    }
    items.erase(items.begin(),
        items.begin() + std::min<std::ptrdiff_t>(2, static_cast<std::ptrdiff_t>(items.size())));
    return items;
}

// The bytes of a value as a file of the given byte order holds them.
template <typename T> void appendValue(std::string& out, T value, bool bigEndian = false)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if (bigEndian != (std::endian::native == std::endian::big)) {
        std::reverse(bytes, bytes + sizeof(T));
    }
    out.append(bytes, sizeof(T));
}

// A .npy file of format version `version` with the dictionary NumPy writes.
inline std::string npyBytes(const std::string& descr, bool fortranOrder,
    const std::vector<std::uint64_t>& shape, const std::string& data, int version = 1)
{
    std::string shapeText = "(";
    for (const std::uint64_t length : shape) {
        shapeText += std::to_string(length) + ", ";
    }
    if (shape.size() > 1) {
        shapeText.resize(shapeText.size() - 2);
    } else if (shape.size() == 1) {
        shapeText.pop_back();
    }
    shapeText += ")";
    std::string header = "{'descr': '" + descr + "', 'fortran_order': " + (fortranOrder ? "True" : "False")
        + ", 'shape': " + shapeText + ", }";
    const std::size_t preamble = version == 1 ? 10 : 12;
    header.append((64 - (preamble + header.size() + 1) % 64) % 64, ' ');
    header += '\n';
    std::string out = "\x93NUMPY";
    out += static_cast<char>(version);
    out += '\0';
    if (version == 1) {
        appendValue(out, static_cast<std::uint16_t>(header.size()));
    } else {
        appendValue(out, static_cast<std::uint32_t>(header.size()));
    }
    return out + header + data;
}

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace kvx::testing
