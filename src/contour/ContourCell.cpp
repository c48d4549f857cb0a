// One grid cell traced at one level.
#include "contour/ContourCell.h"

#include <cstddef>

namespace kvx {
namespace {

// An edge is crossed when its two differences lie on either side of zero,
// one of them possibly on it. Testing the signs rather than the sign of
// their product keeps two tiny differences of one sign, whose product
// underflows to 0, from counting as a crossing. Two zeros, possible only
// when the tie offset is 0, give no crossing: the edge lies on the level.
bool crosses(double a, double b)
{
    if (a == 0.0 && b == 0.0) {
        return false;
    }
    return (a <= 0.0 && b >= 0.0) || (a >= 0.0 && b <= 0.0);
}

double squaredDistance(const GridPosition& a, const GridPosition& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace

// The crossings are numbered in the order the edges are examined, 1–2,
// 2–3, 3–4, 4–1. Each is interpolated with the product first, then the
// quotient, then the sum or difference: another order changes the last
// digits written to the plot data file. A saddle cell joins P1 to the nearer
// of P2 and P4 and the other two crossings to each other: P1–P4 then P2–P3,
// or, P2 being as near or nearer, P3–P4 then P1–P2.
CellSegments traceCell(const ContourCell& cell, double level, double tieOffset)
{
    std::array<double, 4> d{};
    for (std::size_t k = 0; k < 4; ++k) {
        d[k] = cell.z[k] - level;
        if (d[k] == 0.0) {
            d[k] = -tieOffset;
        }
    }
    std::array<GridPosition, 4> p{};
    std::size_t found = 0;
    if (crosses(d[0], d[1])) {
        p[found++] = {cell.left - (cell.stepX * d[0]) / (d[1] - d[0]), cell.bottom};
    }
    if (crosses(d[1], d[2])) {
        p[found++] = {cell.right, cell.bottom - (cell.stepY * d[1]) / (d[2] - d[1])};
    }
    if (crosses(d[2], d[3])) {
        p[found++] = {cell.right + (cell.stepX * d[2]) / (d[3] - d[2]), cell.top};
    }
    if (crosses(d[3], d[0])) {
        p[found++] = {cell.left, cell.top + (cell.stepY * d[3]) / (d[0] - d[3])};
    }

    CellSegments result;
    if (found == 2) {
        result.count = 1;
        result.segments[0] = {p[0], p[1]};
    } else if (found == 4) {
        result.count = 2;
        if (squaredDistance(p[0], p[1]) > squaredDistance(p[0], p[3])) {
            result.segments = {GridSegment{p[0], p[3]}, GridSegment{p[1], p[2]}};
        } else {
            result.segments = {GridSegment{p[2], p[3]}, GridSegment{p[0], p[1]}};
        }
    }
    // One or three crossings, possible only with a tie offset of 0, leave
    // no pairing that could be drawn.
    return result;
}

} // namespace kvx
