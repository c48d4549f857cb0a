// Frames over phase and one scale for a series: the field at a phase of
// complex data, its quarter periods, the direction waves travel, and
// normalization and the decibel transformation with a series' maximum.
#include "data/PhaseFrames.h"
#include "commands/FormCommands.h"
#include "data/LoadFieldData.h"
#include "form/FormModel.h"
#include "grid/PrepareGrid.h"
#include "grid/SeriesScale.h"
#include "model/StatusReporter.h"
#include "overview/FormRequest.h"
#include "overview/GridLoading.h"
#include "overview/RunOverview.h"
#include "support/ArrayFiles.h"
#include "support/Failure.h"
#include "support/RecordingFigures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace kvx {
namespace {

using testing::TempFolder;
using Field = std::function<std::complex<double>(int i, int j)>;

// A complex text data file, every number with all its digits.
std::string complexText(int nx, int ny, const Field& field)
{
    std::string text = std::to_string(nx) + " " + std::to_string(ny) + "\n";
    char line[80];
    for (int i = 1; i <= nx; ++i) {
        for (int j = 1; j <= ny; ++j) {
            const std::complex<double> e = field(i, j);
            // Each line holds one point's real then imaginary part, with i in the outer loop and j
            // in the inner. %.17g gives enough significant digits for every double to read back to
            // the same bits, so loaded values can be compared bit for bit with uneven().
            std::snprintf(line, sizeof line, "%.17g %.17g\n", e.real(), e.imag());
            text += line;
        }
    }
    return text;
}

// A field with both signs in both parts, a negative zero, and no symmetry.
std::complex<double> uneven(int i, int j)
{
    // The −0 real part at (2, 3) lets the tests see whether a sign bit survives. A sign flip must
    // turn it into +0.
    if (i == 2 && j == 3) {
        return {-0.0, 0.25};
    }
    // Different frequencies and growth factors in i and j keep rows, columns and the two parts
    // from mirroring one another.
    return {std::sin(0.7 * i + 0.3 * j) * (1.0 + 0.1 * i), std::cos(0.4 * i - 0.9 * j) * (0.5 + 0.05 * j)};
}

// On a failed load this records a test failure and returns a 1 × 1 grid, so the test goes on
// instead of dereferencing an empty result.
RawValues load(const FieldSource& source)
{
    Result<RawValues> loaded = LoadFieldData(source);
    EXPECT_TRUE(loaded.has_value()) << failureOf(loaded);
    return loaded ? std::move(*loaded) : RawValues(1, 1);
}

// This compares representations, so −0 and +0 count as different. That is stricter than ==, which
// would let a lost sign bit pass.
bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Each test gets a fresh temporary folder holding the 6 × 5 uneven field as a complex text file.
class FieldAtPhaseTest : public ::testing::Test {
protected:
    // The defaults are phase 0° and the e^{−iωt} convention, so source(q) alone reads the file as
    // the plain quantity.
    FieldSource source(Quantity quantity, double degrees = 0.0,
        TimeConvention convention = TimeConvention::MinusIOmegaT) const
    {
        FieldSource s{file, kX, kY, quantity};
        s.phaseDegrees = degrees;
        s.convention = convention;
        return s;
    }

