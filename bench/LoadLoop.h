// The timed loop of the loading benchmarks: one load of the source per
// iteration, its bytes counted, and the bytes it read from files.
#pragma once

#include "data/LoadFieldData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

namespace kvx::bench {

// Bytes the process has read through read and pread so far (rchar of
// /proc/self/io); 0 where the kernel does not say.
inline std::uint64_t bytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return 0;
}

// "fileBytes" is what one load read from files: a crop of a large array
// reads its region, not the array.
inline void timeLoads(benchmark::State& state, const FieldSource& source, std::int64_t bytesPerLoad)
{
    const std::uint64_t before = bytesReadSoFar();
    for (auto _ : state) {
        Result<RawValues> loaded = LoadFieldData(source);
        if (!loaded) {
            state.SkipWithError(loaded.error().c_str());
            return;
        }
        benchmark::DoNotOptimize((*loaded)(loaded->maxI(), loaded->maxJ()));
    }
    state.SetBytesProcessed(state.iterations() * bytesPerLoad);
    state.counters["fileBytes"] = benchmark::Counter(static_cast<double>(bytesReadSoFar() - before)
        / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)));
}

} // namespace kvx::bench
