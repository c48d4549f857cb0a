// Plot data files: point lines, head lines, whole files and failed writes.
#include "export/PlotDataFile.h"

#include "export/PlotDataWriter.h"

#include "support/Failure.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kvx {
namespace {

using testing::FileSizeLimit;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

namespace fs = std::filesystem;

std::string pointLine(double p, double q)
{
    std::string line;
    appendPointLine(line, p, q);
    return line;
}

TEST(PlotDataPointLineTest, NumberTextsAndPrintZones)
{
    const struct {
        double p;
        double q;
        const char* expected;
    } cases[] = {
        // a blank, 5, thirteen blanks, 19.5 and a blank
        {5, 19.5, " 5             19.5 "},
        // a blank, 7.25, nine blanks, -3 and a blank
        {7.25, -3, " 7.25         -3 "},
        {0, 1.0 / 3.0, " 0             0.333333333333333 "},
        {-3, 7.0 / 2.0, "-3             3.5 "},
        {-0.0, -0.0, " 0             0 "},
        {1.5e-7, 1e15, " 1.5E-07       1E+15 "},
        {-1.5e-7, -1e15, "-1.5E-07      -1E+15 "},
        // p's text 13 characters: one blank of padding, q at column 15
        {12345678901, 1, " 12345678901   1 "},
        // 14 characters: p's text ends on the zone's last column, q at 15
        {123456789012, 1, " 123456789012  1 "},
        {-1234567890.5, -1, "-1234567890.5 -1 "},
        // 15 characters: q at column 29
        {1234567890123, 1, " 1234567890123               1 "},
        // 19 characters (fifteen threes), q at column 29
        {1.0 / 3.0, 2, " 0.333333333333333           2 "},
        {-2.5e-300, 1e100, "-2.5E-300      1E+100 "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pointLine(c.p, c.q), c.expected) << c.p << ", " << c.q;
    }
}

TEST(PlotDataPointLineTest, SecondNumberStartsAtTheFirstZoneStartAfterTheFirst)
{
    for (const double p : {1.0, -1.0, 12345678901.0, 123456789012.0, 1234567890123.0, -1.0 / 3.0, 1e-300,
             -1.7976931348623157e308, 4.9406564584124654e-324}) {
        const std::string line = pointLine(p, -7);
        const std::size_t pLength = line.find(' ', 1) + 1; // p's text with its blanks
        const std::size_t column = line.rfind("-7") + 1; // columns count from 1
        EXPECT_EQ((column - 1) % 14, 0u) << line;
        EXPECT_GT(column, pLength) << line;
        EXPECT_LE(column, pLength + 14) << line;
    }
}

TEST(PlotDataPointLineTest, AppendsBehindWhatIsThere)
{
    std::string out = "\r\n x";
    appendPointLine(out, 5, 19.5);
    EXPECT_EQ(out, "\r\n x 5             19.5 ");
}

TEST(PlotDataHeaderLineTest, JoinsTheExtentTexts)
{
    EXPECT_EQ(plotDataHeaderLine("-28", "28"), "xmin=-28,xmax=28,ymin=-28,ymax=28");
    EXPECT_EQ(plotDataHeaderLine("-5", "5"), "xmin=-5,xmax=5,ymin=-5,ymax=5");
    EXPECT_EQ(plotDataHeaderLine("-35", "35"), "xmin=-35,xmax=35,ymin=-35,ymax=35");
}

// Each test gets a fresh folder, removed afterwards.
class PlotDataFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        header = plotDataHeaderLine("-5", "5");
        path = (m_folder / "run1.xyb").string();
    }

    // Names in the folder, so a temporary file left behind shows up.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The head's warning, or why the file could not be opened.
    Result<WrittenFile> open(std::string_view second, std::string_view third)
    {
        Result<OpenedPlotDataFile> opened = PlotDataFile::open(path, header, second, third);
        if (!opened) {
            file.reset();
            return failure(opened.error());
        }
        file = std::move(opened->file);
        return WrittenFile{opened->warning};
    }
    Result<void> close()
    {
        closedCount = file->lineCount();
        Result<void> closed = file->close();
        file.reset();
        return closed;
    }
    // Lines after the head: of the open file, or of the last one closed.
    [[nodiscard]] std::int64_t lineCount() const { return file ? file->lineCount() : closedCount; }

    TempFolder m_temporary;
    const fs::path m_folder = m_temporary.path();
    std::string header;
    std::string path;
    std::unique_ptr<PlotDataFile> file;
    std::int64_t closedCount = 0;
};

