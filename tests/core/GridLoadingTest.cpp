// An Overview's request of the field model and the run's data step: every
// refusal names its reason, in the order the checks are made, and a good
// file gives the prepared grid.
#include "overview/GridLoading.h"

#include "commands/FormCommands.h"
#include "form/FormModel.h"
#include "model/StatusReporter.h"
#include "overview/FormRequest.h"
#include "support/Failure.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace kvx {
namespace {

using testing::TempFolder;

// The request of the fields, then its data step.
Result<ValueGrid> loadFromForm(const FormModel& form)
{
    // A refused request returns here, so it never reaches loadGrid, and the refusal tests see the
    // request's own message for every field check.
    RequestOutcome asked = overviewRequest(form, OverviewMode::OverviewDrawOnly);
    if (!asked.has_value()) {
        // The request's error is passed on unchanged under the grid's result type, so its text is
        // exactly what the refusal table compares.
        return failure(asked.error());
    }
    // Only the data part of the request reaches loadGrid; anything else the request carries is not
    // used here.
    return loadGrid(asked->data);
}

// Every test starts from the start-up defaults with a 3 × 2 file: Data X is 3 and Data Y is 2, so
// six records are read.
class GridLoadingTest : public ::testing::Test {
protected:
    GridLoadingTest()
    {
        // startUp runs first, so the three fields set below take the place of its defaults and are
        // not overwritten by them.
        startUp(form);
        // The first two items, 3 and 2, are counted as items but not as records. The refusal table
        // numbers the "x" in 3 2 1 2 3 4 5 x as item 8, yet says a file that stops after 5 holds 5
        // of 6 records.
        form.setText(TextField::InputFileName, folder.write("run1.dat", "3 2\n1 2\n3 4\n5 6\n"));
        form.setText(TextField::DataY, "2");
        form.setText(TextField::DataX, "3");
    }

