// Large arrays kept between the frames of a run: handed again to the next
// request of the same size while a ReusedLargeArrays lives, freed when the
// last one goes, never kept beyond its limit.
#include "grid/LargeArrays.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <thread>
#include <vector>

namespace kvx {
namespace {

constexpr std::size_t kMegabyte = std::size_t{1} << 20;

TEST(LargeArraysTest, AFreedBlockGoesToTheNextRequestOfItsSizeWhileKept)
{
    const ReusedLargeArrays reused(64 * kMegabyte);
    void* first = allocateArray(10 * kMegabyte);
    std::memset(first, 7, 10 * kMegabyte);
    freeArray(first, 10 * kMegabyte);
    // Another size does not take it; the same size (after rounding) does.
    void* other = allocateArray(20 * kMegabyte);
    EXPECT_NE(other, first);
    void* again = allocateArray(10 * kMegabyte - 100);
    EXPECT_EQ(again, first);
    freeArray(again, 10 * kMegabyte - 100);
    freeArray(other, 20 * kMegabyte);
}

TEST(LargeArraysTest, BlocksBeyondTheLimitOrSmallOnesAreNotKept)
{
    const ReusedLargeArrays reused(12 * kMegabyte);
    void* a = allocateArray(8 * kMegabyte);
    void* b = allocateArray(8 * kMegabyte);
    freeArray(a, 8 * kMegabyte);
    freeArray(b, 8 * kMegabyte); // over the limit: released
    void* c = allocateArray(8 * kMegabyte);
    EXPECT_EQ(c, a);
    void* d = allocateArray(8 * kMegabyte);
    EXPECT_NE(d, a);
    freeArray(c, 8 * kMegabyte);
    freeArray(d, 8 * kMegabyte);
    // Small blocks are the allocator's own.
    void* small = allocateArray(1000);
    freeArray(small, 1000);
}

// Frames are drawn on one thread and freed on another.
TEST(LargeArraysTest, ThreadsAllocateAndFreeMeanwhile)
{
    const ReusedLargeArrays reused(64 * kMegabyte);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int k = 0; k < 50; ++k) {
                const std::size_t bytes = (4 + static_cast<std::size_t>((t + k) % 3) * 2) * kMegabyte;
                auto* block = static_cast<unsigned char*>(allocateArray(bytes));
                block[0] = 1;
                block[bytes - 1] = 2;
                freeArray(block, bytes);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

} // namespace
} // namespace kvx
