// A profile of the grid along a line.
#include "overview/GridProfile.h"

#include "export/AtomicFile.h"
#include "grid/ValueGrid.h"
#include "text/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace kvx {
namespace {

// More samples than this would take minutes and tell nothing more.
constexpr double kMostSteps = 1e8;
// Rounding of a sample's place, in grid steps, that still counts as on the grid.
constexpr double kOnGrid = 1e-9;

// The part of the line [tLow, tHigh] (of 0 … 1) within low … high along
// one axis, as clipping against a slab narrows it; false when none is.
bool clipToSlab(double start, double delta, double low, double high, double& tLow, double& tHigh)
{
    if (delta == 0) {
        return start >= low && start <= high;
    }
    double t0 = (low - start) / delta;
    double t1 = (high - start) / delta;
    if (t0 > t1) {
        std::swap(t0, t1);
    }
    tLow = std::max(tLow, t0);
    tHigh = std::min(tHigh, t1);
    return tLow <= tHigh;
}

// Along one axis: the grid point at or before a place u (in steps from the
// whole grid's first point), as the shown grid numbers it, and how far
// towards the next the place lies; kept to the grid's `count` points.
struct Cell {
    std::size_t index = 1;
    std::size_t next = 1;
    double fraction = 0.0;
};

Cell cellAt(double u, std::int64_t first, std::int64_t count)
{
    // Whole steps and the fraction from the whole grid's place, so that a
    // region and the whole grid weigh a sample alike.
    const double whole = std::floor(u);
    double fraction = u - whole;
    std::int64_t index = static_cast<std::int64_t>(whole) + 1 - (first - 1);
    if (count < 2) {
        return {1, 1, 0.0};
    }
    if (index < 1) {
        index = 1;
        fraction = 0.0;
    } else if (index >= count) {
        index = count - 1;
        fraction = 1.0;
    }
    const auto at = static_cast<std::size_t>(index);
    return {at, at + 1, fraction};
}

} // namespace

Result<std::vector<ProfileSample>> sampleProfile(
    const ValueGrid& grid, GridPoint first, const ProfileLine& line, const AxisUnits& units)
{
    const auto stepX = static_cast<double>(grid.StepX);
    const double stepY = grid.StepY;
    const double dx = line.to.x - line.from.x;
    const double dy = line.to.y - line.from.y;
    if (!std::isfinite(dx) || !std::isfinite(dy) || grid.CountX < 1 || grid.CountY < 1 || !(stepX > 0)
        || !(stepY > 0)) {
        return failure("The profile line does not lie on the grid");
    }
    const double n = std::ceil(std::max(std::fabs(dx) / stepX, std::fabs(dy) / stepY));
    if (!(n <= kMostSteps)) {
        return failure("The profile line is too long: more than " + shortNumberText(kMostSteps)
            + " grid steps; draw a shorter one");
    }
    // The shown grid's corners, in the whole grid's coordinates.
    const double lowX = static_cast<double>(first.i - 1) * stepX;
    const double highX = static_cast<double>(first.i - 1 + grid.CountX - 1) * stepX;
    const double lowY = static_cast<double>(first.j - 1) * stepY;
    const double highY = static_cast<double>(first.j - 1 + grid.CountY - 1) * stepY;
    // Clipped first, so that a long line costs only what lies on the grid.
    double tLow = 0.0;
    double tHigh = 1.0;
    const double slackX = kOnGrid * stepX;
    const double slackY = kOnGrid * stepY;
    std::vector<ProfileSample> samples;
    if (clipToSlab(line.from.x, dx, lowX - slackX, highX + slackX, tLow, tHigh)
        && clipToSlab(line.from.y, dy, lowY - slackY, highY + slackY, tLow, tHigh)) {
        const double length = std::hypot(dx * units.scaleX, dy * units.scaleY);
        const double kFirst = n == 0 ? 0.0 : std::max(0.0, std::ceil(tLow * n - kOnGrid));
        const double kLast = n == 0 ? 0.0 : std::min(n, std::floor(tHigh * n + kOnGrid));
        samples.reserve(static_cast<std::size_t>(std::max(0.0, kLast - kFirst + 1)));
        for (double k = kFirst; k <= kLast; k += 1) {
            const double x = n == 0 ? line.from.x : line.from.x + dx * k / n;
            const double y = n == 0 ? line.from.y : line.from.y + dy * k / n;
            if (x < lowX - slackX || x > highX + slackX || y < lowY - slackY || y > highY + slackY) {
                continue;
            }
            const Cell ci = cellAt(x / stepX, first.i, grid.CountX);
            const Cell cj = cellAt(y / stepY, first.j, grid.CountY);
            // Weights, not differences: a sample on a grid point is its value exactly.
            const double f = ci.fraction;
            const double g = cj.fraction;
            const double near = (1 - f) * grid.Z(ci.index, cj.index) + f * grid.Z(ci.next, cj.index);
            const double far = (1 - f) * grid.Z(ci.index, cj.next) + f * grid.Z(ci.next, cj.next);
            const double value = (1 - g) * near + g * far;
            const double distance = n == 0 ? 0.0 : length * k / n;
            samples.push_back({distance, units.x(x), units.y(y), value});
        }
    }
    if (samples.empty()) {
        return failure("The profile line from (" + shortNumberText(units.x(line.from.x)) + ", "
            + shortNumberText(units.y(line.from.y)) + ") to (" + shortNumberText(units.x(line.to.x)) + ", "
            + shortNumberText(units.y(line.to.y)) + ") misses the grid");
    }
    return samples;
}

GridPlace gridPlaceOf(const AxisUnits& units, double x, double y)
{
    return {(x - units.originX) / units.scaleX - static_cast<double>(units.firstI),
        (y - units.originY) / units.scaleY - static_cast<double>(units.firstJ)};
}

std::string profileCsv(const std::vector<ProfileSample>& samples)
{
    std::string text = "distance,x,y,value\n";
    text.reserve(text.size() + samples.size() * 64);
    for (const ProfileSample& sample : samples) {
        appendRoundTripNumber(text, sample.distance);
        text += ',';
        appendRoundTripNumber(text, sample.x);
        text += ',';
        appendRoundTripNumber(text, sample.y);
        text += ',';
        appendRoundTripNumber(text, sample.value);
        text += '\n';
    }
    return text;
}

Result<void> saveProfileCsv(const std::vector<ProfileSample>& samples, const std::string& path)
{
    AtomicFile file;
    if (!file.open(path)) {
        return failure(file.error());
    }
    file.write(profileCsv(samples));
    if (!file.commit()) {
        return failure(file.error());
    }
    return {};
}

} // namespace kvx
