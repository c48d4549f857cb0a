// Grid preparation: sampling the raw values into the value grid, its
// extremes, the optional normalization and decibel transformation, the plot
// extent and the contour level counts.
#pragma once

#include "data/ValueGrid.h"

#include <string>

namespace kvx {

struct ParameterSet;

struct [[nodiscard]] PrepareOutcome {
    bool ok = false;
    std::string message; // when !ok
    ValueGrid grid;
};

// Reads DataX, DataY, StepX, StepY, LowerCutoff, Contour, Normalization and
// DBTransformation; consumes and releases the raw values. Refuses, before
// transforming, a zero maximum with normalization and a maximum that is not
// positive with the decibel transformation alone. The steps must be at least
// 1 and Contour not 0 (checked before the data are loaded).
PrepareOutcome PrepareGrid(RawValues&& raw, const ParameterSet& parameters, const std::string& fileName);

} // namespace kvx