    static constexpr int kX = 6;
    static constexpr int kY = 5;
    TempFolder folder;
    // This depends on member order: folder is declared, and so constructed, before file is written
    // into it.
    std::string file = folder.write("field.dat", complexText(kX, kY, uneven));
};

TEST_F(FieldAtPhaseTest, QuarterPeriodsGiveThePartsExactly)
{
    const RawValues re = load(source(Quantity::RealPart));
    const RawValues im = load(source(Quantity::ImaginaryPart));
    constexpr auto minus = TimeConvention::MinusIOmegaT;
    constexpr auto plus = TimeConvention::PlusIOmegaT;
    // Each case names a phase, a convention, the part the field at that phase must equal, and that
    // part's sign.
    const struct {
        double degrees;
        TimeConvention convention;
        const RawValues* part;
        double sign;
    } cases[] = {
        {0, minus, &re, 1},
        {360, minus, &re, 1},
        {-720, minus, &re, 1},
        {90, minus, &im, 1},
        {-270, minus, &im, 1},
        {180, minus, &re, -1},
        {270, minus, &im, -1},
        {0, plus, &re, 1},
        {90, plus, &im, -1},
        {270, plus, &im, 1},
        {framePhase(9, 36), minus, &im, 1},
    };
    // In e^{−iωt}, the field at φ is Re(E·e^{−iφ}). At 90° that is Re((a+ib)(−i)) = b, the
    // imaginary part. With e^{+iωt} it is Re((a+ib)·i) = −b. The last case expects framePhase(9,
    // 36) to land on that quarter period.
    for (const auto& c : cases) {
        const RawValues at = load(source(Quantity::FieldAtPhase, c.degrees, c.convention));
        for (std::size_t i = 1; i <= kX; ++i) {
            for (std::size_t j = 1; j <= kY; ++j) {
                // Real part's −0 stays −0 at 0°: no arithmetic touches it.
                const double part = (*c.part)(i, j);
                // Negating part flips only the sign bit. At 180° the −0 real part must therefore
                // come back as +0, and an exact match proves no rounding crept into quarter
                // periods.
                EXPECT_TRUE(sameBits(at(i, j), c.sign > 0 ? part : -part))
                    << c.degrees << "° (" << i << ", " << j << "): " << at(i, j) << " vs " << part;
            }
        }
    }
}

TEST_F(FieldAtPhaseTest, OtherPhasesAreTheRealPartOfTheTurnedField)
{
    // These phases are not multiples of 90°, so cos and sin round and the check allows 1e-14.
    for (const double degrees : {30.0, 45.0, 123.4, -60.0, 359.9}) {
        for (const TimeConvention convention : {TimeConvention::MinusIOmegaT, TimeConvention::PlusIOmegaT}) {
            // The rotation turns E by −φ in the e^{−iωt} convention and by +φ in the other.
            const double turn = convention == TimeConvention::MinusIOmegaT ? -1.0 : 1.0;
            const std::complex<double> rotation = std::polar(1.0, turn * degrees * std::numbers::pi / 180);
            const RawValues at = load(source(Quantity::FieldAtPhase, degrees, convention));
            for (int i = 1; i <= kX; ++i) {
                for (int j = 1; j <= kY; ++j) {
                    const double expected = std::real(uneven(i, j) * rotation);
                    EXPECT_NEAR(at(static_cast<std::size_t>(i), static_cast<std::size_t>(j)), expected, 1e-14)
                        << degrees << "° at (" << i << ", " << j << ")";
                }
            }
        }
    }
}

TEST_F(FieldAtPhaseTest, CrestsTravelForwardAsThePhaseGrows)
{
    // e^{ikx} along i, 36 points to the wavelength: at φ the field is
    // cos(kx − φ) in the e^{−iωt} convention, its crest at x = φ / k.
    constexpr int kWave = 36;
    // The wave has 40 rows and 2 columns, with phase 2π(i − 1)/36 along i. The 4 rows past one
    // wavelength are never searched for the crest.
    const std::string wave = folder.write("wave.dat", complexText(kWave + 4, 2, [](int i, int) {
        return std::polar(1.0, 2 * std::numbers::pi * (i - 1) / kWave);
    }));
    for (const TimeConvention convention : {TimeConvention::MinusIOmegaT, TimeConvention::PlusIOmegaT}) {
        for (int k = 0; k < kWave; ++k) {
            // The test expects frame k of 36 to move the crest k points along. That is one point,
            // a tenth of the wavelength's 360°, per frame.
            FieldSource phase = phaseFrameSource({wave, kWave + 4, 2, Quantity::RealPart}, k, kWave);
            phase.convention = convention;
            const RawValues at = load(phase);
            std::size_t crest = 1;
            // The search covers one wavelength only, so the maximum is unique. The strict > keeps
            // the earlier index on a tie.
            for (std::size_t i = 2; i <= kWave; ++i) {
                crest = at(i, 1) > at(crest, 1) ? i : crest;
            }
            // With e^{+iωt} the crest moves backward. For example, frame 9 puts it at (36 − 9) %
            // 36 = 27, that is at row 28.
            const int forward = convention == TimeConvention::MinusIOmegaT ? k : (kWave - k) % kWave;
            EXPECT_EQ(crest, static_cast<std::size_t>(1 + forward)) << "frame " << k;
        }
    }
}

TEST_F(FieldAtPhaseTest, PhaseZeroAndNinetyWriteThePartsPlotFiles)
{
    SilentStatus status;
    FormModel form{status};
    // The form is started up and then filled as a user would fill it. The quantity and phase are
    // overridden later, on the request itself.
    startUp(form);
    form.setText(TextField::InputFileName, file);
    form.setText(TextField::DataY, std::to_string(kY));
    form.setText(TextField::DataX, std::to_string(kX));
    form.setText(TextField::OutputFileName, folder.file("out"));
    form.setChecked(CheckBox::Write, true);
    RecordingWindows windows;
    // The run's plot files, all of them, with the quantity replaced.
    const auto plotFiles = [&](Quantity quantity, double degrees) {
        // The request is built from the form each time, so the normalization box set in the loop
        // below takes effect.
        RequestOutcome request = overviewRequest(form, OverviewMode::OverviewWithOutput);
        EXPECT_TRUE(request.has_value()) << failureOf(request);
        request->data.source.quantity = quantity;
        request->data.source.phaseDegrees = degrees;
        const OverviewOutcome outcome = RunOverview(*request, windows, nullptr);
        EXPECT_TRUE(outcome.ok) << outcome.message;
        // A run with Write checked is expected to produce exactly four plot files. Their paths and
        // contents are joined so that a single string comparison covers them all.
        EXPECT_EQ(outcome.writtenFiles.size(), 4u);
        std::string bytes;
        for (const std::string& written : outcome.writtenFiles) {
            bytes += written + "\n" + TempFolder::read(written);
        }
        return bytes;
    };
    for (const bool normalized : {false, true}) {
        form.setChecked(CheckBox::Normalization, normalized);
        form.select(OptionButton::RealPart);
        const std::string real = plotFiles(Quantity::RealPart, 0);
        // Phase 0 must give the same paths and the same bytes as the real part, with and without
        // normalization.
        EXPECT_EQ(plotFiles(Quantity::FieldAtPhase, 0), real) << "normalized " << normalized;
        const std::string imaginary = plotFiles(Quantity::ImaginaryPart, 0);
        // This guards against the comparisons passing trivially, which would happen if the
        // quantity were ignored.
        EXPECT_NE(imaginary, real);
        EXPECT_EQ(plotFiles(Quantity::FieldAtPhase, 90), imaginary) << "normalized " << normalized;
    }
}

TEST_F(FieldAtPhaseTest, ComplexArraysTakePhasesAsTextFilesDo)
{
    std::string values;
    for (int i = 1; i <= kX; ++i) {
        for (int j = 1; j <= kY; ++j) {
            // Real and imaginary parts are stored as consecutive floats, i outer and j inner, to
            // match the "<c8" complex-of-float array of shape kX × kY.
            testing::appendValue(values, static_cast<float>(uneven(i, j).real()));
            testing::appendValue(values, static_cast<float>(uneven(i, j).imag()));
        }
    }
    const std::string array = folder.write("field.npy", testing::npyBytes("<c8", false, {kX, kY}, values));
    const auto at = [&](Quantity quantity, double degrees) {
        FieldSource s{array, kX, kY, quantity};
        s.phaseDegrees = degrees;
        return load(s);
    };
    const RawValues re = at(Quantity::RealPart, 0);
    const RawValues im = at(Quantity::ImaginaryPart, 0);
    const RawValues zero = at(Quantity::FieldAtPhase, 0);
    const RawValues quarter = at(Quantity::FieldAtPhase, 90);
    const RawValues sixty = at(Quantity::FieldAtPhase, 60);
    for (std::size_t i = 1; i <= kX; ++i) {
        for (std::size_t j = 1; j <= kY; ++j) {
            // Quarter periods stay exact for array files too: 0° gives the real part and 90° the
            // imaginary part, bit for bit.
            EXPECT_TRUE(sameBits(zero(i, j), re(i, j)) && sameBits(quarter(i, j), im(i, j)))
                << i << ", " << j;
            // At 60° in e^{−iωt}, Re((a+ib)(cos 60° − i sin 60°)) = 0.5·a + √0.75·b.
            EXPECT_NEAR(sixty(i, j), re(i, j) * 0.5 + im(i, j) * std::sqrt(0.75), 1e-15);
        }
    }
}

// Phase frames read the file once: the field at each phase from the parts
// read is, bit for bit, what reading the file at that phase gives, for
// text and array files, both conventions, quarter periods and others.
TEST_F(FieldAtPhaseTest, PhasesFromThePartsReadOnceAreThoseOfTheFile)
{
    std::string values;
    for (int i = 1; i <= kX; ++i) {
        for (int j = 1; j <= kY; ++j) {
            testing::appendValue(values, uneven(i, j).real());
            testing::appendValue(values, uneven(i, j).imag());
        }
    }
    // "<c16" stores doubles, so these values are the same as those in the text file.
    const std::string array = folder.write("field.npy", testing::npyBytes("<c16", false, {kX, kY}, values));
    for (const std::string& path : {file, array}) {
        FieldSource complex{path, kX, kY, Quantity::FieldAtPhase};
        // The parts are read once per file. Every phase and convention below is then derived from
        // them with FieldAtPhaseOf and checked against a fresh load at that phase.
        const Result<ComplexParts> parts = LoadComplexParts(complex);
        ASSERT_TRUE(parts.has_value()) << failureOf(parts);
        for (const TimeConvention convention : {TimeConvention::MinusIOmegaT, TimeConvention::PlusIOmegaT}) {
            for (const double degrees : {0.0, 30.0, 90.0, 137.5, 180.0, 270.0, -45.0, 400.0}) {
                complex.phaseDegrees = degrees;
                complex.convention = convention;
                const Result<RawValues> fromParts = FieldAtPhaseOf(*parts, complex);
                ASSERT_TRUE(fromParts.has_value()) << failureOf(fromParts);
                const RawValues fromFile = load(complex);
                // The sizes must match before indexing. The loops start at 0, so the index-0 row
                // and column are compared as well.
                ASSERT_EQ(fromParts->maxI(), fromFile.maxI());
                ASSERT_EQ(fromParts->maxJ(), fromFile.maxJ());
                for (std::size_t i = 0; i <= fromFile.maxI(); ++i) {
                    for (std::size_t j = 0; j <= fromFile.maxJ(); ++j) {
                        EXPECT_TRUE(sameBits((*fromParts)(i, j), fromFile(i, j)))
                            << path << " " << degrees << "° at " << i << ", " << j;
                    }
                }
            }
        }
    }
    // What the file refuses, the parts refuse alike.
    const std::string real = folder.write("real.dat", "6 5\n1\n2\n");
    const Result<ComplexParts> refused = LoadComplexParts({real, kX, kY, Quantity::FieldAtPhase});
    EXPECT_EQ(failureOf(refused), failureOf(LoadFieldData({real, kX, kY, Quantity::FieldAtPhase})));
}

TEST_F(FieldAtPhaseTest, RealDataAndPhasesThatAreNoNumberAreRefused)
{
    std::string values;
    for (int n = 0; n < 6; ++n) {
        testing::appendValue(values, 1.5 * n);
    }
    // The array holds six real float64 values of shape 2 × 3.
    const std::string real = folder.write("real.npy", testing::npyBytes("<f8", false, {2, 3}, values));
    const FieldSource phase{real, 2, 3, Quantity::FieldAtPhase};
    // The same message is expected from the plain load, the modulus load and the series maximum.
    const std::string refusal = real + " holds real values; phases need complex data";
    EXPECT_EQ(failureOf(LoadFieldData(phase)), refusal);
    EXPECT_EQ(failureOf(LoadFieldModulus(phase)), refusal);
    EXPECT_EQ(failureOf(phaseSeriesMaximum(phase, GridOptions{2, 3})), refusal);

    // NaN and infinity are both refused before any data is used, with a message naming the file.
    for (const double degrees : {std::nan(""), HUGE_VAL}) {
        EXPECT_EQ(failureOf(LoadFieldData(source(Quantity::FieldAtPhase, degrees))),
            "The phase of " + file + " is not a finite number of degrees");
    }
}

TEST_F(FieldAtPhaseTest, ThePhaseScaleIsTheLargestValueOfAnyPhaseAtTheSampledPoints)
{
    // The largest |E| of all lies in column 2, which Step X 2 leaves out.
    const std::string peaked = folder.write("peaked.dat", complexText(kX, kY, [](int i, int j) {
        // Here |E| = |−4 + 3i| = 5. Every uneven value has |E| below about 1.8, so the scale stays
        // under 4 only if column 2 is skipped.
        return i == 2 && j == 2 ? std::complex<double>(-4.0, 3.0) : uneven(i, j);
    }));
    // Step X is 2, step Y is 1.0.
    GridOptions options{kX, kY, 2, 1.0};
    const FieldSource field{peaked, kX, kY, Quantity::FieldAtPhase};
    const Result<double> scale = phaseSeriesMaximum(field, options);
    ASSERT_TRUE(scale.has_value()) << failureOf(scale);
    EXPECT_LT(*scale, 4.0);

    // Brute force: the largest value of many phase frames, frame by frame.
    constexpr int kPhases = 3600;
    // Over a full turn the largest Re(E·e^{−iφ}) at a point is |E|. 3600 frames sample that turn
    // every 0.1°.
    const Result<SeriesScan> frames = scanSeries(
        kPhases,
        [&](std::size_t k) { return LoadFieldData(phaseFrameSource(field, static_cast<int>(k), kPhases)); },
        options);
    ASSERT_TRUE(frames.has_value()) << failureOf(frames);
    // No frame may exceed the largest |E| beyond rounding. The nearest frame misses the peak by at
    // most 0.05°, and cos 0.05° ≈ 1 − 3.8e-7 lies within 1e-6.
    EXPECT_LE(frames->range.maximum, *scale * (1 + 1e-15));
    EXPECT_GE(frames->range.maximum, *scale * (1 - 1e-6))
        << "frames 0.1° apart come within cos 0.05° of the largest |E|";

    // From the parts read once for all phases: the same, bit for bit.
    const Result<ComplexParts> parts = LoadComplexParts(field);
    ASSERT_TRUE(parts.has_value()) << failureOf(parts);
    // The parts overload returns the number directly, and it must equal the file-based scale
    // exactly.
    EXPECT_TRUE(sameBits(phaseSeriesMaximum(*parts, options), *scale));

    // A limit at a percentile: that of |E|, which no phase's own exceeds.
    const Result<double> percentile = phaseSeriesPercentile(field, options, 90);
    ASSERT_TRUE(percentile.has_value()) << failureOf(percentile);
    const Result<SeriesScan> limited = scanSeries(
        360, [&](std::size_t k) { return LoadFieldData(phaseFrameSource(field, static_cast<int>(k), 360)); },
        options, {}, 90.0);
    ASSERT_TRUE(limited.has_value()) << failureOf(limited);
    // Each frame's 90th percentile is taken frame by frame and cannot exceed the 90th percentile
    // of |E|. The 0.5 factor is only a loose lower bound.
    EXPECT_LE(limited->range.percentile->magnitude, *percentile * (1 + 1e-15));
    EXPECT_GT(limited->range.percentile->magnitude, 0.5 * *percentile);
    EXPECT_TRUE(sameBits(phaseSeriesPercentile(*parts, options, 90), *percentile));

    // With every column sampled, (2, 2) is included, and its exact |E| of 5 becomes the scale from
    // both the file and the parts.
    options.stepX = 1;
    EXPECT_EQ(phaseSeriesMaximum(field, options).value(), 5.0);
    EXPECT_EQ(phaseSeriesMaximum(*parts, options), 5.0);
}

// Grid preparation with a series' scale.
class SeriesScaleTest : public ::testing::Test {
protected:
    static GridOptions options(int normalization, int decibel, std::optional<double> scale = std::nullopt)
    {
        // The lower cutoff is −30 dB and contour levels are 0.1 apart. A decibel value of 0
        // therefore normalizes to 0 and −30 to −1.
        GridOptions p{kX, kY, 1, 1.0};
        p.lowerCutoff = -30.0;
        p.contour = 0.1;
        p.normalization = normalization;
        p.dbTransformation = decibel;
        p.scaleMaximum = scale;
        return p;
    }

