// Reading field data items: separators, number forms, errors and the header.
#include "data/FieldDataReader.h"

#include "support/Failure.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kvx {
namespace {

using testing::TempFolder;

struct ReadResult {
    std::vector<double> items;
    std::string error;
};

// Writes the content to "f.dat" in the folder under the same name on every call, then reads it to
// the end. The second argument to open, "f.dat", is the name that starts every message. If open
// fails, no items are read and the open error is returned. Otherwise items are collected until
// next gives anything but Item, and only an Error stop copies the reader's message. A plain end of
// data leaves the error empty.
ReadResult readAll(const TempFolder& folder, const std::string& content)
{
    const std::string path = folder.write("f.dat", content);
    FieldDataReader reader;
    ReadResult result;
    if (const Result<void> opened = reader.open(path, "f.dat"); !opened) {
        result.error = opened.error();
        return result;
    }
    double value = 0.0;
    FieldDataReader::Status status = FieldDataReader::Status::Item;
    // The status set above is replaced by the first call to next before it is ever tested.
    while ((status = reader.next(value)) == FieldDataReader::Status::Item) {
        result.items.push_back(value);
    }
    if (status == FieldDataReader::Status::Error) {
        result.error = reader.message();
    }
    return result;
}

TEST(FieldDataReaderTest, SeparatorsAndLineEndsOfEveryKindReadAlike)
{
    TempFolder folder;
    const std::vector<double> expected{2, 3, 1.5, -2, 3e-3, 4};
    // Five layouts of the same six items. The first uses spaces and newlines, the second commas
    // with CR LF, and the third a tab, lone CRs and " , " with no final line end. The fourth has
    // leading blanks and a trailing comma, which gives no extra item, and the fifth puts
    // everything on one line.
    for (const char* content : {"2 3\n1.5 -2\n3e-3 4\n", "2,3\r\n1.5,-2\r\n3e-3,4\r\n",
             "2\t3\r1.5\r-2 , 3e-3\r4", "  2 ,\n 3,1.5,-2,3e-3,4,", "2 3 1.5 -2 3e-3 4"}) {
        const ReadResult result = readAll(folder, content);
        EXPECT_EQ(result.error, "") << content;
        EXPECT_EQ(result.items, expected) << content;
    }
}

TEST(FieldDataReaderTest, NumberFormsIncludingFortranExponents)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.0D+00", 1.0},
        {"2d-1", 0.2},
        {"-3.5E2", -350},
        {"+5", 5},
        {"-.5", -0.5},
        {"5.", 5},
        {"1e-400", 0},
        {"4.9E-324", 4.9e-324},
        {"0.00000", 0},
        {"1.23456789012345678901234567890", 1.2345678901234568},
    };
    // parseFieldItem takes a begin and end pointer and returns no value for text it rejects. Here
    // "1e-400" underflows to zero while "4.9E-324", the smallest positive double, survives. The
    // 30-digit text rounds to the nearest double.
    for (const auto& c : cases) {
        const std::string text = c.text;
        const std::optional<double> value = parseFieldItem(text.data(), text.data() + text.size());
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(*value, c.value) << c.text;
    }
    // Rejected forms: NaN and infinities by name, values whose exponent overflows, hex, a second
    // dot, an exponent without digits, and a comma inside the item.
    for (const char* text : {"nan", "NaN", "inf", "-inf", "Infinity", "1e999", "-1e999", "0x10", "1.2.3",
             "1e", "1e+", "e5", ".", "-", "+-1", "1E5.0", "12abc", "1,5"}) {
        const std::string s = text;
        EXPECT_FALSE(parseFieldItem(s.data(), s.data() + s.size()).has_value()) << text;
    }
}

TEST(FieldDataReaderTest, BadItemsAreNamedWithTheirNumberAndLine)
{
    TempFolder folder;
    const struct {
        const char* content;
        const char* message;
    } cases[] = {
        {"1 2\n3,,4", "f.dat: item 4 on line 2 is empty (two commas with no number between them)"},
        {"1 2\n3, ,4", "f.dat: item 4 on line 2 is empty (two commas with no number between them)"},
        {",1 2", "f.dat: item 1 on line 1 is empty (the file starts with a comma)"},
        {"1\r\n2\r3\n1.2.3", "f.dat: item 4 (\"1.2.3\") on line 4 is not a number"},
        {"1 2 NaN", "f.dat: item 3 (\"NaN\") on line 1 is not a number"},
        {"1 2 1e999", "f.dat: item 3 (\"1e999\") on line 1 is beyond the range of a double"},
        {"1 2\n\n3;4", "f.dat: item 3 (\"3;4\") on line 3 is not a number"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readAll(folder, c.content).error, c.message) << c.content;
    }
}

TEST(FieldDataReaderTest, ItemsAcrossBufferBoundariesAndOverlongItems)
{
    TempFolder folder;
    std::string content;
    double sum = 0.0;
    // 200000 items make a file far larger than one read buffer. Each k + 0.25 is exact in a
    // double, and both loops add the same values in the same order, so the sums can be compared
    // exactly.
    for (int k = 0; k < 200000; ++k) {
        content += std::to_string(k) + ".25 ";
        sum += k + 0.25;
    }
    const ReadResult result = readAll(folder, content);
    ASSERT_EQ(result.items.size(), 200000u);
    double readSum = 0.0;
    for (double v : result.items) {
        readSum += v;
    }
    EXPECT_EQ(readSum, sum);

    // Only the first 40 characters of the 5000-digit item are quoted, followed by "...".
    const ReadResult longItem = readAll(folder, "1 " + std::string(5000, '7'));
    EXPECT_EQ(
        longItem.error, "f.dat: item 2 (\"" + std::string(40, '7') + "...\") on line 1 is not a number");
}

