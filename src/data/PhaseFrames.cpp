// Frames over the phase of complex data.
#include "data/PhaseFrames.h"

#include <cmath>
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

double phaseSeriesMaximum(const ComplexParts& parts, const GridOptions& options)
{
    // |E| as the file's reading of it takes it: the hypotenuse of the parts.
    RawValues modulus(parts.real.maxI(), parts.real.maxJ());
    for (std::size_t i = 1; i <= modulus.maxI(); ++i) {
        for (std::size_t j = 1; j <= modulus.maxJ(); ++j) {
            modulus(i, j) = std::hypot(parts.real(i, j), parts.imaginary(i, j));
        }
    }
    return sampledMaximum(modulus, options);
}

} // namespace kvx
