// Whole Overview runs on random grids and views: the plot data files that
// RunOverview writes, through its quick paths, byte for byte against a
// straightforward reference run built from the plain operations.
#include "overview/FormRequest.h"
#include "overview/RunOverview.h"
#include "overview/StepOptions.h"

#include "commands/FormCommands.h"
#include "contour/ContourCell.h"
#include "contour/ContourLevels.h"
#include "contour/TraceContours.h"
#include "form/FormModel.h"
#include "grid/PrepareGrid.h"
#include "model/StatusReporter.h"
#include "support/Failure.h"
#include "support/RecordingFigures.h"
#include "support/TempFolder.h"
#include "view3d/ComputeVisibility.h"
#include "view3d/GridProjection.h"
#include "view3d/TestVisibility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kvx {
namespace {

using testing::TempFolder;

// Plot data text as printf gives it, line by line.
std::string plotNumber(double value)
{
    // Formats numbers like the run's number text: %.15G keeps at most 15 significant digits, both
    // zeros print as "0", a blank fills the sign slot unless the value is negative, and one blank
    // follows. For example, -28 gives "-28 " and 0.5 gives " 0.5 ".
    std::array<char, 64> digits{};
    std::snprintf(digits.data(), digits.size(), "%.15G", value);
    // value == 0.0 also holds for -0.0, which %.15G would print as "-0". Since -0.0 < 0.0 is
    // false, -0.0 also gets the leading blank.
    const std::string text = value == 0.0 ? "0" : digits.data();
    return (value < 0.0 ? "" : " ") + text + " ";
}

std::string pointLine(double p, double q)
{
    std::string line = plotNumber(p);
    // Pads the first number to the next multiple of 14 characters, adding nothing when it is
    // already one: " 0.5 " (5 characters) gets 9 blanks, and " 1.23456789012346E+17 " (22) gets 6
    // to reach 28.
    line.append((14 - line.size() % 14) % 14, ' ');
    return line + plotNumber(q) + "\r\n";
}

// One run's settings, drawn at random.
struct RunCase {
    // Sampled points per axis; the test checks that the prepared grid reproduces them.
    int countX = 0;
    int countY = 0;
    // Steps between sampled points of the data file; Step Y may be fractional.
    int stepX = 1;
    double stepY = 1;
    bool complex = false;
    bool normalization = false;
    bool decibel = false;
    bool hiddenLine = false;
    bool oneFigure = false;
    double azimuthal = 0;
    double elevation = 0;
    double heightFactor = 0;
    double contour = 0;
    std::string description;
};

RunCase randomRunCase(std::mt19937_64& random, int round)
{
    // Picks an entry by the next draw modulo the list size; the repeated 1 in the step lists makes
    // the plain step come up half the time.
    const auto pick = [&](const auto& list) { return list[random() % std::size(list)]; };
    RunCase c;
    // One case large enough that the records fill many blocks of the writer.
    c.countX = round == 0 ? 160 : 2 + static_cast<int>(random() % 40);
    c.countY = round == 0 ? 140 : 2 + static_cast<int>(random() % 40);
    c.stepX = round == 0 ? 1 : pick(std::array{1, 1, 2, 3});
    c.stepY = round == 0 ? 1 : pick(std::array{1.0, 1.0, 1.5, 2.0});
    // Complex data, normalization and one figure each come up half the time, dB one time in three,
    // and hidden lines two times in three.
    c.complex = random() % 2 == 0;
    c.normalization = random() % 2 == 0;
    c.decibel = random() % 3 == 0;
    c.hiddenLine = random() % 3 != 0;
    c.oneFigure = random() % 2 == 0;
    c.azimuthal = pick(std::array{225.0, 30.0, 135.0, 300.0, 90.0, 180.0, 12.5});
    c.elevation = pick(std::array{45.0, 20.0, 70.0, 5.0, -30.0});
    c.heightFactor = pick(std::array{10.0, 1.0, 40.0, -10.0});
    c.contour = pick(std::array{0.1, 0.05, 0.25, 3.0});
    if (round < 3) {
        // The start-up view, the plan view, where the crossings on one column
        // line share their first plot coordinate exactly, and a steep view
        // that hides much.
        c.hiddenLine = true;
        // Round 0 is 225/45 with factor 10, round 1 is the plan view 180/90 drawn as two figures,
        // and round 2 is 135/20 with factor 40.
        c.azimuthal = std::array{225.0, 180.0, 135.0}[static_cast<std::size_t>(round)];
        c.elevation = std::array{45.0, 90.0, 20.0}[static_cast<std::size_t>(round)];
        c.heightFactor = round == 2 ? 40.0 : 10.0;
        c.oneFigure = round != 1;
    }
    // The description labels every assertion message below with the round and its settings.
    std::ostringstream text;
    text << "round " << round << ": " << c.countX << "x" << c.countY << " steps " << c.stepX << "," << c.stepY
         << (c.complex ? " complex" : " real") << (c.normalization ? " normalized" : "")
         << (c.decibel ? " dB" : "") << (c.hiddenLine ? " hidden lines" : "")
         << (c.oneFigure ? " 1 figure" : " 2 figures") << " view " << c.azimuthal << "/" << c.elevation
         << " factor " << c.heightFactor << " contour " << c.contour;
    c.description = text.str();
    return c;
}

// Sampled grid points of the data file for the case: Data X and Data Y are
// chosen so that the steps sample countX × countY points.
int dataSize(int count, double step)
{
    // Example: 5 points at step 1.5 need (5-1)*1.5+1 = 7 data points; 4 points at step 1.5 give
    // 5.5, rounded up to 6.
    return static_cast<int>(std::ceil((count - 1) * step + 1));
}

// A field of fringes with a peak, written in the forms simulation codes use.
std::string dataFile(const RunCase& c, std::mt19937_64& random)
{
    const int dataX = dataSize(c.countX, c.stepX);
    const int dataY = dataSize(c.countY, c.stepY);
    // The first line holds the two data sizes, X first; then comes one line per point, with j
    // running fastest within each i.
    std::string text = std::to_string(dataX) + " " + std::to_string(dataY) + "\n";
    std::uniform_real_distribution<double> noise(-0.05, 0.05);
    // Fringe period from 3 to 11 grid points; the Y period is 1.3 times longer, and a Gaussian
    // ridge near x = 2 adds the peak.
    const double period = 3 + static_cast<double>(random() % 9);
    for (int i = 1; i <= dataX; ++i) {
        for (int j = 1; j <= dataY; ++j) {
            const double x = (i - 1.0) / period;
            const double y = (j - 1.0) / (period * 1.3);
            const double re = std::cos(x) * std::cos(y) + 0.8 * std::exp(-(x - 2) * (x - 2)) + noise(random);
            const double im = std::sin(x + y) * 0.6 + noise(random);
            std::array<char, 64> item{};
            // Two precisions, comma or blank separators and D exponents vary at random, so the
            // run's reader meets each text form that the reference parses with strtod.
            std::snprintf(item.data(), item.size(), random() % 3 == 0 ? "%.8E" : "%.6E", re);
            text += item.data();
            if (c.complex) {
                std::snprintf(item.data(), item.size(), "%.8E", im);
                std::string second = item.data();
                if (random() % 4 == 0) {
                    // Fortran-style exponent letter; the reference turns D back into E before
                    // calling strtod.
                    second[second.find('E')] = 'D';
                }
                text += (random() % 2 == 0 ? "," : " ") + second;
            }
            text += "\n";
        }
    }
    return text;
}

// The straightforward run: the file read item by item with strtod, the grid
// sampled by copying, every cell traced at every level, every point's
// visibility and every halving point asked of TestVisibility, every number
// printed by printf; the records in the order the run writes them.
class ReferenceRun {
public:
    // prepare reads m_p, which the initializer list has set by then; the projection needs the
    // prepared grid, so the body must keep this order.
    ReferenceRun(const RunCase& c, const ParameterSet& p, const std::string& dataPath)
        : m_case(c)
        , m_p(p)
    {
        m_grid = prepare(dataPath);
        m_view = ComputeProjection(m_grid, projectionOptions(m_p));
    }

