// The hidden-line test of any point, following its sight line across the
// grid's lines only as far as it can still change the answer.
#pragma once

#include "view3d/SightBounds.h"
#include "view3d/TestVisibility.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kvx {

struct ProjectionOptions;
struct ValueGrid;
struct GridProjection;

// One family of grid lines, the columns or the rows, as sight lines cross
// them: the lines lie across the direction `toward`, and the surface between
// two neighbouring points of a line is interpolated along `along`.
struct LineFamily {
    const double* lines = nullptr; // coordinate of each line, from index 1
    std::int64_t lineCount = 0;
    double perLine = 0.0; // 1 / the step between lines, for first guesses
    std::size_t lineStride = 0; // height index step from one line to the next
    const double* across = nullptr; // coordinates of the points along a line
    std::int64_t acrossCount = 0;
    double acrossLast = 0.0;
    double acrossStep = 0.0;
    // 1 / acrossStep when that is a power of two: multiplying by it gives
    // exactly the quotient, without a division. 0 otherwise.
    double acrossReciprocal = 0.0;
    std::size_t acrossStride = 0;
    double toward = 0.0; // DX for the columns, DY for the rows
    double along = 0.0;
};

// Gives TestVisibility's answers for the grid, view and height factor it was
// built for. It reads the grid's coordinates: it must not outlive the grid.
class SightWalk {
public:
    // Nothing when the bounds cannot vouch for the grid or view (see
    // SightBounds::build); TestVisibility answers then.
    [[nodiscard]] static std::optional<SightWalk> build(
        const ValueGrid& grid, const GridProjection& view, const ProjectionOptions& viewing);

    // The answer for grid point (i, j) at its scaled height.
    [[nodiscard]] int gridPoint(std::int64_t i, std::int64_t j) const;
    // The answer for the point (xp, yp) at scaled height hp; all finite.
    [[nodiscard]] int point(double xp, double yp, double hp) const;

private:
    SightWalk(SightBounds bounds, const ValueGrid& grid, const GridProjection& view,
        const ProjectionOptions& viewing);

    bool walk(LineFamily family, std::int64_t first, double pos, double across, double hp,
        SightCrossings& crossings) const;
    [[nodiscard]] int answer(
        std::int64_t firstColumn, std::int64_t firstRow, double xp, double yp, double hp) const;

    SightBounds m_bounds;
    SightTolerance m_tolerance;
    double m_dz = 0.0;
    LineFamily m_columns;
    LineFamily m_rows;
    bool m_acrossColumns = false; // |DX| ≥ 1e-9
    bool m_acrossRows = false; // |DY| ≥ 1e-9
};

} // namespace kvx
