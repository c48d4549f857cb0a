// A 2-D array indexed (i, j) from 1, with j varying fastest; row and column 0
// exist and stay unused, so grid loops run from 1 like the grid's i and j.
#pragma once

#include "grid/LargeArrays.h"

#include <cassert>
#include <cstddef>
#include <vector>

namespace kvx {

// Asks for a grid array whose cells the caller writes, every one, before
// anything reads them.
struct ForOverwrite { };

template <typename T> class GridArray {
public:
    GridArray() = default;
    // Valid indices: i = 0 … maxI, j = 0 … maxJ; every cell starts at T{}.
    GridArray(std::size_t maxI, std::size_t maxJ)
        : m_maxI(maxI)
        , m_maxJ(maxJ)
        , m_values((maxI + 1) * (maxJ + 1), T{})
    {
    }
    // The same shape with cells not yet set.
    GridArray(std::size_t maxI, std::size_t maxJ, ForOverwrite)
        : m_maxI(maxI)
        , m_maxJ(maxJ)
        , m_values((maxI + 1) * (maxJ + 1))
    {
    }

    [[nodiscard]] T& operator()(std::size_t i, std::size_t j)
    {
        assert(i <= m_maxI && j <= m_maxJ);
        return m_values[i * (m_maxJ + 1) + j];
    }
    [[nodiscard]] const T& operator()(std::size_t i, std::size_t j) const
    {
        assert(i <= m_maxI && j <= m_maxJ);
        return m_values[i * (m_maxJ + 1) + j];
    }

    [[nodiscard]] std::size_t maxI() const { return m_maxI; }
    [[nodiscard]] std::size_t maxJ() const { return m_maxJ; }
    [[nodiscard]] bool empty() const { return m_values.empty(); }
    // Column i as a contiguous run of maxJ() + 1 values, j = 0 first.
    [[nodiscard]] const T* column(std::size_t i) const { return m_values.data() + i * (m_maxJ + 1); }
    [[nodiscard]] T* column(std::size_t i) { return m_values.data() + i * (m_maxJ + 1); }

    // Frees the storage; the array becomes empty.
    void release()
    {
        Values().swap(m_values);
        m_maxI = 0;
        m_maxJ = 0;
    }

private:
    std::size_t m_maxI = 0;
    std::size_t m_maxJ = 0;
    using Values = std::vector<T, ArrayAllocator<T>>;
    Values m_values;
};

} // namespace kvx
