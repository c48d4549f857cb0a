// Frames over the phase of complex data: the field at N phases over one
// period, on one scale, the largest |E|.
#pragma once

#include "data/LoadFieldData.h"
#include "grid/PrepareGrid.h"
#include "text/Result.h"

namespace kvx {

inline constexpr int kDefaultPhaseCount = 36;

// φ_k = 360·k/N degrees, k = 0 … N − 1.
[[nodiscard]] double framePhase(int frame, int count);

// The source of phase frame `frame` of `count`: the same file, Data X, Data Y
// and convention, the quantity "Field at phase" at φ_frame.
[[nodiscard]] FieldSource phaseFrameSource(const FieldSource& source, int frame, int count);

// The scale of any phase frames of the source: the largest |E| of the points
// the options sample, which the field reaches at some phase. One load, no
// pass over the frames.
[[nodiscard]] Result<double> phaseSeriesMaximum(const FieldSource& source, const GridOptions& options);
// The same from the file's parts, read already.
[[nodiscard]] double phaseSeriesMaximum(const ComplexParts& parts, const GridOptions& options);

// The percentile of |E| at `percent` over the points the options sample: no
// phase's percentile of |value| is above it (the field at any phase lies
// within ±|E|), so that it is the limit every phase frame shares.
[[nodiscard]] Result<double> phaseSeriesPercentile(
    const FieldSource& source, const GridOptions& options, double percent);
[[nodiscard]] double phaseSeriesPercentile(
    const ComplexParts& parts, const GridOptions& options, double percent);

} // namespace kvx
