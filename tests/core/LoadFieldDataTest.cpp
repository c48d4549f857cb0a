// Loading a quantity from a field data file.
#include "data/LoadFieldData.h"

#include "support/Failure.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kvx {
namespace {

using testing::TempFolder;

// Fixture that gives each test its own TempFolder; source() writes the content as run1.dat and
// returns a FieldSource for it with the given Data X, Data Y and quantity. The message checks
// below therefore expect that file's full path at their start.
class LoadFieldDataTest : public ::testing::Test {
protected:
    // The content as the folder's run1.dat, to be read as given.
    FieldSource source(
        const std::string& content, double dataX, double dataY, Quantity quantity = Quantity::RealValue)
    {
        return {folder.write("run1.dat", content), dataX, dataY, quantity};
    }

    TempFolder folder;
};

// The sizes come from Data X and Data Y, not from the header. With 2 × 3 the six records fill row
// i, column j with (i − 1) × 3 + j, so (2, 1) holds 4. The records 7 to 12 are never read.
TEST_F(LoadFieldDataTest, FillsRecordsInStreamOrderIgnoringTheRest)
{
    // The header says 4 x 3; Data X edited to 2 reads the first 2 x 3 records.
    Result<RawValues> loaded = LoadFieldData(source("4 3\n1 2 3\n4 5 6\n7 8 9\n10 11 12\n", 2, 3));
    ASSERT_TRUE(loaded.has_value()) << failureOf(loaded);
    EXPECT_EQ(loaded->maxI(), 2u);
    EXPECT_EQ(loaded->maxJ(), 3u);
    for (std::size_t i = 1; i <= 2; ++i) {
        for (std::size_t j = 1; j <= 3; ++j) {
            EXPECT_EQ((*loaded)(i, j), static_cast<double>((i - 1) * 3 + j));
        }
    }
    // Row and column 0 can be read even though maxI() is 2; they are held apart from the data and
    // stay 0.
    EXPECT_EQ((*loaded)(0, 0), 0.0);
}

TEST_F(LoadFieldDataTest, ComplexQuantitiesFromOneFile)
{
    // The header "1 2" is followed by two records of two numbers each: (3, 4) and (1e-8, 0.1). The
    // first gives an intensity of 3² + 4² = 25 and an amplitude of 5. The second record's expected
    // values take 0.1 through float first.
    const std::string content = "1 2\n3 4\n1e-8 0.1\n";
    const struct {
        const char* name;
        Quantity quantity;
        double first;
        double second;
    } cases[] = {
        {"Real part", Quantity::RealPart, 3, 1e-8},
        {"Imaginary part", Quantity::ImaginaryPart, 4, 0.1},
        {"Intensity", Quantity::Intensity, 25,
            1e-8 * 1e-8 + static_cast<double>(0.1f) * static_cast<double>(0.1f)},
        {"Amplitude", Quantity::Amplitude, 5,
            std::sqrt(1e-8 * 1e-8 + static_cast<double>(0.1f) * static_cast<double>(0.1f))},
    };
    for (const auto& c : cases) {
        Result<RawValues> loaded = LoadFieldData(source(content, 1, 2, c.quantity));
        ASSERT_TRUE(loaded.has_value()) << failureOf(loaded);
        EXPECT_EQ((*loaded)(1, 1), c.first) << c.name;
        EXPECT_EQ((*loaded)(1, 2), c.second) << c.name;
    }
    // The imaginary part is rounded to single precision; the real part is not.
    EXPECT_NE(LoadFieldData(source(content, 1, 2, Quantity::Intensity)).value()(1, 2), 1e-16 + 0.1 * 0.1);
}

TEST_F(LoadFieldDataTest, RecordsMaySpreadOverLinesInAnyWay)
{
    // The same ten items (header and four amplitude records) are parted by newlines, commas, or
    // one item per line. Each layout must give the same grid; for example, (2, 2) comes from the
    // record (7, 8) as √113.
    Result<RawValues> onePerLine
        = LoadFieldData(source("2 2\n1 2\n3 4\n5 6\n7 8\n", 2, 2, Quantity::Amplitude));
    Result<RawValues> oneLine = LoadFieldData(source("2,2,1,2,3,4,5,6,7,8", 2, 2, Quantity::Amplitude));
    Result<RawValues> oneItemPerLine
        = LoadFieldData(source("2\n2\n1\n2\n3\n4\n5\n6\n7\n8\n", 2, 2, Quantity::Amplitude));
    ASSERT_TRUE(onePerLine.has_value() && oneLine.has_value() && oneItemPerLine.has_value());
    for (std::size_t i = 1; i <= 2; ++i) {
        for (std::size_t j = 1; j <= 2; ++j) {
            EXPECT_EQ((*oneLine)(i, j), (*onePerLine)(i, j));
            EXPECT_EQ((*oneItemPerLine)(i, j), (*onePerLine)(i, j));
        }
    }
    EXPECT_EQ((*onePerLine)(2, 2), std::sqrt(49.0 + 64.0));
}

TEST_F(LoadFieldDataTest, NoQuantityReadsNothing)
{
    EXPECT_EQ(numbersPerRecord(Quantity::None), 0);
    EXPECT_EQ(numbersPerRecord(Quantity::RealValue), 1);
    EXPECT_EQ(numbersPerRecord(Quantity::ImaginaryPart), 2);
    // Padded so the file is long enough for a grid of four points.
    Result<RawValues> loaded = LoadFieldData(source("2 2 x        ", 2, 2, Quantity::None));
    ASSERT_TRUE(loaded.has_value()) << failureOf(loaded);
    EXPECT_EQ((*loaded)(2, 2), 0.0);
}

TEST_F(LoadFieldDataTest, FilesThatEndEarlyOrHoldBadItemsAreRefused)
{
    // Items are counted from the start of the file, header included. In "2 3\n1 2 3\n4 5 x" the
    // "x" is item 8. The record counts are Data X × Data Y printed in full: 4294967296² is 2^64.
    const struct {
        const char* content;
        double dataX;
        double dataY;
        std::string message;
    } cases[] = {
        // short enough to be refused by its size, before any allocation
        {"2 3 1 2 3", 2, 3, "ends after 3 of 6 records"},
        {"100000000 1 1 2", 1e8, 1e8, "ends after 2 of 10000000000000000 records"},
        // a count beyond 64 bits, in all its digits
        {"3 2 1 2", 1e20, 61, "ends after 2 of 6100000000000000000000 records"},
        {"3 2 1 2", 4294967296.0, 4294967296.0, "ends after 2 of 18446744073709551616 records"},
        // long enough by size, yet one record short
        {"2 3 1 2 3 4 5                 ", 2, 3, "ends after 5 of 6 records"},
        {"2 3\n1 2 3\n4 5 x", 2, 3, ": item 8 (\"x\") on line 3 is not a number"},
        {"2 3\n1 2 3\n4,,5 6               ", 2, 3,
            ": item 7 on line 3 is empty (two commas with no number between them)"},
        {"2", 1, 1, " ends before its two header items"},
    };
    for (const auto& c : cases) {
        Result<RawValues> loaded = LoadFieldData(source(c.content, c.dataX, c.dataY));
        EXPECT_FALSE(loaded.has_value()) << c.content;
        // The message follows the path, with a space between them unless it already starts with
        // ':' or ' '. So "ends after 3 of 6 records" becomes "<folder>/run1.dat ends after 3 of 6
        // records".
        EXPECT_EQ(failureOf(loaded),
            folder.file("run1.dat") + (c.message[0] == ':' || c.message[0] == ' ' ? "" : " ") + c.message)
            << c.content;
    }
}

} // namespace
} // namespace kvx
