// A NumPy .npy file as a data source.
#include "data/NpySource.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvx {
namespace {

// Bytes read at once: runs of strided elements are read through a buffer
// of this size, so a plane of a large array costs the plane, not the array.
constexpr std::uint64_t kChunkBytes = std::uint64_t{4} << 20;

// Copies through a local byte array so `bytes` need not be aligned for T, and reverses it in place
// when the file's byte order differs from the machine's; `bytes` must hold at least sizeof(T)
// readable bytes.
template <typename T> T load(const char* bytes, bool swap)
{
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, bytes, sizeof(T));
    if (swap) {
        std::reverse(raw, raw + sizeof(T));
    }
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return value;
}

// An integer element of the header's size, signed or not by the types.
template <typename I8, typename I16, typename I32, typename I64>
double loadInteger(const NpyHeader& header, const char* bytes, bool swap)
{
    // Any size other than 1, 2 or 4 is read as 8 bytes; single bytes have no order, so they are
    // never swapped. 64-bit values above 2^53 lose low bits on conversion to double.
    switch (header.itemSize) {
    case 1:
        return load<I8>(bytes, false);
    case 2:
        return load<I16>(bytes, swap);
    case 4:
        return load<I32>(bytes, swap);
    default:
        return static_cast<double>(load<I64>(bytes, swap));
    }
}

// One element's real part (and imaginary part, for complex data).
void decode(const NpyHeader& header, const char* bytes, double& real, double& imaginary)
{
    // Swap only when the two orders differ: a big-endian float64 read on a little-endian machine
    // gives true, while a little-endian file on the same machine gives false.
    const bool swap = header.bigEndian != (std::endian::native == std::endian::big);
    switch (header.kind) {
    // An itemSize of 8 is two 4-byte floats, with the imaginary part at byte 4; any other size is
    // read as two doubles, with the imaginary part at byte 8.
    case 'c':
        if (header.itemSize == 8) {
            real = load<float>(bytes, swap);
            imaginary = load<float>(bytes + 4, swap);
        } else {
            real = load<double>(bytes, swap);
            imaginary = load<double>(bytes + 8, swap);
        }
        return;
    case 'f':
        real = header.itemSize == 4 ? static_cast<double>(load<float>(bytes, swap))
                                    : load<double>(bytes, swap);
        return;
    case 'i':
        real = loadInteger<std::int8_t, std::int16_t, std::int32_t, std::int64_t>(header, bytes, swap);
        return;
    // Every kind other than 'c', 'f' and 'i' is decoded as unsigned.
    default:
        real = loadInteger<std::uint8_t, std::uint16_t, std::uint32_t, std::uint64_t>(header, bytes, swap);
        return;
    }
}

// Byte strides per axis. The fastest axis is the last in C order and the first in Fortran order.
// For shape {3, 4} with 8-byte items, C order gives {32, 8} and Fortran order gives {8, 24}.
std::vector<std::uint64_t> strides(const NpyHeader& header)
{
    const std::size_t rank = header.shape.size();
    std::vector<std::uint64_t> result(rank);
    std::uint64_t step = static_cast<std::uint64_t>(header.itemSize);
    for (std::size_t k = 0; k < rank; ++k) {
        const std::size_t axis = header.fortranOrder ? k : rank - 1 - k;
        result[axis] = step;
        step *= header.shape[axis];
    }
    return result;
}

} // namespace

// m_info reads m_header, so m_header must stay declared before m_info for it to be initialised
// first.
NpyArray::NpyArray(int descriptor, std::string name, NpyHeader header)
    : m_descriptor(descriptor)
    , m_name(std::move(name))
    , m_header(std::move(header))
    , m_info{m_header.shape, m_header.kind == 'c', m_header.typeName()}
{
}

// Copying is deleted, so each descriptor has one owner and is closed once.
NpyArray::~NpyArray()
{
    ::close(m_descriptor);
}

Result<std::unique_ptr<NpyArray>> NpyArray::open(const std::string& path, const std::string& displayName)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return failure("Cannot open data file " + displayName + ": " + std::strerror(errno));
    }
    struct stat status { };
    // Only this many leading bytes are read, and head is trimmed to the count actually read, so a
    // short file hands parseNpyHeader fewer bytes.
    std::string head(65536 + 12, '\0');
    const ssize_t got
        = ::fstat(descriptor, &status) == 0 ? ::pread(descriptor, head.data(), head.size(), 0) : -1;
    if (got < 0) {
        // The message is built before close, so errno still describes the failed call.
        std::string message = "Cannot read data file " + displayName + ": " + std::strerror(errno);
        ::close(descriptor);
        return failure(std::move(message));
    }
    head.resize(static_cast<std::size_t>(got));
    Result<NpyHeader> parsed = parseNpyHeader(head);
    if (parsed) {
        const NpyHeader& header = *parsed;
        const std::uint64_t bytes = header.elementCount * static_cast<std::uint64_t>(header.itemSize);
        const auto size = static_cast<std::uint64_t>(status.st_size);
        // Testing size < dataOffset first keeps the subtraction from wrapping. For example, size
        // 1000, offset 128 and 1600 data bytes gives "it ends after 872 of 1600 bytes of data".
        if (size < header.dataOffset || size - header.dataOffset < bytes) {
            parsed = failure("it ends after " + std::to_string(size - std::min(size, header.dataOffset))
                + " of " + std::to_string(bytes) + " bytes of data");
        }
    }
    if (!parsed) {
        ::close(descriptor);
        return failure("Cannot read data file " + displayName + ": " + parsed.error());
    }
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<NpyArray>(new NpyArray(descriptor, displayName, std::move(*parsed)));
}

