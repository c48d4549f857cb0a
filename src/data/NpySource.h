// A NumPy .npy file as a data source: its header, and a plane of its array
// read without reading the rest.
#pragma once

#include "data/ArrayPlane.h"
#include "data/ArraySource.h"
#include "data/NpyHeader.h"
#include "text/Result.h"

#include <memory>
#include <string>

namespace kvx {

class NpyArray : public ArraySource {
public:
    ~NpyArray() override;
    NpyArray(const NpyArray&) = delete;
    NpyArray& operator=(const NpyArray&) = delete;

    // Fails when the file cannot be read or holds no numbers.
    [[nodiscard]] static Result<std::unique_ptr<NpyArray>> open(
        const std::string& path, const std::string& displayName);

    [[nodiscard]] const ArrayInfo& info() const override { return m_info; }
    [[nodiscard]] const NpyHeader& header() const { return m_header; }

    // The plane's rows in i order, converted to double.
    [[nodiscard]] Result<void> readPlane(const ArrayPlane& plane, const PlaneRowSink& sink) override;

private:
    NpyArray(int descriptor, std::string name, NpyHeader header);

    // Element bytes at `offset`, `count` of them `stride` bytes apart,
    // decoded into real (and imaginary) parts.
    [[nodiscard]] Result<void> readRun(
        std::uint64_t offset, std::uint64_t stride, std::uint64_t count, double* real, double* imaginary);

    int m_descriptor;
    std::string m_name;
    NpyHeader m_header;
    ArrayInfo m_info;
    std::vector<char> m_buffer;
};

} // namespace kvx
