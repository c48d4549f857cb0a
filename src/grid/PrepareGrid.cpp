// Grid preparation: sampling, extremes, transformations, extent, levels.
#include "grid/PrepareGrid.h"

#include "text/NumberText.h"
#include "text/Rounding.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kvx {

// Truncation is exact because the step passed here is the integer StepX: i = 3 with StepX 4 gives
// raw column 9.
std::size_t sampledColumn(std::int64_t i, double stepX)
{
    return static_cast<std::size_t>(static_cast<double>(i - 1) * stepX + 1.0);
}

std::size_t sampledRow(std::int64_t j, double stepY)
{
    return static_cast<std::size_t>(roundHalfEven(static_cast<double>(j - 1) * stepY + 1.0));
}

// Both values are rounded before the modulus: DataX 100 with StepX 4 gives 99 mod 4 = 3, and DataX
// 101 gives 0, which puts the last sampled point on the edge.
std::int64_t remainderOf(double dividend, double divisor)
{
    const auto a = static_cast<std::int64_t>(roundHalfEven(dividend));
    const auto b = static_cast<std::int64_t>(roundHalfEven(divisor));
    return (a - 1) % b;
}

double sampledMaximum(const RawValues& raw, const GridOptions& p)
{
    return sampledRange(raw, p).maximum;
}

SampledRange sampledRange(const RawValues& raw, const GridOptions& p)
{
    return sampledExtremes(raw, p).range;
}

SampledExtremes sampledExtremes(const RawValues& raw, const GridOptions& p)
{
    // The sampling loop and the extremes' search as preparation runs them.
    const double stepX = p.stepX;
    // Starts from SampledRange's ±1e9, the same start searchExtremes uses, so both find the same
    // extremes for the same data and options.
    SampledExtremes found;
    SampledRange& range = found.range;
    for (std::int64_t i = 1; static_cast<double>(i - 1) * stepX + 1.0 <= p.dataX; ++i) {
        const std::size_t a = sampledColumn(i, stepX);
        const double* column = raw.column(a);
        for (std::int64_t j = 1; static_cast<double>(j - 1) * p.stepY + 1.0 <= p.dataY; ++j) {
            const std::size_t b = sampledRow(j, p.stepY);
            const double z = column[b];
            if (z > range.maximum) {
                range.maximum = z;
                // The peak is stored as the raw column and row (a, b), not as the sampled i and j
                // that searchExtremes puts in MaxI and MaxJ. The strict > keeps the first maximum
                // in i-outer, j-inner order.
                found.peakI = static_cast<std::int64_t>(a);
                found.peakJ = static_cast<std::int64_t>(b);
            }
            if (z < range.minimum) {
                range.minimum = z;
            }
        }
    }
    return found;
}