// Item texts of the forms simulation codes write and of the edges of the
// reader's quick path: more digits than a 64-bit number holds, whole parts
// beyond 2^53, powers of ten beyond 10^±22, Fortran exponents, signs.
std::vector<std::string> itemTexts(std::mt19937_64& random)
{
    std::vector<std::string> texts{"0", "-0", "+0.0", "007", "1.", ".5", "-.5e-3", "9007199254740992",
        "9007199254740993", "18014398509481985", "123456789012345678901", "0.000000000000000000000123",
        "1e22", "1e23", "1e-22", "1e-23", "4.5D+01", "2.5d-3", "+1E+0000000000000000002",
        "1.0000000000000000001", "0.1", "0.30000000000000004", "8.98846567431158e307",
        "2.2250738585072011e-308", "4.9e-324", "99999999999999999.5", "1e-0999"};
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const char* forms[] = {"%.6E", "%.8E", "%.17g", "%.3f", "%.0f", "%.15G", "%g"};
    for (int n = 0; n < 30000; ++n) {
        // The random exponent runs from -30 to 29, scaled by a factor in (-1, 1).
        const double value = unit(random) * std::pow(10.0, static_cast<double>(random() % 60) - 30);
        std::array<char, 64> text{};
        std::snprintf(text.data(), text.size(), forms[random() % std::size(forms)], value);
        std::string item = text.data();
        // For about one item in five, each E or e is replaced by one of D, d, E or e, chosen at
        // random.
        if (random() % 5 == 0) {
            for (char& c : item) {
                c = c == 'E' || c == 'e' ? "DdEe"[random() % 4] : c;
            }
        }
        texts.push_back(item);
    }
    return texts;
}

TEST(FieldDataReaderTest, QuickPathAgreesWithTheGeneralParse)
{
    // Most items are read in one pass without parseFieldItem; every item must
    // give bit for bit what parseFieldItem gives for its text.
    TempFolder folder;
    // A fixed seed gives the same texts and separators on every run.
    std::mt19937_64 random(11);
    const std::vector<std::string> texts = itemTexts(random);
    const char* separators[] = {" ", ",", "\n", "\r\n", "\t", " , ", "\r"};
    std::string content;
    for (const std::string& text : texts) {
        content += text;
        content += separators[random() % std::size(separators)];
    }
    const ReadResult result = readAll(folder, content);
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.items.size(), texts.size());
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const std::optional<double> expected
            = parseFieldItem(texts[k].data(), texts[k].data() + texts[k].size());
        ASSERT_TRUE(expected.has_value()) << texts[k];
        // Comparing the bit patterns tells -0 from +0, which a plain comparison of doubles would
        // not.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(result.items[k]), std::bit_cast<std::uint64_t>(*expected))
            << texts[k];
    }
}

// The message names the file by the display name given to open, not by its path.
TEST(FieldDataReaderTest, OnlyRegularFilesOpen)
{
    TempFolder folder;
    FieldDataReader reader;
    EXPECT_EQ(failureOf(reader.open(folder.file("missing.dat"), "missing.dat")),
        "Cannot open data file missing.dat: No such file or directory");
    FieldDataReader forFolder;
    EXPECT_EQ(failureOf(forFolder.open(folder.path().string(), "folder")),
        "Cannot open data file folder: it is not a regular file");
}

// readDataHeader reads at most the first two items into optional values, plus a message. A bad
// second item keeps the first. A bad first item leaves both empty. Running out after one item
// keeps it and reports the file as ending early.
TEST(FieldDataReaderTest, HeaderGivesWhatItCanRead)
{
    TempFolder folder;
    const DataHeader full = readDataHeader(folder.write("a.dat", "41, 31\n1 2 3"), "a.dat");
    EXPECT_EQ(full.first, 41.0);
    EXPECT_EQ(full.second, 31.0);
    EXPECT_EQ(full.message, "");

    const DataHeader secondBad = readDataHeader(folder.write("b.dat", "41 x"), "b.dat");
    EXPECT_EQ(secondBad.first, 41.0);
    EXPECT_FALSE(secondBad.second.has_value());
    EXPECT_EQ(secondBad.message, "b.dat: item 2 (\"x\") on line 1 is not a number");

    const DataHeader firstBad = readDataHeader(folder.write("c.dat", "x 31"), "c.dat");
    EXPECT_FALSE(firstBad.first.has_value());
    EXPECT_FALSE(firstBad.second.has_value());

    const DataHeader oneItem = readDataHeader(folder.write("d.dat", "41\n"), "d.dat");
    EXPECT_EQ(oneItem.first, 41.0);
    EXPECT_EQ(oneItem.message, "d.dat ends before its two header items");

    EXPECT_EQ(readDataHeader(folder.file("none.dat"), "none.dat").message,
        "Cannot open data file none.dat: No such file or directory");
}

} // namespace
} // namespace kvx
