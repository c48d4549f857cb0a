// A loop over the columns of a grid, spread over the machine's cores.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

namespace kvx {

// Runs visit(i) for i = 1 … count on the machine's cores, in blocks of
// columns taken in turn. visit must touch nothing that another column's
// visit touches, and must not throw.
template <typename Visit> void forEachColumn(std::int64_t count, const Visit& visit)
{
    constexpr std::int64_t kBlock = 4;
    std::atomic<std::int64_t> next{1};
    const auto work = [&] {
        for (;;) {
            const std::int64_t first = next.fetch_add(kBlock);
            if (first > count) {
                return;
            }
            for (std::int64_t i = first; i <= std::min(count, first + kBlock - 1); ++i) {
                visit(i);
            }
        }
    };
    const std::int64_t wanted = std::min<std::int64_t>(std::thread::hardware_concurrency(), count / kBlock);
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(std::max<std::int64_t>(wanted, 0)));
    try {
        for (std::int64_t n = 1; n < wanted; ++n) {
            helpers.emplace_back(work);
        }
    } catch (const std::system_error&) {
        // Fewer threads only take longer.
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

} // namespace kvx