    [[nodiscard]] const ValueGrid& grid() const { return m_grid; }

    // The plot data files of the layout, in the order they are written.
    std::vector<std::string> files() const
    {
        // Both ranges use the grid's low and high extent texts; the head line is followed by two
        // empty lines, three line ends in all.
        const std::string head = "xmin=" + m_grid.ExtentLowText + ",xmax=" + m_grid.ExtentHighText
            + ",ymin=" + m_grid.ExtentLowText + ",ymax=" + m_grid.ExtentHighText + "\r\n\r\n\r\n";
        // One figure puts the contour records and then the wireframe in a single file; two figures
        // give a contour file, with each segment written twice, and a separate wireframe file.
        if (m_case.oneFigure) {
            return {head + contourRecords(1) + wireframeRecords()};
        }
        return {head + contourRecords(2), head + wireframeRecords()};
    }

private:
    ValueGrid prepare(const std::string& path) const
    {
        const std::string text = TempFolder::read(path);
        std::vector<double> items;
        std::string item;
        // Items end at blanks, tabs, line ends and commas; the appended line end flushes the last
        // item.
        for (const char c : text + "\n") {
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == ',') {
                if (!item.empty()) {
                    for (char& letter : item) {
                        letter = letter == 'D' ? 'E' : letter;
                    }
                    items.push_back(std::strtod(item.c_str(), nullptr));
                    item.clear();
                }
            } else {
                item += c;
            }
        }
        const auto maxI = static_cast<std::size_t>(m_p.DataX);
        const auto maxJ = static_cast<std::size_t>(m_p.DataY);
        // One row more than the grid needs: the sampling copies value by value.
        RawValues raw(maxI, maxJ + 1);
        // Items 0 and 1 are the header's sizes; point values follow in file order, i outer and j
        // inner.
        std::size_t next = 2;
        for (std::size_t i = 1; i <= maxI; ++i) {
            for (std::size_t j = 1; j <= maxJ; ++j) {
                if (!m_case.complex) {
                    raw(i, j) = items[next++];
                    continue;
                }
                const double re = items[next++];
                // Only the imaginary part passes through float before the amplitude sqrt(re² +
                // im²) is formed; the real part stays a double.
                const auto im = static_cast<double>(static_cast<float>(items[next++]));
                raw(i, j) = std::sqrt(re * re + im * im);
            }
        }
        // PrepareGrid samples the raw values at the steps; its failure text is printed with the
        // expectation.
        Result<ValueGrid> prepared = PrepareGrid(std::move(raw), gridOptions(m_p), path);
        EXPECT_TRUE(prepared.has_value()) << failureOf(prepared);
        return std::move(*prepared);
    }