    // Values from about −0.9 to 2.1, largest at (5, 4).
    static RawValues raw(double factor = 1.0)
    {
        RawValues values(kX, kY);
        for (std::size_t i = 1; i <= kX; ++i) {
            for (std::size_t j = 1; j <= kY; ++j) {
                values(i, j)
                    = factor * (std::sin(0.9 * static_cast<double>(i * j)) + 0.1 * static_cast<double>(i));
            }
        }
        // The other values lie between −1 + 0.1 and 1 + 0.7, so 2.1 at (5, 4) is the unique
        // maximum.
        values(5, 4) = factor * 2.1;
        return values;
    }

    static ValueGrid prepare(RawValues values, const GridOptions& p)
    {
        Result<ValueGrid> grid = PrepareGrid(std::move(values), p, "run1.dat");
        EXPECT_TRUE(grid.has_value()) << failureOf(grid);
        // A failed preparation records a test failure and returns an empty grid, so later checks
        // fail instead of crashing.
        return grid ? std::move(*grid) : ValueGrid{};
    }

    static constexpr std::size_t kX = 7;
    static constexpr std::size_t kY = 6;
};

TEST_F(SeriesScaleTest, TheGridsOwnMaximumAsScaleChangesNoBit)
{
    for (const auto& [normalization, decibel] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        for (const auto& [stepX, stepY] : {std::pair<std::int16_t, double>{1, 1.0}, {3, 1.5}}) {
            GridOptions own = options(normalization, decibel);
            own.stepX = stepX;
            own.stepY = stepY;
            GridOptions series = own;
            // The scale is the maximum over the points that the same steps sample, so the series
            // scale equals this frame's own.
            series.scaleMaximum = sampledMaximum(raw(), own);
            const ValueGrid a = prepare(raw(), own);
            const ValueGrid b = prepare(raw(), series);
            GridOptions plain = own;
            plain.normalization = 0;
            plain.dbTransformation = 0;
            // A grid prepared without normalization or decibels reports that same maximum as its
            // MaxValue.
            EXPECT_TRUE(sameBits(*series.scaleMaximum, prepare(raw(), plain).MaxValue));
            // All (kX + 1)(kY + 1) entries, including index 0, are read in one pass starting from
            // column 0.
            EXPECT_TRUE(std::equal(a.Z.column(0), a.Z.column(0) + (kX + 1) * (kY + 1), b.Z.column(0),
                [](double x, double y) { return sameBits(x, y); }))
                << normalization << decibel << " step " << stepX;
            EXPECT_TRUE(sameBits(a.MaxValue, b.MaxValue) && sameBits(a.MinValue, b.MinValue));
            EXPECT_EQ(a.PositiveLevelCount, b.PositiveLevelCount);
            EXPECT_EQ(a.NegativeLevelCount, b.NegativeLevelCount);
            EXPECT_EQ(std::pair(a.MaxI, a.MaxJ), std::pair(b.MaxI, b.MaxJ));
        }
    }
}

TEST_F(SeriesScaleTest, ALargerSeriesMaximumScalesTheFrameDown)
{
    // Here normalization divides by 8.4 instead of 2.1, giving a MaxValue of 2.1/8.4 = 0.25 and
    // floor(0.25/0.1) = 2 positive levels.
    constexpr double kSeries = 8.4; // four times the frame's own 2.1
    const RawValues values = raw();

    // Normalization: every value over the series' maximum.
    const ValueGrid normalized = prepare(raw(), options(1, 0, kSeries));
    double largest = -1e9;
    for (std::size_t i = 1; i <= kX; ++i) {
        for (std::size_t j = 1; j <= kY; ++j) {
            EXPECT_TRUE(sameBits(normalized.Z(i, j), values(i, j) / kSeries)) << i << ", " << j;
            largest = std::max(largest, normalized.Z(i, j));
        }
    }
    EXPECT_EQ(normalized.MaxValue, largest);
    EXPECT_EQ(normalized.MaxValue, 2.1 / kSeries);
    EXPECT_EQ(normalized.PositiveLevelCount, std::floor(normalized.MaxValue / 0.1));

    // The same frame with all values four times larger and its own scale:
    // normalized alike, so a frame keeps its height whichever scale made it.
    const ValueGrid own = prepare(raw(4.0), options(1, 0));
    // The own maximum of raw(4.0) is 8.4, so 4v/8.4 = v/2.1. Dividing by 4 gives v/8.4, the
    // series-scaled value.
    EXPECT_NEAR(own.Z(3, 2) / 4.0, normalized.Z(3, 2), 1e-16);

    // Decibels alone: the values as before; the top of the scale is the series'.
    const ValueGrid decibel = prepare(raw(), options(0, 1, kSeries));
    const ValueGrid decibelOwn = prepare(raw(), options(0, 1));
    EXPECT_TRUE(sameBits(decibel.Z(2, 3), decibelOwn.Z(2, 3)));
    // The values are unchanged, but the top of the scale becomes 20·log10(8.4) ≈ 18.49, which
    // gives 184 positive levels.
    EXPECT_TRUE(sameBits(decibel.MaxValue, 20.0 * std::log(kSeries) / std::log(10.0)));
    EXPECT_EQ(decibel.PositiveLevelCount, std::floor(decibel.MaxValue / 0.1));

    // Both: decibels below the series' maximum, over the cutoff's magnitude.
    const ValueGrid both = prepare(raw(), options(1, 1, kSeries));
    // 20·log10(2.1/8.4) = 20·log10(0.25) ≈ −12.04 dB, divided by the cutoff's 30, gives about
    // −0.401. The series maximum itself would be 0.
    EXPECT_TRUE(sameBits(both.Z(5, 4), (20.0 * std::log(2.1 / kSeries) / std::log(10.0)) / 30.0));
    EXPECT_NEAR(both.Z(5, 4), -12.04 / 30.0, 1e-4);
    EXPECT_EQ(both.MaxValue, 0.0);
}

TEST_F(SeriesScaleTest, AnEmptyFrameTakesTheSeriesScaleAndAZeroScaleIsRefused)
{
    // The first step of a time series is often all zeros.
    const ValueGrid quiet = prepare(RawValues(kX, kY), options(1, 0, 2.0));
    EXPECT_EQ(quiet.Z(3, 3), 0.0);
    EXPECT_EQ(quiet.MaxValue, 0.0);
    // Without a series scale, the frame's own maximum of 0 is refused, and the message names the
    // frame.
    EXPECT_EQ(failureOf(PrepareGrid(RawValues(kX, kY), options(1, 0), "run1.dat")),
        "Normalization needs a largest value other than 0, and the largest value of run1.dat is 0");
    const ValueGrid quietDecibel = prepare(RawValues(kX, kY), options(0, 1, 2.0));
    // Zeros have no finite decibel value and are expected to come out at the −30 dB cutoff.
    EXPECT_NEAR(quietDecibel.Z(3, 3), -30.0, 1e-12) << "the cutoff";

    // A scale of 0 is refused for normalization. A negative scale is refused for decibels, which
    // need a positive maximum.
    EXPECT_EQ(failureOf(PrepareGrid(raw(), options(1, 0, 0.0), "the series")),
        "Normalization needs a largest value other than 0, and the largest value of the series is 0");
    EXPECT_EQ(failureOf(PrepareGrid(raw(), options(0, 1, -1.0), "the series")),
        "DB-Transformation needs a positive largest value, and the largest value of the series is -1");
}

TEST_F(SeriesScaleTest, TheSeriesMaximumStreamsFramesAndStopsAtAFailure)
{
    GridOptions p = options(1, 0);
    // The odd columns are sampled, so (3, 2) counts and (2, 2) is skipped.
    p.stepX = 2; // columns 1, 3, 5, 7
    const std::vector<double> peaks{3.0, 7.0, 5.0};
    std::vector<std::size_t> loaded;
    std::vector<std::pair<std::size_t, std::size_t>> told;
    const auto frame = [&](std::size_t k) -> Result<RawValues> {
        loaded.push_back(k);
        if (k == 3) {
            return failure("ez-3.h5 is damaged");
        }
        // raw(0.1) stays below 0.21, so each frame's sampled maximum is its peak. The 100 at (2,
        // 2) would dominate if it were sampled.
        RawValues values = raw(0.1);
        values(3, 2) = peaks[k];
        values(2, 2) = 100.0; // unsampled
        return values;
    };
    const auto progress = [&](std::size_t done, std::size_t count) { told.emplace_back(done, count); };

    // The maximum is 7, from frame 1. Progress is reported after each frame as (frames done, frame
    // count).
    EXPECT_EQ(scanSeries(3, frame, p, progress).value().range.maximum, 7.0);
    EXPECT_EQ(loaded, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(told, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 3}, {2, 3}, {3, 3}}));

    loaded.clear();
    // Frame 3 fails, so frame 4 is never loaded, and the frame's failure text is returned
    // unchanged.
    EXPECT_EQ(failureOf(scanSeries(5, frame, p)), "ez-3.h5 is damaged");
    EXPECT_EQ(loaded, (std::vector<std::size_t>{0, 1, 2, 3})) << "nothing after the failure";
    // A series with no frames is refused before any frame is loaded.
    EXPECT_EQ(failureOf(scanSeries(0, frame, p)), "A series needs at least one frame for its scale");
}

} // namespace
} // namespace kvx
