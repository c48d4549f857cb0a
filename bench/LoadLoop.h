// The timed loop of the loading benchmarks: one load of the source per
// iteration, its bytes counted.
#pragma once

#include "data/LoadFieldData.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace kvx::bench {

inline void timeLoads(benchmark::State& state, const FieldSource& source, std::int64_t bytesPerLoad)
{
    for (auto _ : state) {
        Result<RawValues> loaded = LoadFieldData(source);
        if (!loaded) {
            state.SkipWithError(loaded.error().c_str());
            return;
        }
        benchmark::DoNotOptimize((*loaded)(loaded->maxI(), loaded->maxJ()));
    }
    state.SetBytesProcessed(state.iterations() * bytesPerLoad);
}

} // namespace kvx::bench
