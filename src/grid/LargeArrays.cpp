// Storage for the large arrays of a run.
#include "grid/LargeArrays.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace kvx {
namespace {

// The size of a large page on the machines this runs on; blocks from four of
// them up are rounded up to whole large pages.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kLargeFrom = 2 * kLargePage;

std::size_t roundedUp(std::size_t bytes)
{
    return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

} // namespace

void* allocateArray(std::size_t bytes)
{
    if (bytes < kLargeFrom) {
        return ::operator new(bytes);
    }
    const std::size_t size = roundedUp(bytes);
    void* at = ::operator new (size, std::align_val_t{kLargePage});
#ifdef __linux__
    // Only a hint: without large pages the block is used as it is.
    ::madvise(at, size, MADV_HUGEPAGE);
#endif
    return at;
}

void freeArray(void* at, std::size_t bytes) noexcept
{
    if (bytes < kLargeFrom) {
        ::operator delete(at);
        return;
    }
    ::operator delete (at, std::align_val_t{kLargePage});
}

} // namespace kvx
