// Storage for the large arrays of a run (grids, projections, sight bounds):
// cells left unset until written, and large blocks in large pages.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace kvx {

// Memory for `bytes` bytes, aligned for any array element. Blocks of several
// megabytes are asked for in the system's large pages where it has them:
// first touching a fresh page costs a fault, and one large page stands for
// hundreds of small ones.
[[nodiscard]] void* allocateArray(std::size_t bytes);
// Frees what allocateArray gave for the same number of bytes.
void freeArray(void* at, std::size_t bytes) noexcept;

// While one lives, large blocks freed are kept, up to `keptBytes` in all,
// and given again to the next asking for a block of the same size: frames
// of a series ask for the same arrays one after another, and a block the
// system maps afresh is cleared page by page first (a fifth of a frame's
// time). The last one to go frees what is kept. Any thread may allocate
// and free meanwhile.
class ReusedLargeArrays {
public:
    explicit ReusedLargeArrays(std::size_t keptBytes);
    ~ReusedLargeArrays();
    ReusedLargeArrays(const ReusedLargeArrays&) = delete;
    ReusedLargeArrays& operator=(const ReusedLargeArrays&) = delete;
};

// A vector allocator over allocateArray that leaves the cells a vector makes
// without a value unset, for arrays whose every cell is written before it is
// read: clearing millions of cells only to overwrite them costs a pass over
// the memory. Cells made with a value get it.
template <typename T> struct ArrayAllocator {
    using value_type = T;

    ArrayAllocator() = default;
    template <typename U> ArrayAllocator(const ArrayAllocator<U>&) noexcept { }

    [[nodiscard]] T* allocate(std::size_t count) { return static_cast<T*>(allocateArray(count * sizeof(T))); }
    void deallocate(T* at, std::size_t count) noexcept { freeArray(at, count * sizeof(T)); }

    template <typename U> void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args> void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    template <typename U> friend bool operator==(const ArrayAllocator&, const ArrayAllocator<U>&) noexcept
    {
        return true;
    }
};

} // namespace kvx
