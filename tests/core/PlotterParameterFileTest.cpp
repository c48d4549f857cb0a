// Plotter parameter files: the template's lines, the run values, Shift-JIS
// and failed writes.
#include "export/PlotterParameterFile.h"

#include "form/ParameterSet.h"
#include "grid/ValueGrid.h"

#include "support/Failure.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kvx {
namespace {

using testing::FileSizeLimit;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

namespace fs = std::filesystem;

// The file's lines without their CR LF; fails when a line end is missing or
// a CR or LF stands anywhere else.
std::vector<std::string> splitLines(const std::string& bytes)
{
    // Walks the bytes one CR LF at a time and keeps the text between. For example, "a\r\nb\r\n"
    // gives {"a", "b"}, and empty input gives no lines and no failure.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        // A tail with no CR LF is reported once and dropped. The line count then falls short, so
        // the size checks of the callers fail as well.
        if (end == std::string::npos) {
            ADD_FAILURE() << "last line without CR LF";
            break;
        }
        const std::string line = bytes.substr(start, end - start);
        // A stray CR or LF inside a line, as in "a\nb\r\n", is reported. The number it gets is
        // lines.size() + 1 because the line has not been pushed yet, which makes it the 1-based
        // number of this line.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "line " << lines.size() + 1;
        lines.push_back(line);
        // Skips both bytes of the CR LF. When the bytes end with CR LF, start lands exactly on
        // bytes.size() and the loop ends cleanly.
        start = end + 2;
    }
    return lines;
}

// Output File Name run1, single-figure layout, Data X 64.
struct Inputs {
    // Holds the values of a single-figure run. path is a bare name here; the fixture below
    // replaces it with a name inside its temporary folder.
    Inputs()
    {
        values.lineCount = 642;
        values.plotDataPath = "run1.xyb";
        path = "run1.qvb";
        grid.ExtentLowText = "-35";
        grid.ExtentHighText = "35";
        grid.ExtentLowScaledText = "-49.0196078431373";
        grid.ExtentHighScaledText = "49.0196078431373";
        values.legendX = "x (mm)";
        values.legendY = "y (mm)";
    }

    std::vector<std::string> lines() const
    {
        // Encodes in memory without writing any file. It expects every character to have a
        // Shift-JIS form, so tests that need unfit characters call plotterParameterBytes
        // themselves.
        const ShiftJisEncoding encoded = plotterParameterBytes(values, grid);
        EXPECT_EQ(encoded.unfitCount, 0u);
        return splitLines(encoded.bytes);
    }

    PlotterFileValues values;
    std::string path;
    ValueGrid grid;
};

// Each case starts from fresh single-figure inputs and applies its change. It then checks only its
// listed lines, which are numbered from 1.
struct ValueCase {
    const char* name;
    std::function<void(Inputs&)> change; // from the single-figure inputs
    std::vector<std::pair<std::size_t, std::string>> lines; // line number from 1, its text
};

// The run's values stand in their lines, each on one line and in Shift-JIS;
// every other line is the template's own.
TEST(PlotterParameterTextTest, RunValuesStandInTheirLines)
{
    const std::vector<ValueCase> cases{
        {"single figure", [](Inputs&) {},
            {{19, "MaxNData"}, {20, " 642 "}, {79, "FileNames"}, {80, "run1.xyb"}, {121, "AxisLabel"},
                {122, "x (mm)"}, {123, "y (mm)"}, {124, ""}, {133, "AxisMin"},
                {134, "-49.0196078431373 -35 -49.0196078431373 -35  0 0"}, {135, "AxisMax"},
                {136, "49.0196078431373 35 49.0196078431373 35  10 10"}, {464, "CaptionStrings"}, {472, ""},
                {473, "@1run1.xyb xmin=-35,xmax=35,ymin-35,ymax=35"}, {474, ""}}},
        {"extent texts of Data X 50",
            [](Inputs& inputs) {
                // The scaled texts are set on their own and are not derived from the plain ones.
                inputs.grid.ExtentLowText = "-28";
                inputs.grid.ExtentHighText = "28";
                inputs.grid.ExtentLowScaledText = "-39.2156862745098";
                inputs.grid.ExtentHighScaledText = "39.2156862745098";
            },
            {{134, "-39.2156862745098 -28 -39.2156862745098 -28  0 0"},
                {136, "39.2156862745098 28 39.2156862745098 28  10 10"},
                {473, "@1run1.xyb xmin=-28,xmax=28,ymin-28,ymax=28"}}},
        {"legends not saved",
            [](Inputs& inputs) {
                inputs.values.legendX.clear();
                inputs.values.legendY.clear();
            },
            {{122, ""}, {123, ""}, {124, ""}}},
        {"path and legends in Shift-JIS",
            [](Inputs& inputs) {
                inputs.values.plotDataPath = "/data/電界/run1.xyb";
                inputs.values.legendX = "ｘ 位置";
                inputs.values.legendY = "ﾃﾞｰﾀ";
            },
            {{80, "/data/\x93\x64\x8A\x45/run1.xyb"}, {122, "\x82\x98 \x88\xCA\x92\x75"},
                {123, "\xC3\xDE\xB0\xC0"},
                {473, "@1/data/\x93\x64\x8A\x45/run1.xyb xmin=-35,xmax=35,ymin-35,ymax=35"}}},
        {"line breaks in values",
            [](Inputs& inputs) {
                inputs.values.plotDataPath = "a\nb.xyb";
                inputs.values.legendX = "x\r\ny";
            },
            {{80, "a b.xyb"}, {122, "x  y"}, {473, "@1a b.xyb xmin=-35,xmax=35,ymin-35,ymax=35"},
                {475, "[End of file]"}}},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case so that one case's change never reaches the next.
        Inputs inputs;
        c.change(inputs);
        const std::vector<std::string> lines = inputs.lines();
        // An ASSERT returns from the whole test body, so a wrong line count here also skips the
        // remaining cases. It also guards the index used below.
        ASSERT_EQ(lines.size(), 475u);
        for (const auto& [number, text] : c.lines) {
            // Case numbers count from 1, hence the minus one.
            EXPECT_EQ(lines[number - 1], text) << "line " << number;
        }
    }
}