Result<void> NpyArray::readRun(
    std::uint64_t offset, std::uint64_t stride, std::uint64_t count, double* real, double* imaginary)
{
    const auto item = static_cast<std::uint64_t>(m_header.itemSize);
    std::uint64_t done = 0;
    double unused = 0.0;
    while (done < count) {
        // As many elements as one buffer spans, at least one.
        const std::uint64_t fit
            = std::max<std::uint64_t>(1, (kChunkBytes - item) / std::max(stride, item) + 1);
        const std::uint64_t take = std::min(count - done, fit);
        // The bytes from the first element's start to the last element's end; only those bytes are
        // read.
        const std::uint64_t span = (take - 1) * stride + item;
        m_buffer.resize(static_cast<std::size_t>(span));
        const std::uint64_t from = offset + done * stride;
        std::uint64_t got = 0;
        // pread may return fewer bytes than asked, so the read repeats until the span is full; 0
        // means the file ended early.
        while (got < span) {
            const ssize_t n = ::pread(m_descriptor, m_buffer.data() + got,
                static_cast<std::size_t>(span - got), static_cast<off_t>(from + got));
            if (n <= 0) {
                return failure("Cannot read data file " + m_name + ": "
                    + (n == 0 ? std::string("it ended while being read") : std::strerror(errno)));
            }
            got += static_cast<std::uint64_t>(n);
        }
        for (std::uint64_t k = 0; k < take; ++k) {
            // Without an imaginary array, imaginary parts go to a scratch value and are dropped.
            decode(m_header, m_buffer.data() + k * stride, real[done + k],
                imaginary != nullptr ? imaginary[done + k] : unused);
        }
        done += take;
    }
    return {};
}

Result<void> NpyArray::readPlane(const ArrayPlane& plane, const PlaneRowSink& sink)
{
    const std::vector<std::uint64_t> stride = strides(m_header);
    std::uint64_t base = m_header.dataOffset;
    for (std::size_t axis = 0; axis < stride.size(); ++axis) {
        // The plane's origin: each axis's index times its stride, added to where the elements
        // begin.
        base += plane.index[axis] * stride[axis];
    }
    const std::uint64_t strideI = stride[plane.axisI];
    const std::uint64_t strideJ = stride[plane.axisJ];
    // A crop starts at its first point; its rows (or columns) are read one
    // by one, so nothing outside it is read.
    base += plane.startI * strideI + plane.startJ * strideJ;
    const bool complex = m_info.complex;
    // When j steps are no wider than i steps, each row is one strided run; this holds in C order
    // when axisI precedes axisJ.
    if (strideJ <= strideI) {
        // Rows lie along the file: one run per row.
        std::vector<double> real(plane.countJ);
        std::vector<double> imaginary(complex ? plane.countJ : 0);
        for (std::uint64_t i = 0; i < plane.countI; ++i) {
            Result<void> read = readRun(
                base + i * strideI, strideJ, plane.countJ, real.data(), complex ? imaginary.data() : nullptr);
            if (!read) {
                return read;
            }
            sink(i, real, imaginary);
        }
        return {};
    }
    // Columns lie along the file (Fortran order): the plane is read column
    // by column, then handed on row by row.
    std::vector<double> real(plane.countI * plane.countJ);
    std::vector<double> imaginary(complex ? real.size() : 0);
    std::vector<double> columnReal(plane.countI);
    std::vector<double> columnImaginary(complex ? plane.countI : 0);
    for (std::uint64_t j = 0; j < plane.countJ; ++j) {
        Result<void> read = readRun(base + j * strideJ, strideI, plane.countI, columnReal.data(),
            complex ? columnImaginary.data() : nullptr);
        if (!read) {
            return read;
        }
        for (std::uint64_t i = 0; i < plane.countI; ++i) {
            // Row-major placement: with countJ 5, element (2, 3) lands at 13.
            real[i * plane.countJ + j] = columnReal[i];
            if (complex) {
                imaginary[i * plane.countJ + j] = columnImaginary[i];
            }
        }
    }
    for (std::uint64_t i = 0; i < plane.countI; ++i) {
        const auto row = static_cast<std::ptrdiff_t>(i * plane.countJ);
        // Spans point into the plane buffer, which outlives every sink call; real data passes an
        // empty span for imaginary.
        sink(i, std::span<const double>(real.data() + row, plane.countJ),
            complex ? std::span<const double>(imaginary.data() + row, plane.countJ)
                    : std::span<const double>());
    }
    return {};
}

} // namespace kvx