TEST_F(PlotDataFileTest, WholeFileWithShiftJisLegends)
{
    const Result<WrittenFile> opened = open("電界 Ｅｘ", "ﾃﾞｰﾀ y");
    ASSERT_TRUE(opened.has_value()) << failureOf(opened);
    EXPECT_TRUE(opened->warning.empty()) << opened->warning;
    EXPECT_NE(file, nullptr);
    EXPECT_EQ(lineCount(), 0);
    file->segment(5, 19.5, 7.25, -3);
    file->segment(0, -0.0, 0, -0.0); // zero length: two equal point lines
    EXPECT_EQ(lineCount(), 6);
    const Result<void> closed = close();
    ASSERT_TRUE(closed.has_value()) << failureOf(closed);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(lineCount(), 6); // kept for the plotter parameter file

    const std::string expected = "xmin=-5,xmax=5,ymin=-5,ymax=5\r\n"
                                 "\x93"
                                 "d"
                                 "\x8a"
                                 "E \x82"
                                 "d\x82\x98\r\n"
                                 "\xc3\xde\xb0\xc0 y\r\n"
                                 " 5             19.5 \r\n"
                                 " 7.25         -3 \r\n"
                                 "\r\n"
                                 " 0             0 \r\n"
                                 " 0             0 \r\n"
                                 "\r\n";
    EXPECT_EQ(readBytes(path), expected);
    EXPECT_EQ(entries(), std::vector<std::string>{"run1.xyb"});

    // Readable as any new file of the user's, not only by its owner.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const auto perms = fs::status(path).permissions();
    EXPECT_EQ(static_cast<mode_t>(perms) & 0777, 0666 & ~mask);
}

TEST_F(PlotDataFileTest, EmptyLegendsAndNoRecords)
{
    ASSERT_TRUE(open("", "").has_value());
    ASSERT_TRUE(close().has_value());
    EXPECT_EQ(readBytes(path), "xmin=-5,xmax=5,ymin=-5,ymax=5\r\n\r\n\r\n");
    EXPECT_EQ(lineCount(), 0);
}

TEST_F(PlotDataFileTest, UnfitLegendCharactersBecomeQuestionMarksWithAWarning)
{
    // The wave dash has no Shift-JIS bytes of its own; the full-width tilde does.
    const Result<WrittenFile> opened = open("1〜2 €", "3〜4～");
    ASSERT_TRUE(opened.has_value()) << failureOf(opened);
    EXPECT_NE(opened->warning.find(path), std::string::npos) << opened->warning;
    // Each character named once.
    const std::string named = opened->warning.substr(opened->warning.rfind(": ") + 2);
    EXPECT_EQ(named, "〜€");
    ASSERT_TRUE(close().has_value());
    EXPECT_EQ(readBytes(path), "xmin=-5,xmax=5,ymin=-5,ymax=5\r\n1?2 ?\r\n3?4\x81`\r\n");
}

TEST_F(PlotDataFileTest, InvalidUtf8InALegendIsWrittenAsAQuestionMarkWithAWarning)
{
    const Result<WrittenFile> opened = open("a\xff", "b");
    ASSERT_TRUE(opened.has_value()) << failureOf(opened);
    EXPECT_FALSE(opened->warning.empty());
    ASSERT_TRUE(close().has_value());
    EXPECT_EQ(readBytes(path), "xmin=-5,xmax=5,ymin=-5,ymax=5\r\na?\r\nb\r\n");
}