namespace {

// Samples every StepX-th column and the rows at (j − 1) × StepY + 1 rounded
// half to even; the loop conditions stay as written, in doubles.
void sample(const RawValues& raw, const GridOptions& p, ValueGrid& g)
{
    const double stepX = p.stepX;
    std::int64_t countX = 0;
    std::int64_t countY = 0;
    for (std::int64_t i = 1; static_cast<double>(i - 1) * stepX + 1.0 <= p.dataX; ++i) {
        const std::size_t a = sampledColumn(i, stepX);
        // countY restarts for each column, so it ends as the row count of the last column. With no
        // column sampled, both counts stay 0.
        countY = 0;
        for (std::int64_t j = 1; static_cast<double>(j - 1) * p.stepY + 1.0 <= p.dataY; ++j) {
            const std::size_t b = sampledRow(j, p.stepY);
            // Z is written at the sampled index (i, j) and raw is read at the raw index (a, b).
            g.Z(static_cast<std::size_t>(i), static_cast<std::size_t>(j)) = raw(a, b);
            countY = j;
        }
        countX = i;
    }
    g.CountX = countX;
    g.CountY = countY;
}

// The number of i = 1, 2, … with (i − 1) × step + 1 <= data, as the sampling
// loop counts them.
std::int64_t sampledCount(double step, double data)
{
    std::int64_t count = 0;
    while (static_cast<double>(count) * step + 1.0 <= data) {
        ++count;
    }
    return count;
}

// With both steps 1 every raw value is sampled in place: when the raw array
// has the value grid's shape and is filled to its edges, it becomes Z as it
// is, without a second array and a copy. False when that does not hold.
bool takeInPlace(RawValues& raw, const GridOptions& p, std::size_t maxI, std::size_t maxJ, ValueGrid& g)
{
    if (p.stepX != 1 || p.stepY != 1.0 || raw.maxI() != maxI || raw.maxJ() != maxJ) {
        return false;
    }
    const std::int64_t countX = sampledCount(1.0, p.dataX);
    const std::int64_t countY = sampledCount(1.0, p.dataY);
    // The loop count must equal the rounded size. With step 1, DataX 100.4 counts 100 points and
    // rounds to maxI 100, so it is taken. DataX 100.6 also counts 100 but rounds to maxI 101, so
    // it is refused.
    if (countX != static_cast<std::int64_t>(maxI) || countY != static_cast<std::int64_t>(maxJ)) {
        return false;
    }
    // After the move, raw no longer holds the grid; PrepareGrid only releases it afterwards.
    g.Z = std::move(raw);
    // Row and column 0 are never sampled: they stay 0 as in a fresh array.
    for (std::size_t i = 0; i <= maxI; ++i) {
        g.Z(i, 0) = 0.0;
    }
    // column(0) is the contiguous i = 0 run, so one fill clears it. The loop above cleared j = 0
    // in every column.
    std::fill_n(g.Z.column(0), maxJ + 1, 0.0);
    g.CountX = countX;
    g.CountY = countY;
    return true;
}

void setSampling(const GridOptions& p, ValueGrid& g)
{
    g.DataX = p.dataX;
    g.DataY = p.dataY;
    g.StepX = p.stepX;
    g.StepY = p.stepY;
    g.RemainderX = remainderOf(p.dataX, p.stepX);
    g.RemainderY = remainderOf(p.dataY, p.stepY);
}

void setExtent(const GridOptions& p, ValueGrid& g)
{
    // DataX 101 halves to 50.5, which rounds half to even to 50, so ExtentHigh is 53 and ExtentLow
    // is −53. The scaled texts then show 53 / 0.714 ≈ 74.2.
    const auto half = static_cast<std::int64_t>(roundHalfEven(p.dataX / 2.0));
    g.ExtentHigh = half + 3;
    g.ExtentLow = -half - 3;
    g.ExtentHighScaledText = numberText(static_cast<double>(g.ExtentHigh) / 0.714);
    g.ExtentLowScaledText = numberText(static_cast<double>(g.ExtentLow) / 0.714);
    g.ExtentHighText = numberText(static_cast<double>(g.ExtentHigh));
    g.ExtentLowText = numberText(static_cast<double>(g.ExtentLow));
}

void setCoordinates(const GridOptions& p, ValueGrid& g)
{
    for (std::int64_t i = 1; i <= g.CountX; ++i) {
        g.X[static_cast<std::size_t>(i)] = static_cast<double>(i - 1) * static_cast<double>(p.stepX);
    }
    for (std::int64_t j = 1; j <= g.CountY; ++j) {
        g.Y[static_cast<std::size_t>(j)] = static_cast<double>(j - 1) * p.stepY;
    }
    // With CountX 0, X[0] is read; assign() set it to 0, so XLast is 0.
    g.XLast = g.X[static_cast<std::size_t>(g.CountX)];
    g.YLast = g.Y[static_cast<std::size_t>(g.CountY)];
}

// Calls visit(value) for every sampled point, i outer, j inner.
template <typename Visit> void forEachSampled(ValueGrid& g, Visit visit)
{
    for (std::int64_t i = 1; i <= g.CountX; ++i) {
        double* column = g.Z.column(static_cast<std::size_t>(i));
        for (std::int64_t j = 1; j <= g.CountY; ++j) {
            // column[j] is passed by reference, so a visitor can rewrite Z in place.
            visit(column[j], i, j);
        }
    }
}

// Smallest and largest value; strict comparisons keep the first maximum met.
void searchExtremes(ValueGrid& g, bool setPosition)
{
    // With nothing sampled, MaxValue stays −1e9 and MinValue stays 1e9.
    g.MaxValue = -1e9;
    g.MinValue = 1e9;
    forEachSampled(g, [&g, setPosition](double& z, std::int64_t i, std::int64_t j) {
        if (z > g.MaxValue) {
            g.MaxValue = z;
            // With setPosition false, MaxI and MaxJ keep the position found before a
            // transformation.
            if (setPosition) {
                g.MaxI = i;
                g.MaxJ = j;
            }
        }
        if (z < g.MinValue) {
            g.MinValue = z;
        }
    });
}

void setLevelCounts(const GridOptions& p, ValueGrid& g)
{
    // MaxValue 7.3 with Contour 2 gives 3. MinValue −5 gives floor(−2.5) = −3, because floor goes
    // toward −∞ below 0.
    g.PositiveLevelCount = std::floor(g.MaxValue / p.contour);
    g.NegativeLevelCount = std::floor(g.MinValue / p.contour);
}

// 20 × ln first, then / ln 10: every decibel value is formed in this order,
// so the cutoff and the grid values round alike.
double decibels(double linear)
{
    return 20.0 * std::log(linear) / std::log(10.0);
}

void transformDecibel(const GridOptions& p, double cutoff, double maximum, ValueGrid& g)
{
    forEachSampled(g, [cutoff](double& z, std::int64_t, std::int64_t) {
        // Values under the cutoff take the cutoff's decibels, so nothing falls below it. The
        // multiply-then-divide order matches decibels(), so the grid values and MinValue round
        // alike.
        const double a = z >= cutoff ? 20.0 * std::log(z) : 20.0 * std::log(cutoff);
        z = a / std::log(10.0);
    });
    // The extremes are set, not searched: the maximum is the one passed in (a series' scale or the
    // grid's own) and the minimum is the cutoff. For example, Lower Cutoff −40 gives a cutoff of
    // 0.01 and MinValue −40.
    g.MaxValue = decibels(maximum);
    g.MinValue = decibels(cutoff);
    setLevelCounts(p, g);
}

void transformNormalized(const GridOptions& p, double maximum, ValueGrid& g)
{
    forEachSampled(g, [maximum](double& z, std::int64_t, std::int64_t) { z = z / maximum; });
    // The extremes are searched again on the divided values. When maximum is the grid's own
    // positive maximum, MaxValue becomes 1.
    searchExtremes(g, false);
    setLevelCounts(p, g);
}

void transformNormalizedDecibel(const GridOptions& p, double cutoff, double maximum, ValueGrid& g)
{
    const double cutoffMagnitude = std::fabs(p.lowerCutoff);
    forEachSampled(g, [maximum](double& z, std::int64_t, std::int64_t) { z = z / maximum; });
    // This second pass runs on the divided values. With Lower Cutoff −40, a value at a tenth of
    // the maximum is −20 dB and is stored as −0.5, and anything under the cutoff is stored as −1.
    forEachSampled(g, [cutoff, cutoffMagnitude](double& z, std::int64_t, std::int64_t) {
        z = z >= cutoff ? (20.0 * std::log(z) / std::log(10.0)) / cutoffMagnitude : -1.0;
    });
    // The extremes are kept in decibels (0 and the cutoff's), not in the stored fractions, and the
    // level counts come from them. PositiveLevelCount 0 means only the 0 level is traced above.
    g.MaxValue = 0.0;
    g.MinValue = decibels(cutoff);
    g.PositiveLevelCount = 0.0;
    g.NegativeLevelCount = std::floor(g.MinValue / p.contour);
}

} // namespace

