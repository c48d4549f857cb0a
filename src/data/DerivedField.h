// Loading a derived field: the components a brace list names, combined as
// Σ|Fᵢ|² (re² + im² of complex ones) before Amplitude or Intensity is taken,
// and the difference of two inputs of one shape, part by part, before the
// quantity. Each component streams into the grid: one plane is held beside
// it only for the first input of a difference.
#pragma once

#include "data/DerivedInput.h"
#include "data/LoadFieldData.h"
#include "text/Result.h"

namespace kvx {

// What LoadFieldData reads for a derived input. A field of several
// components shows Amplitude or Intensity only, from real or complex
// components; a difference of one component each, any quantity, as its
// inputs allow it alone. Planes that differ in shape are refused naming both.
[[nodiscard]] Result<RawValues> loadDerivedField(const FieldSource& source, const DerivedInput& input);

// The checks loadDerivedField makes before it reads a value.
[[nodiscard]] Result<void> checkDerivedField(const FieldSource& source, const DerivedInput& input);

// The parts of a difference of one component each, for frames over phase;
// a field of several components has no phase and is refused.
[[nodiscard]] Result<ComplexParts> loadDerivedParts(const FieldSource& source, const DerivedInput& input);

} // namespace kvx