TEST_F(PlotDataFileTest, LineBreaksInALegendDoNotShiftTheRecords)
{
    ASSERT_TRUE(open("a\r\nb", "c\nd").has_value());
    file->segment(1, 2, 3, 4);
    ASSERT_TRUE(close().has_value());
    EXPECT_EQ(readBytes(path),
        "xmin=-5,xmax=5,ymin=-5,ymax=5\r\na  b\r\nc d\r\n 1             2 \r\n 3             4 \r\n\r\n");
}

TEST_F(PlotDataFileTest, ManyRecordsAcrossBufferBlocks)
{
    // Enough records for several blocks, with texts of varying length so
    // the block boundaries fall inside lines.
    constexpr int kRecords = 20000;
    std::string expected = header + "\r\n\r\n\r\n";
    ASSERT_TRUE(open("", "").has_value());
    for (int n = 0; n < kRecords; ++n) {
        const double p1 = n / 7.0;
        const double q1 = -n * 1.25;
        const double p2 = n % 3 == 0 ? 1e-9 * n : n;
        const double q2 = 1.0 / (n + 1);
        file->segment(p1, q1, p2, q2);
        expected += pointLine(p1, q1) + "\r\n" + pointLine(p2, q2) + "\r\n\r\n";
    }
    EXPECT_EQ(lineCount(), 3 * kRecords);
    ASSERT_GT(expected.size(), 4 * PlotDataWriter::kBufferSize);
    ASSERT_TRUE(close().has_value());
    EXPECT_EQ(readBytes(path), expected);
}

// A plot data number as printf writes it, with its sign slot and blank.
std::string printfNumber(double value)
{
    std::array<char, 64> digits{};
    std::snprintf(digits.data(), digits.size(), "%.15G", value);
    return (value < 0.0 ? "" : " ") + std::string(value == 0.0 ? "0" : digits.data()) + " ";
}

TEST_F(PlotDataFileTest, RecordsOfManyBlocksComeOutInOrderAsPrintfWritesThem)
{
    // Far more records than the helper takes at once, so that the caller
    // also turns blocks into text while it waits; chains of records that
    // share their ends, like a wireframe's, and points that share only one
    // coordinate with the point before.
    constexpr int kRecords = 150000;
    std::string expected = header + "\r\n\r\n\r\n";
    const auto line = [](double p, double q) {
        std::string text = printfNumber(p);
        text.append((14 - text.size() % 14) % 14, ' ');
        return text + printfNumber(q) + "\r\n";
    };
    std::vector<std::array<double, 4>> records;
    double p = 0.0;
    double q = 0.0;
    for (int n = 0; n < kRecords; ++n) {
        const double p2 = n % 5 == 0 ? p : -353.553390593274 + n * 0.7071067811865476;
        const double q2 = n % 7 == 0 ? -q : q + 1.0 / (n + 3);
        records.push_back({n % 3 == 0 ? p : p2 / 3, n % 3 == 0 ? q : q2, p2, q2});
        p = p2;
        q = q2;
    }
    // Written as fast as they come, so the helper falls behind.
    ASSERT_TRUE(open("", "").has_value());
    for (const auto& r : records) {
        file->segment(r[0], r[1], r[2], r[3]);
    }
    ASSERT_TRUE(close().has_value());
    for (const auto& r : records) {
        expected += line(r[0], r[1]) + line(r[2], r[3]) + "\r\n";
    }
    const std::string written = readBytes(path);
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected) << "first difference at byte "
                                     << std::mismatch(written.begin(), written.end(), expected.begin()).first
            - written.begin();
    EXPECT_EQ(lineCount(), 3 * kRecords);
}

TEST_F(PlotDataFileTest, ReopeningStartsAFreshCount)
{
    ASSERT_TRUE(open("", "").has_value());
    file->segment(1, 1, 2, 2);
    ASSERT_TRUE(close().has_value());
    path = (m_folder / "run1.xya").string();
    ASSERT_TRUE(open("", "").has_value());
    EXPECT_EQ(lineCount(), 0);
    ASSERT_TRUE(close().has_value());
    EXPECT_EQ(entries(), (std::vector<std::string>{"run1.xya", "run1.xyb"}));
}