double shownPerHeight(const GridOptions& options)
{
    const double cutoff = std::fabs(options.lowerCutoff);
    // Heights of normalized decibels are multiplied by |Lower Cutoff| to read as decibels again. A
    // cutoff of 0 gives 1.
    return options.normalization == 1 && options.dbTransformation == 1 && cutoff > 0 ? cutoff : 1.0;
}

Result<ValueGrid> PrepareGrid(RawValues&& raw, const GridOptions& p, const std::string& fileName)
{
    ValueGrid g;
    // Index 0 is allocated but unused, so X, Y and Z are sized maxI + 1 by maxJ + 1.
    const auto maxI = static_cast<std::size_t>(roundHalfEven(p.dataX));
    const auto maxJ = static_cast<std::size_t>(roundHalfEven(p.dataY));
    g.X.assign(maxI + 1, 0.0);
    g.Y.assign(maxJ + 1, 0.0);
    // When the in-place take is refused, a fresh Z of zeros is filled by sample().
    if (!takeInPlace(raw, p, maxI, maxJ, g)) {
        g.Z = GridArray<double>(maxI, maxJ);
        sample(raw, p, g);
    }
    // raw is freed before the later passes, so raw and Z are not both held while they run.
    raw.release();
    setSampling(p, g);
    setExtent(p, g);
    setCoordinates(p, g);
    // Extremes and level counts are found before any transformation. Without one they are final;
    // each transformation replaces them.
    searchExtremes(g, true);
    setLevelCounts(p, g);
    // Lower Cutoff is turned from decibels into a linear value: −40 gives 10^−2 = 0.01.
    const double cutoff = std::pow(10.0, p.lowerCutoff / 20.0);
    // A series' scale, or the grid's own.
    const double maximum = p.scaleMaximum.has_value() ? *p.scaleMaximum : g.MaxValue;

    // Both refusals are made before any pass rewrites Z, using the maximum actually in use.
    if (p.normalization == 1 && maximum == 0.0) {
        return failure("Normalization needs a largest value other than 0, and the largest value of "
            + fileName + " is 0");
    }
    if (p.normalization == 0 && p.dbTransformation == 1 && !(maximum > 0.0)) {
        return failure("DB-Transformation needs a positive largest value, and the largest value of "
            + fileName + " is " + numberText(maximum));
    }
    // With both check boxes at 0, no branch runs and the grid keeps its sampled values.
    if (p.normalization == 0 && p.dbTransformation == 1) {
        transformDecibel(p, cutoff, maximum, g);
    } else if (p.normalization == 1 && p.dbTransformation == 0) {
        transformNormalized(p, maximum, g);
    } else if (p.normalization == 1 && p.dbTransformation == 1) {
        transformNormalizedDecibel(p, cutoff, maximum, g);
    }
    return g;
}

} // namespace kvx
