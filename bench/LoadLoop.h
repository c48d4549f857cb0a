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
        LoadOutcome loaded = LoadFieldData(source);
        if (!loaded.ok) {
            state.SkipWithError(loaded.message.c_str());
            return;
        }
        benchmark::DoNotOptimize(loaded.raw(loaded.raw.maxI(), loaded.raw.maxJ()));
    }
    state.SetBytesProcessed(state.iterations() * bytesPerLoad);
}

} // namespace kvx::bench