TEST_F(PlotDataFileTest, ReplacesTheTargetOnlyWhenClosed)
{
    writeBytes(path, "old file\r\n");
    ASSERT_TRUE(open("", "").has_value());
    file->segment(1, 2, 3, 4);
    EXPECT_EQ(readBytes(path), "old file\r\n");
    ASSERT_TRUE(close().has_value());
    EXPECT_EQ(readBytes(path),
        "xmin=-5,xmax=5,ymin=-5,ymax=5\r\n\r\n\r\n 1             2 \r\n 3             4 \r\n\r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"run1.xyb"});
}

TEST_F(PlotDataFileTest, AbandonLeavesTheTargetAsItWas)
{
    writeBytes(path, "old file\r\n");
    ASSERT_TRUE(open("", "").has_value());
    for (int n = 0; n < 5000; ++n) {
        file->segment(n, n, n, n);
    }
    file.reset();
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(readBytes(path), "old file\r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"run1.xyb"});
}

TEST_F(PlotDataFileTest, NameWithoutAFolderGoesToTheWorkingFolder)
{
    // An empty output name leaves the extension alone as the file name.
    const fs::path previous = fs::current_path();
    fs::current_path(m_folder);
    path = ".xyb";
    const Result<WrittenFile> opened = open("", "");
    const Result<void> closed = close();
    fs::current_path(previous);
    ASSERT_TRUE(opened.has_value()) << failureOf(opened);
    ASSERT_TRUE(closed.has_value()) << failureOf(closed);
    EXPECT_EQ(entries(), std::vector<std::string>{".xyb"});
}

// A failed open leaves nothing open and nothing created.
void expectNothingOpen(const std::unique_ptr<PlotDataFile>& file)
{
    EXPECT_EQ(file, nullptr);
}

TEST_F(PlotDataFileTest, MissingFolder)
{
    path = (m_folder / "out" / "run1.xyb").string();
    const Result<WrittenFile> opened = open("", "");
    EXPECT_FALSE(opened.has_value());
    EXPECT_EQ(failureOf(opened), "Cannot write " + path + ": No such file or directory");
    expectNothingOpen(file);
    EXPECT_TRUE(entries().empty());
}

TEST_F(PlotDataFileTest, TargetIsAFolder)
{
    fs::create_directory(path);
    const Result<WrittenFile> opened = open("", "");
    EXPECT_FALSE(opened.has_value());
    EXPECT_EQ(failureOf(opened), "Cannot write " + path + ": Is a directory");
    expectNothingOpen(file);
    EXPECT_EQ(entries(), std::vector<std::string>{"run1.xyb"});
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(PlotDataFileTest, ReadOnlyFolder)
{
    writeBytes(path, "old file\r\n");
    fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec);
    const Result<WrittenFile> opened = open("", "");
    fs::permissions(m_folder, fs::perms::owner_all);
    EXPECT_FALSE(opened.has_value());
    EXPECT_EQ(failureOf(opened), "Cannot write " + path + ": Permission denied");
    expectNothingOpen(file);
    EXPECT_EQ(readBytes(path), "old file\r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"run1.xyb"});
}

TEST_F(PlotDataFileTest, FailedWriteKeepsTheOldFileAndRemovesTheTemporary)
{
    writeBytes(path, "old file\r\n");
    Result<void> closed;
    {
        const FileSizeLimit limit(100000);
        ASSERT_TRUE(open("", "").has_value());
        for (int n = 0; n < 20000; ++n) {
            file->segment(n, -n, n / 3.0, n);
        }
        closed = close();
    }
    EXPECT_FALSE(closed.has_value());
    EXPECT_EQ(failureOf(closed), "Cannot write " + path + ": File too large");
    expectNothingOpen(file);
    EXPECT_EQ(readBytes(path), "old file\r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"run1.xyb"});
}

} // namespace
} // namespace kvx