TEST(PlotterParameterTextTest, FixedLinesOfTheTemplate)
{
    // Default inputs, since these lines stay the same whatever the run values are.
    const std::vector<std::string> lines = Inputs().lines();
    ASSERT_EQ(lines.size(), 475u);
    // These lines are a sample of the template that no run value reaches, including its byte-exact
    // Shift-JIS font names.
    const struct {
        std::size_t number;
        std::string text;
    } expected[] = {
        {1, "Quivel parameters file version 5.01"},
        {2, ""},
        {4, "*** You can put remarks here. ***"},
        {10,
            " $000000 $0000FF $FF0000 $008000 $00FFFF $800080 $800000 $808000 $808080 $B070FF $FFFF00 "
            "$00FF00 "
            "$008080 $FF00FF $000080 $C0C0C0"},
        {17, "[Data Sizes]"},
        {41, "DataHeadLineNo"},
        {42, "4"},
        {44, "      X , Y"},
        {52, "      X , Y"},
        {53, ""},
        {58, "DataPath"},
        {59, "*XY*"},
        {88, "FileNames"},
        {89, ""},
        {95, "FontNames"},
        {96, "Times New Roman"},
        {99, "Symbol"},
        {100, "\x4D\x53\x20\x96\xBE\x92\xA9"},
        {101, "\x4D\x53\x20\x83\x53\x83\x56\x83\x62\x83\x4E"},
        {102, ""},
        {111, "PlotArea"},
        {112, " 30 170 20 120"},
        {145, "AxisTick"},
        {146, " 10 0 0 0 0 10 0 0 0 0 10 0 0 0 0 10 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
        {153, "AxisMin"},
        {154, " -3.4E+38 0 0 0 0 -3.4E+38 0 0 0 0 -3.4E+38 0 0 0 0 -3.4E+38 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
        {161, "[Aixs LogScales]"},
        {169, "AxisNumStyle"},
        {198, " -90 90 90 -90 -90 90"},
        {248,
            " 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 "
            "3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 "
            "3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38 3.39999995E+38"},
        {259, "FileOprator"},
        {272, " 0 10 1 0 10 1 0 10 1 0 10 1 0 10 1 0 10 1 0 10 1 0 10 1 0 10 1"},
        {282, "X"},
        {283, ""},
        {293, "Y"},
        {297, "[Math Variables]"},
        {303, "FitFunctions"},
        {313, ""},
        {314, "InitialParams"},
        {318, " -3.39999995E+38 3.39999995E+38 -3.39999995E+38 3.39999995E+38"},
        {332, " -3.39999995E+38 3.39999995E+38"},
        {380, " 0 1 2 3 10 15 15 0 0"},
        {401, "LineType"},
        {402, " 1 1 1 1 1 1 1 1 1 1"},
        {429, "NoteStrings"},
        {441, ""},
        {442, "[Caption Styles]"},
        {455, " 150 145 140 135 130 125 120 115 110"},
        {475, "[End of file]"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(lines[e.number - 1], e.text) << "line " << e.number;
    }
}

// A two-figure run writes one parameter file for each plot data file, from the same extents and
// legends.
TEST(PlotterParameterTextTest, FilesOfOneRunDifferOnlyInCountPathAndCaption)
{
    // The .qvc and .qva files of a two-figure run.
    Inputs contour;
    // Only the line count and the plot data path differ between the two inputs; the extents and
    // legends stay at their defaults.
    contour.values.lineCount = 60;
    contour.values.plotDataPath = "run1.xyc";
    Inputs wireframe;
    wireframe.values.lineCount = 1200;
    wireframe.values.plotDataPath = "run1.xya";
    const std::vector<std::string> a = contour.lines();
    const std::vector<std::string> b = wireframe.lines();
    ASSERT_EQ(a.size(), 475u);
    ASSERT_EQ(b.size(), 475u);
    std::set<std::size_t> differing;
    for (std::size_t n = 0; n < a.size(); ++n) {
        if (a[n] != b[n]) {
            differing.insert(n + 1);
        }
    }
    EXPECT_EQ(differing, (std::set<std::size_t>{20, 80, 473}));
    EXPECT_EQ(a[19], " 60 ");
    EXPECT_EQ(b[19], " 1200 ");
    EXPECT_EQ(b[79], "run1.xya");
    EXPECT_EQ(b[472], "@1run1.xya xmin=-35,xmax=35,ymin-35,ymax=35");
}

TEST(PlotterParameterTextTest, UnfitCharactersBecomeQuestionMarks)
{
    Inputs inputs;
    inputs.values.legendX = "1〜2";
    inputs.values.legendY = "€";
    const ShiftJisEncoding encoded = plotterParameterBytes(inputs.values, inputs.grid);
    // unfitCount is 2 here, one for each unfit character. unfitCharacters lists them in order
    // across both legends.
    EXPECT_EQ(encoded.unfitCount, 2u);
    EXPECT_EQ(encoded.unfitCharacters, "〜€");
    const std::vector<std::string> lines = splitLines(encoded.bytes);
    ASSERT_EQ(lines.size(), 475u);
    EXPECT_EQ(lines[121], "1?2");
    EXPECT_EQ(lines[122], "?");
}

// Each test gets a fresh folder, removed afterwards.
class PlotterParameterFileTest : public ::testing::Test {
protected:
    // Moves the target into the fresh folder, in place of the bare name set by Inputs.
    void SetUp() override { inputs.path = (m_folder / "run1.qvb").string(); }

    // Names in the folder, so a temporary file left behind shows up.
    std::vector<std::string> entries() const
    {
        // Sorting keeps comparisons independent of directory order. Listing every name means a
        // temporary file left behind makes the comparison fail.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    Result<WrittenFile> write() const
    {
        // Goes through the whole file path: it encodes, writes, replaces the target and reports
        // the outcome.
        return WritePlotterParameterFile(inputs.path, inputs.values, inputs.grid);
    }

    TempFolder m_temporary;
    const fs::path m_folder = m_temporary.path();
    Inputs inputs;
};

TEST_F(PlotterParameterFileTest, ReplacesAnExistingFile)
{
    // The old content is shorter than the new, so an exact byte comparison shows that none of it
    // survives.
    writeBytes(inputs.path, "old file\r\n");
    const Result<WrittenFile> outcome = write();
    ASSERT_TRUE(outcome.has_value()) << failureOf(outcome);
    EXPECT_TRUE(outcome->warning.empty()) << outcome->warning;
    EXPECT_EQ(readBytes(inputs.path), plotterParameterBytes(inputs.values, inputs.grid).bytes);
    // Only the target remains, so any temporary used while writing is gone.
    EXPECT_EQ(entries(), std::vector<std::string>{"run1.qvb"});
}

TEST_F(PlotterParameterFileTest, WarnsOfUnfitCharactersAndStillWrites)
{
    // The warning names the path, then each unfit character after the last ": ".
    inputs.values.legendY = "a〜b";
    const Result<WrittenFile> outcome = write();
    ASSERT_TRUE(outcome.has_value()) << failureOf(outcome);
    EXPECT_EQ(outcome->warning, inputs.path + ": characters without a Shift-JIS form were written as ?: 〜");
    const std::vector<std::string> lines = splitLines(readBytes(inputs.path));
    ASSERT_EQ(lines.size(), 475u);
    EXPECT_EQ(lines[122], "a?b");
}

TEST_F(PlotterParameterFileTest, MissingFolderCreatesNothing)
{
    // The target lies in a subfolder that does not exist. The failure gives the path and the
    // system's error text.
    inputs.path = (m_folder / "out" / "run1.qvb").string();
    const Result<WrittenFile> outcome = write();
    EXPECT_FALSE(outcome.has_value());
    EXPECT_EQ(failureOf(outcome), "Cannot write " + inputs.path + ": No such file or directory");
    EXPECT_TRUE(entries().empty());
}

TEST_F(PlotterParameterFileTest, FailedWriteKeepsTheOldFileAndRemovesTheTemporary)
{
    // A second line makes sure the old file is kept whole, not only its first line.
    const std::string old = "old file\r\nwith two lines\r\n";
    writeBytes(inputs.path, old);
    Result<WrittenFile> outcome;
    {
        // Scoped to this block, so the limit is lifted before the checks below read the file and
        // list the folder.
        const FileSizeLimit limit(1000); // the file is about 10 kB
        outcome = write();
    }
    EXPECT_FALSE(outcome.has_value());
    EXPECT_EQ(failureOf(outcome), "Cannot write " + inputs.path + ": File too large");
    // The old file is kept byte for byte, and the listing shows the temporary was removed after
    // the failed write.
    EXPECT_EQ(readBytes(inputs.path), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"run1.qvb"});
}

} // namespace
} // namespace kvx
