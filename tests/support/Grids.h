// Value grids built by hand for tests and benchmarks, laid out as grid
// preparation leaves them.
#pragma once

#include "form/ParameterSet.h"
#include "grid/PrepareGrid.h"
#include "grid/ValueGrid.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace kvx::testing {

// Data X and Data Y of the grid's sampling, with the remainders they give.
inline void setSampledSize(ValueGrid& grid, double dataX, double dataY)
{
    grid.DataX = dataX;
    grid.DataY = dataY;
    grid.RemainderX = remainderOf(dataX, grid.StepX);
    grid.RemainderY = remainderOf(dataY, grid.StepY);
}

// A grid of countX × countY sampled points with X(i) = (i − 1) × stepX and
// Y(j) = (j − 1) × stepY, Z(i, j) = value(i, j) asked with i outer and j
// inner, allocated like the loader does (i = 0 … DataX, j = 0 … DataY; DataX
// and DataY just large enough unless given larger), its sampling set as grid
// preparation sets it and its extremes found.
inline ValueGrid makeGrid(std::int64_t countX, std::int64_t countY, double stepX, double stepY,
    const std::function<double(std::int64_t, std::int64_t)>& value, std::size_t dataX = 0,
    std::size_t dataY = 0)
{
    ValueGrid grid;
    dataX = std::max(dataX, static_cast<std::size_t>(static_cast<double>(countX - 1) * stepX + 1));
    dataY = std::max(dataY, static_cast<std::size_t>(static_cast<double>(countY - 1) * stepY + 1));
    grid.Z = GridArray<double>(dataX, dataY);
    grid.X.assign(dataX + 1, 0.0);
    grid.Y.assign(dataY + 1, 0.0);
    grid.CountX = countX;
    grid.CountY = countY;
    grid.StepX = static_cast<std::int16_t>(stepX);
    grid.StepY = stepY;
    setSampledSize(grid, static_cast<double>(dataX), static_cast<double>(dataY));
    for (std::int64_t i = 0; i <= static_cast<std::int64_t>(dataX); ++i) {
        grid.X[static_cast<std::size_t>(i)] = static_cast<double>(i - 1) * stepX;
    }
    for (std::int64_t j = 0; j <= static_cast<std::int64_t>(dataY); ++j) {
        grid.Y[static_cast<std::size_t>(j)] = static_cast<double>(j - 1) * stepY;
    }
    grid.XLast = grid.X[static_cast<std::size_t>(countX)];
    grid.YLast = grid.Y[static_cast<std::size_t>(countY)];
    grid.MinValue = 1e9;
    grid.MaxValue = -1e9;
    for (std::int64_t i = 1; i <= countX; ++i) {
        for (std::int64_t j = 1; j <= countY; ++j) {
            const double z = value(i, j);
            grid.Z(static_cast<std::size_t>(i), static_cast<std::size_t>(j)) = z;
            if (z < grid.MinValue) {
                grid.MinValue = z;
            }
            if (z > grid.MaxValue) {
                grid.MaxValue = z;
            }
        }
    }
    return grid;
}

// A grid from literal values, values[i − 1][j − 1] = Z(i, j).
inline ValueGrid makeGrid(const std::vector<std::vector<double>>& values, double stepX = 1, double stepY = 1,
    std::size_t dataX = 0, std::size_t dataY = 0)
{
    const auto countX = static_cast<std::int64_t>(values.size());
    const auto countY = static_cast<std::int64_t>(values.front().size());
    return makeGrid(
        countX, countY, stepX, stepY,
        [&](std::int64_t i, std::int64_t j) {
            return values[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
        },
        dataX, dataY);
}

// The parameters a view reads.
inline ParameterSet viewParameters(double azimuthal, double elevation, double heightFactor)
{
    ParameterSet parameters;
    parameters.Azimuthal = azimuthal;
    parameters.Elevation = elevation;
    parameters.HeightFactor = heightFactor;
    return parameters;
}

} // namespace kvx::testing
