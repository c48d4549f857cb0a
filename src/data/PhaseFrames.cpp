// Frames over the phase of complex data.
#include "data/PhaseFrames.h"

#include <utility>

namespace kvx {

double framePhase(int frame, int count)
{
    // Multiplied first: quarter periods of N divisible by 4 come out exact.
    return 360.0 * static_cast<double>(frame) / static_cast<double>(count);
}

FieldSource phaseFrameSource(const FieldSource& source, int frame, int count)
{
    FieldSource phase = source;
    phase.quantity = Quantity::FieldAtPhase;
    phase.phaseDegrees = framePhase(frame, count);
    return phase;
}

Result<double> phaseSeriesMaximum(const FieldSource& source, const GridOptions& options)
{
    Result<RawValues> modulus = LoadFieldModulus(source);
    if (!modulus) {
        return failure(std::move(modulus.error()));
    }
    return sampledMaximum(*modulus, options);
}

} // namespace kvx