    TempFolder folder;
    SilentStatus status;
    // status is declared before form, which is built with it, so status exists first and outlives
    // the form.
    FormModel form{status};
};

TEST_F(GridLoadingTest, AGoodFileGivesThePreparedGrid)
{
    Result<ValueGrid> outcome = loadFromForm(form);
    // failureOf turns a refusal into its text, so a failing run shows why no grid came back.
    ASSERT_TRUE(outcome.has_value()) << failureOf(outcome);
    const ValueGrid& g = *outcome;
    // CountX and CountY follow the Data X and Data Y fields set by the fixture, 3 and 2.
    EXPECT_EQ(g.CountX, 3);
    EXPECT_EQ(g.CountY, 2);
    EXPECT_EQ(g.Z(3, 2), 1.0); // normalized by the start-up check box
    // The records 1 to 6 are divided by the largest, 6. The first lands at Z(1, 1) as 1/6 and the
    // last at Z(3, 2) as 6/6 = 1.
    EXPECT_EQ(g.Z(1, 1), 1.0 / 6.0);
    EXPECT_EQ(g.MaxI, 3);
    EXPECT_EQ(g.MaxJ, 2);
    EXPECT_EQ(g.ExtentLowText, "-5");
}

// The request reads the fields afresh and leaves the form alone.
TEST_F(GridLoadingTest, TheRequestRereadsTheFieldsAndLeavesTheFormAlone)
{
    form.setText(TextField::DataY, "2"); // Data Y edits alone run no rule
    form.setText(TextField::StepY, "2.5");
    form.setText(TextField::LowerCutoff, "-30");
    // The parameter set is spoiled by hand after the text edits, so only a request that rereads
    // the text can give the values checked below.
    ParameterSet& p = form.parameters();
    p.DataY = 99;
    p.StepY = 0;
    p.LowerCutoff = 0;
    p.InputFileName.clear();
    p.StepX = 5;
    // The copy is taken after every edit, so any write the request made to the parameters would
    // make the two differ.
    const ParameterSet stale = p;

    const RequestOutcome asked = overviewRequest(form, OverviewMode::OverviewDrawOnly);
    ASSERT_TRUE(asked.has_value()) << failureOf(asked);
    const GridRequest& data = asked->data;
    // The path comes from the file-name text, though the parameter's copy of it was cleared.
    EXPECT_EQ(data.source.path, folder.file("run1.dat"));
    EXPECT_EQ(data.source.dataY, 2.0);
    // Step X was never set as text in this test, so it is the 1 left by start-up and not the 5 set
    // by hand.
    EXPECT_EQ(data.options.stepX, 1);
    EXPECT_EQ(data.options.stepY, 2.5);
    EXPECT_EQ(data.options.lowerCutoff, -30.0);
    EXPECT_TRUE(form.parameters() == stale) << "the request changes nothing";
    // The request alone carries enough to load the grid, even with the parameter set spoiled.
    ASSERT_TRUE(loadGrid(data).has_value());
}

// One refused setting. name becomes the suffix of the test's name, setUp changes the fixture's
// good form, and message is the exact text expected.
struct RefusalCase {
    const char* name;
    std::function<void(FormModel&, const TempFolder&)> setUp;
    std::string message; // "{file}" stands for the data file's path
};

// Deriving from the good-file fixture means each case starts valid, and its setUp breaks only the
// one thing whose refusal is checked.
class GridRefusalTest : public GridLoadingTest, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(GridRefusalTest, SaysWhyAndGivesNoGrid)
{
    const RefusalCase& c = GetParam();
    // setUp runs before the expected text is built, because some cases point the form at another
    // file, whose path must go into the message.
    c.setUp(form, folder);
    std::string expected = c.message;
    // Only the first "{file}" is replaced, and 6 is its length; every message in the table holds
    // at most one.
    if (const auto at = expected.find("{file}"); at != std::string::npos) {
        expected.replace(at, 6, form.text(TextField::InputFileName));
    }
    const Result<ValueGrid> outcome = loadFromForm(form);
    EXPECT_FALSE(outcome.has_value());
    EXPECT_EQ(failureOf(outcome), expected);
}

void setText(FormModel& form, TextField field, const char* text)
{
    form.setText(field, text);
}

// Every case that writes its own file uses the name bad.dat, and the form then points at it, so
// {file} names that path.
void useFile(FormModel& form, const TempFolder& folder, const char* content)
{
    form.setText(TextField::InputFileName, folder.write("bad.dat", content));
}

// Worked cases: an empty Data Y is reported as 0, and Step X 0.4 is also reported as 0, while Step
// Y 0.2 keeps its fraction. Step X 70000 lies beyond 32767. Data X 100000000 times Data Y 2 asks
// for 200000000 records, of which the file has 6. 1e-320 is below the smallest normal double, so
// it is echoed as the nearest value a double holds.
INSTANTIATE_TEST_SUITE_P(Refusals, GridRefusalTest,
    ::testing::Values(RefusalCase{"DataXZero", [](auto& f, auto&) { setText(f, TextField::DataX, "0"); },
                          "Data X must be a whole number of at least 1, not 0"},
        RefusalCase{"DataXNegative", [](auto& f, auto&) { setText(f, TextField::DataX, "-3"); },
            "Data X must be a whole number of at least 1, not -3"},
        RefusalCase{"DataXFraction", [](auto& f, auto&) { setText(f, TextField::DataX, "2.5"); },
            "Data X must be a whole number of at least 1, not 2.5"},
        RefusalCase{"DataYEmpty", [](auto& f, auto&) { setText(f, TextField::DataY, ""); },
            "Data Y must be a whole number of at least 1, not 0"},
        RefusalCase{"StepXZero", [](auto& f, auto&) { setText(f, TextField::StepX, "0.4"); },
            "Step X must be at least 1, not 0"},
        RefusalCase{"StepXBeyond16Bits", [](auto& f, auto&) { setText(f, TextField::StepX, "70000"); },
            "Step X 70000 is outside the range -32768 to 32767"},
        RefusalCase{"StepYBelowOne", [](auto& f, auto&) { setText(f, TextField::StepY, "0.2"); },
            "Step Y must be at least 1, not 0.2"},
        RefusalCase{"ContourZero", [](auto& f, auto&) { setText(f, TextField::Contour, "0"); },
            "Contour Interval must not be 0"},
        RefusalCase{"ContourEmpty", [](auto& f, auto&) { setText(f, TextField::Contour, ""); },
            "Contour Interval must not be 0"},
        RefusalCase{"CutoffZeroWithBoth",
            [](auto& f, auto&) { f.setChecked(CheckBox::DBTransformation, true); },
            "Lower Cutoff must not be 0 with Normalization and DB-Transformation"},
        RefusalCase{"MissingFile",
            [](auto& f, auto& d) { f.setText(TextField::InputFileName, d.file("none.dat")); },
            "Cannot open data file {file}: No such file or directory"},
        RefusalCase{"NonNumberInLastRecord", [](auto& f, auto& d) { useFile(f, d, "3 2\n1 2\n3 4\n5 x\n"); },
            "{file}: item 8 (\"x\") on line 4 is not a number"},
        RefusalCase{"NotFinite", [](auto& f, auto& d) { useFile(f, d, "3 2\n1 2\n3 inf\n5 6\n"); },
            "{file}: item 6 (\"inf\") on line 3 is not a number"},
        RefusalCase{"Truncated", [](auto& f, auto& d) { useFile(f, d, "3 2\n1 2\n3 4\n5"); },
            "{file} ends after 5 of 6 records"},
        RefusalCase{"HugeDataX", [](auto& f, auto&) { setText(f, TextField::DataX, "100000000"); },
            "{file} ends after 6 of 200000000 records"},
        RefusalCase{"NormalizingAZeroGrid", [](auto& f, auto& d) { useFile(f, d, "3 2 0 0 0 0 0 0"); },
            "Normalization needs a largest value other than 0, and the largest value of {file} is 0"},
        RefusalCase{"DecibelOfANegativeGrid",
            [](auto& f, auto& d) {
                // All six values are negative, so the largest is -1. Normalization is turned off
                // first, so the refusal comes from the DB-Transformation check.
                useFile(f, d, "3 2 -1 -2 -3 -4 -5 -6");
                f.setChecked(CheckBox::Normalization, false);
                f.setChecked(CheckBox::DBTransformation, true);
            },
            "DB-Transformation needs a positive largest value, and the largest value of {file} is -1"},
        RefusalCase{"CutoffTooLowForDoubles",
            [](auto& f, auto&) {
                // The good file with DB-Transformation alone and a cutoff of -7000 reads, but its
                // prepared extremes are not finite.
                f.setChecked(CheckBox::Normalization, false);
                f.setChecked(CheckBox::DBTransformation, true);
                setText(f, TextField::LowerCutoff, "-7000");
            },
            "The smallest or largest prepared value is not finite; Lower Cutoff is too extreme"},
        RefusalCase{"IntensityOverflow",
            [](auto& f, auto& d) {
                // Data X 3 and Data Y 1 fit this file. The first value after the header, 1e200, is
                // the one the message places at i 1, j 1.
                useFile(f, d, "3 1 1e200 0 1 0 1 0");
                setText(f, TextField::DataY, "1");
                setText(f, TextField::DataX, "3");
                f.select(OptionButton::Intensity);
            },
            "The prepared value at i 1, j 1 is not finite; the data or Lower Cutoff are too extreme"},
        RefusalCase{"TooManyLevels", [](auto& f, auto&) { setText(f, TextField::Contour, "1e-9"); },
            "Contour Interval 1E-09 gives 1000000000 contour levels; at most 100000 can be traced"},
        RefusalCase{"EndlessLevels", [](auto& f, auto&) { setText(f, TextField::Contour, "1e-320"); },
            "Contour Interval 9.99988867182683E-321 gives an endless number of contour levels"}),
    [](const ::testing::TestParamInfo<RefusalCase>& row) { return std::string(row.param.name); });

} // namespace
} // namespace kvx