    std::string record(double p1, double q1, double p2, double q2) const
    {
        // Each record is two point lines and an empty line, three line ends in all, which the
        // line-count check in the test relies on.
        return pointLine(p1, q1) + pointLine(p2, q2) + "\r\n";
    }

    // The contour map's records: the frame, then every cell at every level.
    std::string contourRecords(int writes) const
    {
        // Computes (round(data) - 1) modulo round(step), so the top frame coordinate is the last
        // sampled offset: DataX 8 with Step X 3 gives 7 % 3 = 1 and xTop = 6. A Step Y of 1.5
        // rounds to 2.
        const auto remainder = [](double data, double step) {
            return static_cast<double>((static_cast<std::int64_t>(std::nearbyint(data)) - 1)
                % static_cast<std::int64_t>(std::nearbyint(step)));
        };
        const double xTop = (m_p.DataX - 1) - remainder(m_p.DataX, m_p.StepX);
        const double yTop = (m_p.DataY - 1) - remainder(m_p.DataY, m_p.StepY);
        const auto placed = [&](double x, double y) {
            const ProjectedPoint uv = ProjectPoint(m_view, x, y, m_view.BaseLevel);
            const double extentLow = static_cast<double>(m_grid.ExtentLow);
            // In one figure both drawings are halved; the contour map is moved down by half the
            // low extent and the wireframe up by the same amount.
            return m_case.oneFigure ? std::array{uv.u / 2, uv.v / 2 - extentLow / 2} : std::array{uv.u, uv.v};
        };
        const auto line = [&](double xa, double ya, double xb, double yb) {
            const auto a = placed(xa, ya);
            const auto b = placed(xb, yb);
            return record(a[0], a[1], b[0], b[1]);
        };
        // The frame comes first: left edge, right edge, bottom edge, top edge, each projected at
        // the base level.
        std::string text = line(0, 0, 0, yTop) + line(xTop, 0, xTop, yTop) + line(0, 0, xTop, 0)
            + line(0, yTop, xTop, yTop);
        double spacing = m_p.Contour;
        // With normalization and dB, the spacing is relative to the cutoff: Contour 3 over Lower
        // Cutoff -30 gives 0.1.
        if (m_case.normalization && m_case.decibel) {
            spacing = std::fabs(m_p.Contour / m_p.LowerCutoff);
        }
        const ContourLevels levels(m_grid.PositiveLevelCount, m_grid.NegativeLevelCount, spacing);
        const double tieOffset = TieOffset(m_grid);
        ContourCell cell;
        cell.stepX = m_p.StepX;
        cell.stepY = m_p.StepY;
        // Cells span neighbouring grid points X[i] to X[i+1]; with DataX 41 and Step X 1 the bound
        // is 40, so i runs from 1 to 40.
        for (std::size_t i = 1; static_cast<double>(i) <= m_p.DataX / m_p.StepX - 1; ++i) {
            for (std::size_t j = 1; static_cast<double>(j) <= m_p.DataY / m_p.StepY - 1; ++j) {
                cell.left = m_grid.X[i];
                cell.right = m_grid.X[i + 1];
                cell.bottom = m_grid.Y[j];
                cell.top = m_grid.Y[j + 1];
                // Corners go lower-left, lower-right, upper-right, upper-left.
                cell.z = {m_grid.Z(i, j), m_grid.Z(i + 1, j), m_grid.Z(i + 1, j + 1), m_grid.Z(i, j + 1)};
                for (const double level : levels.values()) {
                    const CellSegments traced = traceCell(cell, level, tieOffset);
                    for (int s = 0; s < traced.count; ++s) {
                        const GridSegment& g = traced.segments[static_cast<std::size_t>(s)];
                        // The two-figure contour file repeats each segment record twice.
                        for (int n = 0; n < writes; ++n) {
                            text += line(g.from.x, g.from.y, g.to.x, g.to.y);
                        }
                    }
                }
            }
        }
        return text;
    }

