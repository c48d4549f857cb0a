// Loading the chosen quantity from a field data file through the field model.
#include "data/LoadFieldData.h"

#include "TempFolder.h"
#include "app/FormCommands.h"
#include "model/FormModel.h"
#include "model/StatusReporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kvx {
namespace {

using testing::TempFolder;

class LoadFieldDataTest : public ::testing::Test {
protected:
    LoadFieldDataTest() { startUp(form); }

    void useFile(const std::string& content, const char* dataX, const char* dataY)
    {
        form.setText(TextField::InputFileName, folder.write("run1.dat", content));
        form.setText(TextField::DataY, dataY);
        form.setText(TextField::DataX, dataX);
    }

    TempFolder folder;
    SilentStatus status;
    FormModel form{status};
};

TEST_F(LoadFieldDataTest, FillsRecordsInStreamOrderIgnoringTheRest)
{
    // The header says 4 x 3; Data X edited to 2 reads the first 2 x 3 records.
    useFile("4 3\n1 2 3\n4 5 6\n7 8 9\n10 11 12\n", "2", "3");
    LoadOutcome loaded = LoadFieldData(form);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    EXPECT_EQ(loaded.raw.maxI(), 2u);
    EXPECT_EQ(loaded.raw.maxJ(), 3u);
    for (std::size_t i = 1; i <= 2; ++i) {
        for (std::size_t j = 1; j <= 3; ++j) {
            EXPECT_EQ(loaded.raw(i, j), static_cast<double>((i - 1) * 3 + j));
        }
    }
    EXPECT_EQ(loaded.raw(0, 0), 0.0);
}

TEST_F(LoadFieldDataTest, ComplexQuantitiesFromOneFile)
{
    useFile("1 2\n3 4\n1e-8 0.1\n", "1", "2");
    const struct {
        OptionButton option;
        double first;
        double second;
    } cases[] = {
        {OptionButton::RealPart, 3, 1e-8},
        {OptionButton::ImaginaryPart, 4, 0.1},
        {OptionButton::Intensity, 25, 1e-8 * 1e-8 + static_cast<double>(0.1f) * static_cast<double>(0.1f)},
        {OptionButton::Amplitude, 5,
            std::sqrt(1e-8 * 1e-8 + static_cast<double>(0.1f) * static_cast<double>(0.1f))},
    };
    for (const auto& c : cases) {
        form.select(c.option);
        LoadOutcome loaded = LoadFieldData(form);
        ASSERT_TRUE(loaded.ok) << loaded.message;
        EXPECT_EQ(loaded.raw(1, 1), c.first) << controlName(c.option);
        EXPECT_EQ(loaded.raw(1, 2), c.second) << controlName(c.option);
    }
    // The imaginary part is rounded to single precision; the real part is not.
    form.select(OptionButton::Intensity);
    EXPECT_NE(LoadFieldData(form).raw(1, 2), 1e-16 + 0.1 * 0.1);
}

TEST_F(LoadFieldDataTest, RecordsMaySpreadOverLinesInAnyWay)
{
    form.select(OptionButton::Amplitude);
    useFile("2 2\n1 2\n3 4\n5 6\n7 8\n", "2", "2");
    LoadOutcome onePerLine = LoadFieldData(form);
    useFile("2,2,1,2,3,4,5,6,7,8", "2", "2");
    LoadOutcome oneLine = LoadFieldData(form);
    useFile("2\n2\n1\n2\n3\n4\n5\n6\n7\n8\n", "2", "2");
    LoadOutcome oneItemPerLine = LoadFieldData(form);
    ASSERT_TRUE(onePerLine.ok && oneLine.ok && oneItemPerLine.ok);
    for (std::size_t i = 1; i <= 2; ++i) {
        for (std::size_t j = 1; j <= 2; ++j) {
            EXPECT_EQ(oneLine.raw(i, j), onePerLine.raw(i, j));
            EXPECT_EQ(oneItemPerLine.raw(i, j), onePerLine.raw(i, j));
        }
    }
    EXPECT_EQ(onePerLine.raw(2, 2), std::sqrt(49.0 + 64.0));
}

TEST_F(LoadFieldDataTest, NoViewOptionReadsNothing)
{
    useFile("2 2 x", "2", "2");
    form.deselect(OptionButton::RealValue);
    EXPECT_EQ(numbersPerRecord(form), 0);
    // Padded so the file is long enough for a grid of four points.
    form.setText(TextField::InputFileName, folder.write("pad.dat", "2 2          "));
    LoadOutcome loaded = LoadFieldData(form);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    EXPECT_EQ(loaded.raw(2, 2), 0.0);
}

TEST_F(LoadFieldDataTest, RereadsTheFieldsIntoTheParameterSetFirst)
{
    useFile("1 1 7", "1", "1");
    form.setText(TextField::DataY, "1"); // Data Y edits alone run no rule
    form.setText(TextField::StepY, "2.5");
    form.setText(TextField::LowerCutoff, "-30");
    ParameterSet& p = form.parameters();
    p.DataY = 99;
    p.StepY = 0;
    p.LowerCutoff = 0;
    ASSERT_TRUE(LoadFieldData(form).ok);
    EXPECT_EQ(p.DataY, 1.0);
    EXPECT_EQ(p.StepY, 2.5);
    EXPECT_EQ(p.LowerCutoff, -30.0);
    EXPECT_EQ(p.InputFileName, folder.file("run1.dat"));
}

TEST_F(LoadFieldDataTest, FilesThatEndEarlyOrHoldBadItemsAreRefused)
{
    const struct {
        const char* content;
        const char* dataX;
        const char* dataY;
        std::string message;
    } cases[] = {
        // short enough to be refused by its size, before any allocation
        {"2 3 1 2 3", "2", "3", "ends after 3 of 6 records"},
        {"100000000 1 1 2", "100000000", "100000000", "ends after 2 of 10000000000000000 records"},
        // a count beyond 64 bits, in all its digits
        {"3 2 1 2", "1e20", "61", "ends after 2 of 6100000000000000000000 records"},
        {"3 2 1 2", "4294967296", "4294967296", "ends after 2 of 18446744073709551616 records"},
        // long enough by size, yet one record short
        {"2 3 1 2 3 4 5                 ", "2", "3", "ends after 5 of 6 records"},
        {"2 3\n1 2 3\n4 5 x", "2", "3", ": item 8 (\"x\") on line 3 is not a number"},
        {"2 3\n1 2 3\n4,,5 6               ", "2", "3",
            ": item 7 on line 3 is empty (two commas with no number between them)"},
        {"2", "1", "1", " ends before its two header items"},
    };
    for (const auto& c : cases) {
        useFile(c.content, c.dataX, c.dataY);
        LoadOutcome loaded = LoadFieldData(form);
        EXPECT_FALSE(loaded.ok) << c.content;
        EXPECT_EQ(loaded.message,
            folder.file("run1.dat") + (c.message[0] == ':' || c.message[0] == ' ' ? "" : " ") + c.message)
            << c.content;
        EXPECT_TRUE(loaded.raw.empty()) << c.content;
    }
}

} // namespace
} // namespace kvx
