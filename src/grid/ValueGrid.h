// The value grid: sampled, transformed values with their coordinates, the
// sampling they were taken with, extremes, plot extent and contour level
// counts.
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
    // The grid's size as the window gave it and the steps between sampled
    // points: the contour cells and the map's frame reach as far as these.
    double DataX = 0.0;
    double DataY = 0.0;
    std::int16_t StepX = 1;
    double StepY = 1.0;
    std::int64_t CountX = 0; // points sampled along i
    std::int64_t CountY = 0; // wide: Data Y is not limited to 32767
    // (Data − 1) mod Step of the rounded values: how far the last sampled
    // point falls short of the grid's edge, where the map's frame ends.
    std::int64_t RemainderX = 0;
    std::int64_t RemainderY = 0;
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