    std::array<double, 3> surfacePoint(std::size_t i, std::size_t j) const
    {
        // The height is scaled by the view and the height factor before projection; X and Y are
        // the grid's own coordinates.
        return {m_grid.X[i], m_grid.Y[j], HeightScale(m_view, m_p.HeightFactor, m_grid.Z(i, j))};
    }

    // One segment, as hidden-line drawing keeps it; false when nothing shows.
    bool visiblePart(const Visibility& visibility, std::size_t ai, std::size_t aj, std::size_t bi,
        std::size_t bj, std::array<double, 3>& p1, std::array<double, 3>& p2) const
    {
        p1 = surfacePoint(ai, aj);
        p2 = surfacePoint(bi, bj);
        if (!m_case.hiddenLine) {
            return true;
        }
        // Positive marks a visible point and negative a hidden one; a zero on either end falls
        // through to the halving case.
        const int start = visibility(ai, aj);
        const int end = visibility(bi, bj);
        if (start < 0 && end < 0) {
            return false;
        }
        if (start > 0 && end > 0) {
            return true;
        }
        // Puts the end that is not hidden first, so the single halving step can keep it.
        if (start < 0) {
            std::swap(p1, p2);
        }
        const std::array<double, 3> visibleEnd = p1;
        const std::array<double, 3> middle{(p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2, (p1[2] + p2[2]) / 2};
        // Only one halving is done: if the midpoint is visible, the segment runs from it to the
        // visible end; otherwise both ends are the visible end and a zero-length record is still
        // written.
        if (TestVisibility(m_grid, m_view, projectionOptions(m_p), middle[0], middle[1], middle[2]) > 0) {
            p1 = middle;
        }
        p2 = visibleEnd;
        return true;
    }

    std::string wireframeRecords() const
    {
        // The point-by-point visibility is the slow form the run's quick path must match; without
        // hidden lines it is never read.
        const Visibility visibility = m_case.hiddenLine
            ? computeVisibilityPointByPoint(m_grid, m_view, projectionOptions(m_p))
            : Visibility();
        const double extentLow = static_cast<double>(m_grid.ExtentLow);
        std::string text;
        const auto segment = [&](std::size_t ai, std::size_t aj, std::size_t bi, std::size_t bj) {
            std::array<double, 3> p1{};
            std::array<double, 3> p2{};
            if (!visiblePart(visibility, ai, aj, bi, bj, p1, p2)) {
                return;
            }
            const ProjectedPoint a = ProjectPoint(m_view, p1[0], p1[1], p1[2]);
            const ProjectedPoint b = ProjectPoint(m_view, p2[0], p2[1], p2[2]);
            if (m_case.oneFigure) {
                text += record(a.u / 2, extentLow / 2 + a.v / 2, b.u / 2, extentLow / 2 + b.v / 2);
            } else {
                text += record(a.u, a.v, b.u, b.v);
            }
        };
        const auto countX = static_cast<std::size_t>(m_grid.CountX);
        const auto countY = static_cast<std::size_t>(m_grid.CountY);
        // All column lines along j come first, then all row lines along i; the run writes the
        // wireframe in this order.
        for (std::size_t i = 1; i <= countX; ++i) {
            for (std::size_t j = 1; j + 1 <= countY; ++j) {
                segment(i, j, i, j + 1);
            }
        }
        for (std::size_t j = 1; j <= countY; ++j) {
            for (std::size_t i = 1; i + 1 <= countX; ++i) {
                segment(i, j, i + 1, j);
            }
        }
        return text;
    }

    RunCase m_case;
    ParameterSet m_p;
    ValueGrid m_grid;
    GridProjection m_view;
};

TEST(OverviewOutputTest, PlotDataFilesEqualThoseOfAStraightforwardRun)
{
    // A fixed seed keeps every round's settings and data the same from run to run.
    std::mt19937_64 random(20240614);
    std::int64_t bytesCompared = 0;
    for (int round = 0; round < 24; ++round) {
        const RunCase c = randomRunCase(random, round);
        TempFolder folder;
        SilentStatus status;
        FormModel form(status);
        startUp(form);
        form.select(c.oneFigure ? OptionButton::OneFigure : OptionButton::TwoFigures);
        form.select(OptionButton::View3D);
        form.select(c.complex ? OptionButton::Amplitude : OptionButton::RealValue);
        form.setChecked(CheckBox::Normalization, c.normalization);
        form.setChecked(CheckBox::DBTransformation, c.decibel);
        form.setChecked(CheckBox::HiddenLine, c.hiddenLine);
        // Write is checked so that the run writes its plot data files to Output File Name.
        form.setChecked(CheckBox::Write, true);
        const std::string dataPath = folder.write("field.dat", dataFile(c, random));
        form.setText(TextField::InputFileName, dataPath);
        form.setText(TextField::DataY, std::to_string(dataSize(c.countY, c.stepY)));
        form.setText(TextField::DataX, std::to_string(dataSize(c.countX, c.stepX)));
        form.setText(TextField::StepX, std::to_string(c.stepX));
        form.setText(TextField::StepY, std::to_string(c.stepY));
        // Lower Cutoff -30 feeds the dB contour spacing in the reference.
        form.setText(TextField::LowerCutoff, "-30");
        // std::to_string writes six decimals, as in "225.000000".
        form.setText(TextField::Azimuthal, std::to_string(c.azimuthal));
        form.setText(TextField::Elevation, std::to_string(c.elevation));
        form.setText(TextField::HeightFactor, std::to_string(c.heightFactor));
        form.setText(TextField::Contour, std::to_string(c.contour));
        form.setText(TextField::OutputFileName, folder.file("out"));

        const RequestOutcome asked = overviewRequest(form, OverviewMode::OverviewWithOutput);
        ASSERT_TRUE(asked.has_value()) << c.description << ": " << failureOf(asked);
        RecordingWindows windows;
        const OverviewOutcome outcome = RunOverview(*asked, windows, nullptr);
        ASSERT_TRUE(outcome.ok) << c.description << ": " << outcome.message;
        ASSERT_FALSE(outcome.writeFailed) << c.description << ": " << outcome.message;

        // Built from the parameters the form holds after the run, so both runs read the same
        // settings.
        const ReferenceRun reference(c, runParameters(form), dataPath);
        // The sampling must give exactly the drawn grid size, or the reference would compare a
        // different grid.
        ASSERT_EQ(reference.grid().CountX, c.countX) << c.description;
        ASSERT_EQ(reference.grid().CountY, c.countY) << c.description;
        const std::vector<std::string> expected = reference.files();
        // One figure writes out.xyb; two figures write out.xyc for the contours and out.xya for
        // the wireframe, in the order files() returns them.
        const std::vector<std::string> names = c.oneFigure ? std::vector<std::string>{"out.xyb"}
                                                           : std::vector<std::string>{"out.xyc", "out.xya"};
        ASSERT_EQ(expected.size(), names.size());
        for (std::size_t k = 0; k < names.size(); ++k) {
            const std::string written = TempFolder::read(folder.file(names[k]));
            // Sizes are compared first, so std::mismatch below never reads past the end of the
            // expected text.
            ASSERT_EQ(written.size(), expected[k].size()) << c.description << ", " << names[k];
            ASSERT_TRUE(written == expected[k])
                << c.description << ", " << names[k] << " differs at byte "
                << std::mismatch(written.begin(), written.end(), expected[k].begin()).first - written.begin();
            bytesCompared += static_cast<std::int64_t>(written.size());
        }
        // The last file's records, three lines each, as its parameter file counts them.
        ASSERT_EQ(outcome.lineCounts.size(), names.size()) << c.description;
        // The head's three line ends are left out: two records give 6 + 3 = 9 line ends and a
        // count of 6.
        EXPECT_EQ(
            outcome.lineCounts.back(), std::count(expected.back().begin(), expected.back().end(), '\n') - 3)
            << c.description;
    }
    EXPECT_GT(bytesCompared, 5'000'000) << "the large case should fill many blocks";
}

} // namespace
} // namespace kvx
