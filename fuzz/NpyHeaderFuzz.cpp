// Fuzzes the NumPy header reader: any bytes give a header or a message,
// and an accepted header is one the array reader can rely on.
#include "FuzzSupport.h"
#include "data/NpyHeader.h"

#include <cstdint>

using kvx::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = kvx::fuzz::bytesOf(data, size);
    const kvx::Result<kvx::NpyHeader> parsed = kvx::parseNpyHeader(bytes);
    if (!parsed) {
        require(!parsed.error().empty(), "a refused header says why");
        return 0;
    }
    const kvx::NpyHeader& header = *parsed;
    require(header.dataOffset <= bytes.size(), "the data starts within the bytes read");
    require(header.version >= 1 && header.version <= 3, "a known version");
    require(header.itemSize == 1 || header.itemSize == 2 || header.itemSize == 4 || header.itemSize == 8
            || header.itemSize == 16,
        "a size the element decoder knows");
    std::uint64_t count = 1;
    for (const std::uint64_t length : header.shape) {
        count *= length;
    }
    require(count == header.elementCount, "the element count is the shape's product");
    require(header.elementCount <= UINT64_MAX / static_cast<std::uint64_t>(header.itemSize),
        "the data's size fits 64 bits");
    return 0;
}
