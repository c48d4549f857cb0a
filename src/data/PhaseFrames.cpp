// Frames over the phase of complex data.
#include "data/PhaseFrames.h"

#include "grid/Percentile.h"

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

namespace {

// |E| as the file's reading of it takes it: the hypotenuse of the parts.
RawValues modulusOf(const ComplexParts& parts)
{
    RawValues modulus(parts.real.maxI(), parts.real.maxJ());
    for (std::size_t i = 1; i <= modulus.maxI(); ++i) {
        for (std::size_t j = 1; j <= modulus.maxJ(); ++j) {
            modulus(i, j) = std::hypot(parts.real(i, j), parts.imaginary(i, j));
        }
    }
    return modulus;
}

} // namespace

double phaseSeriesMaximum(const ComplexParts& parts, const GridOptions& options)
{
    return sampledMaximum(modulusOf(parts), options);
}

Result<double> phaseSeriesPercentile(const FieldSource& source, const GridOptions& options, double percent)
{
    Result<RawValues> modulus = LoadFieldModulus(source);
    if (!modulus) {
        return failure(std::move(modulus.error()));
    }
    return sampledMagnitudePercentile(*modulus, options, percent);
}

double phaseSeriesPercentile(const ComplexParts& parts, const GridOptions& options, double percent)
{
    return sampledMagnitudePercentile(modulusOf(parts), options, percent);
}

} // namespace kvx
