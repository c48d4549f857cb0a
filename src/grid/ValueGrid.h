// The value grid: sampled, transformed values with their coordinates,
// extremes, plot extent and contour level counts.
#pragma once

#include "grid/GridArray.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvx {

// The raw value of each grid point as the data file gives it, (i, j) from 1.
using RawValues = GridArray<double>;

struct ValueGrid {
    // Z(i, j) for 1 <= i <= CountX, 1 <= j <= CountY; allocated for
    // i = 0 … DataX, j = 0 … DataY.
    GridArray<double> Z;
    std::vector<double> X; // X[i] = (i − 1) × StepX, i = 0 … DataX
    std::vector<double> Y; // Y[j] = (j − 1) × StepY, j = 0 … DataY
    std::int64_t CountX = 0;
    std::int64_t CountY = 0; // wide: Data Y is not limited to 32767
    double XLast = 0.0;
    double YLast = 0.0;
    double MinValue = 0.0;
    double MaxValue = 0.0;
    std::int64_t MaxI = 0;
    std::int64_t MaxJ = 0;
    std::int64_t ExtentLow = 0; // −(H + 3), H = DataX / 2 rounded half to even
    std::int64_t ExtentHigh = 0; // H + 3
    std::string ExtentLowText;
    std::string ExtentHighText;
    std::string ExtentLowScaledText; // ExtentLow / 0.714
    std::string ExtentHighScaledText; // ExtentHigh / 0.714
    double PositiveLevelCount = 0.0; // floor(MaxValue / Contour)
    double NegativeLevelCount = 0.0; // floor(MinValue / Contour)
};

} // namespace kvx
