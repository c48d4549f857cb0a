// Storage for the large arrays of a run.
#include "grid/LargeArrays.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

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

struct KeptBlock {
    void* at;
    std::size_t size;
};

// The blocks kept while ReusedLargeArrays live.
struct KeptBlocks {
    std::mutex lock;
    int users = 0;
    std::size_t limit = 0; // the largest any user asked for
    std::size_t bytes = 0;
    std::vector<KeptBlock> blocks;
};

KeptBlocks& kept()
{
    static KeptBlocks blocks;
    return blocks;
}

void release(void* at) noexcept
{
    ::operator delete (at, std::align_val_t{kLargePage});
}

// A kept block of `size` bytes, taken from those kept; null if none.
void* takeKept(std::size_t size)
{
    KeptBlocks& k = kept();
    const std::lock_guard guard(k.lock);
    const auto found = std::find_if(
        k.blocks.begin(), k.blocks.end(), [size](const KeptBlock& b) { return b.size == size; });
    if (found == k.blocks.end()) {
        return nullptr;
    }
    void* at = found->at;
    k.bytes -= size;
    k.blocks.erase(found);
    return at;
}

// Keeps the block while there is a user and room; false if it is not kept.
bool keep(void* at, std::size_t size) noexcept
{
    KeptBlocks& k = kept();
    const std::lock_guard guard(k.lock);
    if (k.users == 0 || k.bytes + size > k.limit) {
        return false;
    }
    try {
        k.blocks.push_back({at, size});
    } catch (...) {
        return false;
    }
    k.bytes += size;
    return true;
}

} // namespace

ReusedLargeArrays::ReusedLargeArrays(std::size_t keptBytes)
{
    KeptBlocks& k = kept();
    const std::lock_guard guard(k.lock);
    ++k.users;
    k.limit = std::max(k.limit, keptBytes);
}

ReusedLargeArrays::~ReusedLargeArrays()
{
    std::vector<KeptBlock> blocks;
    {
        KeptBlocks& k = kept();
        const std::lock_guard guard(k.lock);
        if (--k.users > 0) {
            return;
        }
        k.limit = 0;
        k.bytes = 0;
        blocks.swap(k.blocks);
    }
    for (const KeptBlock& block : blocks) {
        release(block.at);
    }
}

void* allocateArray(std::size_t bytes)
{
    if (bytes < kLargeFrom) {
        return ::operator new(bytes);
    }
    const std::size_t size = roundedUp(bytes);
    if (void* at = takeKept(size)) {
        return at;
    }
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
    if (!keep(at, roundedUp(bytes))) {
        release(at);
    }
}

} // namespace kvx
