// The parameter file: Save's line of 33 items, Open putting them back, the
// character sets, quotes, and failures that leave everything as it was.
#include "commands/ParameterFile.h"
#include "commands/FileNaming.h"
#include "commands/FormCommands.h"
#include "form/FormModel.h"
#include "model/StatusReporter.h"
#include "support/ScriptedFileChooser.h"
#include "support/TempFolder.h"
#include "text/NarrowForm.h"
#include "text/ShiftJis.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace kvx {
namespace {

using testing::ScriptedFileChooser;
using testing::TempFolder;

// Everything Open may change.
struct FormSnapshot {
    std::array<std::string, kTextFieldCount> texts;
    std::array<bool, kCheckBoxCount> checks{};
    std::array<bool, kOptionButtonCount> options{};
    ParameterSet parameters;
    // The defaulted == compares every member, so one check covers fields, boxes, options and the
    // parameter set.
    bool operator==(const FormSnapshot&) const = default;
};

// The items of Option1 to Option10.
constexpr std::array<std::size_t, 10> kOptionItems{1, 2, 3, 4, 5, 6, 29, 30, 31, 32};

// A file as Save writes it after Find File Name on a 41 by 31 data file.
std::vector<std::string> validItems()
{
    // Items 1 to 6 and 29 to 32 are option flags; 7 to 10 are the quoted input, output and
    // parameter file names and the sub-name; 11 and 12 are Data Y and Data X; 22 is Hidden Line as
    // a quoted "0" or "1"; 23 and 24 are the Y and X legends; 33 is Write.
    return {"1", "0", "0", "0", "0", "0", "\"/d/run1.dat\"", "\"/d/run1dat\"", "\"/d/run1dat.kvx\"", "\"\"",
        "31", "41", "1", "1", "1", "0", "-30", "10", "225", "45", "2", "\"0\"", "\"\"", "\"\"", "1", "1", "0",
        "0", "1", "0", "0", "1", "0"};
}

std::string line(const std::vector<std::string>& items)
{
    // Joins the items with commas and ends the line with CR LF, the line form Save writes.
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : ",") + item;
    }
    return text + "\r\n";
}

std::string withItem(std::size_t number, const std::string& item)
{
    // number counts from 1, as the failure messages do; every other item keeps its valid value.
    std::vector<std::string> items = validItems();
    items[number - 1] = item;
    return line(items);
}

// Each test gets a silent status, a started-up form, a scripted chooser and a fresh folder.
class ParameterFileTest : public ::testing::Test {
protected:
    ParameterFileTest() { startUp(form); }

    // Reads every field, box and option through the form's getters, plus its parameter set.
    FormSnapshot snapshot() const
    {
        FormSnapshot s;
        for (TextField field : kAllTextFields) {
            s.texts[indexOf(field)] = form.text(field);
        }
        for (CheckBox box : kAllCheckBoxes) {
            s.checks[indexOf(box)] = form.isChecked(box);
        }
        for (OptionButton option : kAllOptionButtons) {
            s.options[indexOf(option)] = form.isSelected(option);
        }
        s.parameters = form.parameters();
        return s;
    }

    // Listed in the order of kAllOptionButtons, not the order in which they were selected.
    std::vector<OptionButton> selectedOptions() const
    {
        std::vector<OptionButton> selected;
        for (OptionButton option : kAllOptionButtons) {
            if (form.isSelected(option)) {
                selected.push_back(option);
            }
        }
        return selected;
    }

    FileCommandOutcome open(const std::string& path)
    {
        // Each open queues one answer for the scripted chooser, which the dialog request then
        // receives.
        chooser.answer(path);
        return OpenParameterFile(form, chooser);
    }

    FileCommandOutcome saveAs(const std::string& path)
    {
        // Save writes to whatever the Parameter File Name field holds.
        form.setText(TextField::ParameterFileName, path);
        return SaveParameterFile(form);
    }

    // Save, New, then Open of what Save wrote.
    FileCommandOutcome roundTrip(const std::string& path)
    {
        const FileCommandOutcome saved = saveAs(path);
        EXPECT_EQ(saved.status, FileCommandStatus::Done) << saved.message;
        // New runs between Save and Open, so what the form shows afterwards comes from the file.
        newCommand(form, NewVariant::MenuItem);
        return open(path);
    }

    // Declared before form, which takes it by reference at construction; members are built in
    // declaration order.
    SilentStatus status;
    FormModel form{status};
    ScriptedFileChooser chooser;
    TempFolder folder;
};

TEST_F(ParameterFileTest, SavesTheLineOfTheWindowAfterFindFileName)
{
    // Find File Name on run1.dat derives the output stem run1dat and the parameter file
    // run1dat.kvx beside it, which Save then uses.
    chooser.answer(folder.write("run1.dat", "41 31\n"));
    ASSERT_EQ(FindDataFile(form, chooser, ExtensionLetters::Keep).status, FileCommandStatus::Done);
    form.setText(TextField::LowerCutoff, "-30");
    form.setText(TextField::Contour, "2");

    const FileCommandOutcome outcome = SaveParameterFile(form);

    const std::string path = folder.file("run1dat.kvx");
    EXPECT_EQ(outcome.status, FileCommandStatus::Done);
    EXPECT_EQ(outcome.message, "Saved parameter file " + path);
    EXPECT_EQ(TempFolder::read(path),
        "1,0,0,0,0,0,\"" + folder.file("run1.dat") + "\",\"" + folder.file("run1dat") + "\",\"" + path
            + "\",\"\",31,41,1,1,1,0,-30,10,225,45,2,\"0\",\"\",\"\",1,1,0,0,1,0,0,1,0\r\n");
    // Only the data file and the parameter file remain; no other file is left in the folder.
    EXPECT_EQ(folder.listing(), "run1.dat run1dat.kvx ");
}

TEST_F(ParameterFileTest, SaveThenOpenGivesBackTheWindow)
{
    // Edge texts: "12abc" comes back as 12, an empty Step Y as 0, Step X 2.5 is stored as 2, "-0"
    // comes back as 0, and the 19-digit Real Value X keeps 15 significant digits.
    const std::vector<std::pair<TextField, std::string>> typed{
        {TextField::InputFileName, "/Data/Run1.EX"},
        {TextField::OutputFileName, "/Data/Run1EX"},
        {TextField::SubName, "Sub_A"},
        {TextField::DataY, "31"},
        {TextField::DataX, "12abc"},
        {TextField::StepY, ""},
        {TextField::StepX, "2.5"},
        {TextField::LowerCutoff, "-30.5"},
        {TextField::HeightFactor, "1e-5"},
        {TextField::Elevation, "-0"},
        {TextField::Contour, "0.25"},
        {TextField::LegendY, "Field Ｅｙ (V/m)"},
        {TextField::LegendX, "X Position"},
        {TextField::ReducedRateY, "0.5"},
        {TextField::ReducedRateX, "2"},
        {TextField::RealValueY, "-1.25"},
        {TextField::RealValueX, "1234567890123456789"},
    };
    for (const auto& [field, text] : typed) {
        form.setText(field, text);
    }
    form.setChecked(CheckBox::Normalization, false);
    form.setChecked(CheckBox::DBTransformation, true);
    form.setChecked(CheckBox::HiddenLine, true);
    form.setChecked(CheckBox::Write, true);
    form.select(OptionButton::SixFigures);
    form.select(OptionButton::Contour2D);
    form.select(OptionButton::Intensity);
    // An upper-case extension; the listing at the end shows that Save keeps the name's case.
    const std::string stored = folder.file("Run1EX.KVX");

    ASSERT_EQ(saveAs(stored).status, FileCommandStatus::Done);
    ParameterSet expected = form.parameters();
    // Save lower-cases the sub-name and legends (A to Z only) but keeps the file names as typed.
    EXPECT_EQ(expected.SubName, "sub_a");
    // The full-width letters are outside A to Z and stay as they were.
    EXPECT_EQ(expected.LegendY, "field Ｅｙ (v/m)");
    EXPECT_EQ(expected.InputFileName, "/Data/Run1.EX");
    EXPECT_EQ(expected.StepX, 2);
    EXPECT_EQ(expected.HiddenLine, "1");
    // Save lower-cases the parameter set's copy, not the field text.
    EXPECT_EQ(form.text(TextField::SubName), "Sub_A");

    // Opened from another name, the file restores the name it stores.
    const std::string copy = folder.write("copy.kvx", TempFolder::read(stored));
    newCommand(form, NewVariant::MenuItem);
    const FileCommandOutcome outcome = open(copy);
    EXPECT_EQ(outcome.status, FileCommandStatus::Done);
    EXPECT_EQ(outcome.message, "Opened parameter file " + copy);

    // Numbers come back in sign-slot form, with a blank before any value that is not negative;
    // Azimuthal, never typed, comes back as saved.
    const std::vector<std::pair<TextField, std::string>> restored{
        {TextField::InputFileName, "/Data/Run1.EX"},
        {TextField::OutputFileName, "/Data/Run1EX"},
        {TextField::ParameterFileName, stored},
        {TextField::SubName, "sub_a"},
        {TextField::DataY, " 31"},
        {TextField::DataX, " 12"},
        {TextField::StepY, " 0"},
        {TextField::StepX, " 2"},
        {TextField::LowerCutoff, "-30.5"},
        {TextField::HeightFactor, " 1E-05"},
        {TextField::Azimuthal, " 225"},
        {TextField::Elevation, " 0"},
        {TextField::Contour, " 0.25"},
        {TextField::LegendY, "field Ｅｙ (v/m)"},
        {TextField::LegendX, "x position"},
        {TextField::ReducedRateY, " 0.5"},
        {TextField::ReducedRateX, " 2"},
        {TextField::RealValueY, "-1.25"},
        {TextField::RealValueX, " 1.23456789012346E+18"},
    };
    for (const auto& [field, text] : restored) {
        EXPECT_EQ(form.text(field), text) << controlName(field);
    }
    EXPECT_FALSE(form.isChecked(CheckBox::Normalization));
    EXPECT_TRUE(form.isChecked(CheckBox::DBTransformation));
    EXPECT_TRUE(form.isChecked(CheckBox::HiddenLine));
    EXPECT_TRUE(form.isChecked(CheckBox::Write));
    // Three buttons, one per frame, listed in button order.
    EXPECT_EQ(selectedOptions(),
        (std::vector{OptionButton::SixFigures, OptionButton::Intensity, OptionButton::Contour2D}));

    // The parameter set holds the values read; the legend rules ran on the restored text.
    expected.RealValueX = 1.23456789012346E+18;
    // Open reran the legend rules on the restored text, so the plot legend is its narrow form.
    expected.PlotLegendY = narrowForm("field Ｅｙ (v/m)");
    expected.PlotLegendX = "x position";
    EXPECT_EQ(form.parameters(), expected);
    EXPECT_EQ(folder.listing(), "Run1EX.KVX copy.kvx ");
}

TEST_F(ParameterFileTest, OpenReadsAnyDecimalFormAndLineLayout)
{
    // Items are spread over lines ended by CR LF, LF or a bare CR, with blanks around items,
    // decimals such as .5, 5., +3 and 1E+2, and empty lines at the end.
    const std::string path = folder.write("hand.kvx",
        "  1 , 0,0,0,0,0\r\n"
        "\"/d/in.dat\" , \"/d/out\",\"/d/out.kvx\",\"s\"\n"
        ".5,5.,1e1,+3,1.0,0E0,-2.5e-1,1E+2,225.,45,.1\r"
        "\"1\",\"ly\",\"lx\",1,1,0,0\n"
        "1,0,0,1,1\r\n\r\n  \r\n");
    ASSERT_EQ(open(path).status, FileCommandStatus::Done);
    const std::vector<std::pair<TextField, std::string>> restored{
        {TextField::OutputFileName, "/d/out"},
        {TextField::SubName, "s"},
        {TextField::DataY, " 0.5"},
        {TextField::DataX, " 5"},
        {TextField::StepY, " 10"},
        {TextField::StepX, " 3"},
        {TextField::LowerCutoff, "-0.25"},
        {TextField::HeightFactor, " 100"},
        {TextField::Azimuthal, " 225"},
        {TextField::Contour, " 0.1"},
        {TextField::LegendX, "lx"},
    };
    for (const auto& [field, text] : restored) {
        EXPECT_EQ(form.text(field), text) << controlName(field);
    }
    EXPECT_TRUE(form.isChecked(CheckBox::Normalization));
    EXPECT_TRUE(form.isChecked(CheckBox::HiddenLine));
    EXPECT_TRUE(form.isChecked(CheckBox::Write));
    // The parameter set keeps the exact values read, such as Data Y 0.5, not the field texts.
    EXPECT_EQ(form.parameters().DataY, 0.5);
    EXPECT_EQ(form.parameters().StepX, 3);
    EXPECT_EQ(form.parameters().Normalization, 1);
    EXPECT_EQ(form.parameters().WriteOutput, 1);
}

TEST_F(ParameterFileTest, OpenAppliesTheOptionItemsInButtonOrder)
{
    std::vector<std::string> items = validItems();
    // With all ten option items at 0, no button stays selected and RealValue is 0 too.
    for (std::size_t number : kOptionItems) {
        items[number - 1] = "0";
    }
    ASSERT_EQ(open(folder.write("none.kvx", line(items))).status, FileCommandStatus::Done);
    EXPECT_EQ(selectedOptions(), std::vector<OptionButton>{});
    EXPECT_EQ(form.parameters().RealValue, 0);

    // Several in one frame: the one applied last stays; any number but 0 selects.
    const std::array<std::string, 10> flags{"1", "2", "1", "0", "0", "1", "1", "1", "0", "0"};
    for (std::size_t i = 0; i < flags.size(); ++i) {
        items[kOptionItems[i] - 1] = flags[i];
    }
    ASSERT_EQ(open(folder.write("many.kvx", line(items))).status, FileCommandStatus::Done);
    EXPECT_EQ(selectedOptions(),
        (std::vector{OptionButton::SixFigures, OptionButton::Intensity, OptionButton::Contour2D}));
    const ParameterSet& p = form.parameters();
    EXPECT_EQ((std::array{p.TwoFigures, p.SixFigures, p.Amplitude, p.Intensity, p.View3D, p.Contour2D,
                  p.OneFigure, p.RealValue}),
        (std::array{1, 1, 1, 1, 1, 1, 0, 0}));
}

TEST_F(ParameterFileTest, TextOutsideShiftJisIsSavedAsUtf8WithAByteOrderMark)
{
    form.setText(TextField::LegendX, "Range 0〜10"); // the wave dash has no Shift-JIS bytes of its own
    const std::string path = folder.file("wave.kvx");
    const FileCommandOutcome saved = saveAs(path);
    // Save still succeeds but says why it chose UTF-8.
    EXPECT_EQ(saved.message, "Saved parameter file " + path + " in UTF-8: some text does not fit Shift-JIS");
    const std::string bytes = TempFolder::read(path);
    // The byte-order mark marks the UTF-8 form, and the legend is lower-cased as usual.
    EXPECT_EQ(bytes.substr(0, 3), kUtf8ByteOrderMark);
    EXPECT_NE(bytes.find("\"range 0〜10\""), std::string::npos);

    newCommand(form, NewVariant::MenuItem);
    ASSERT_EQ(open(path).status, FileCommandStatus::Done);
    EXPECT_EQ(form.text(TextField::LegendX), "range 0〜10");
}

TEST_F(ParameterFileTest, ShiftJisTextIsSavedInShiftJisAndComesBack)
{
    form.setText(TextField::LegendY, "電界強度 ｶﾅ");
    form.setText(TextField::LegendX, "距離（ｍｍ）");
    form.setText(TextField::InputFileName, "/データ/run1.ex");
    const std::string path = folder.file("sjis.kvx");
    ASSERT_EQ(saveAs(path).message, "Saved parameter file " + path);
    const std::string bytes = TempFolder::read(path);
    // The legend's Shift-JIS bytes appear quoted, and no byte-order mark appears anywhere.
    EXPECT_NE(bytes.find("\"" + encodeShiftJis("電界強度 ｶﾅ").bytes + "\""), std::string::npos);
    EXPECT_EQ(bytes.find(kUtf8ByteOrderMark), std::string::npos);

    newCommand(form, NewVariant::MenuItem);
    ASSERT_EQ(open(path).status, FileCommandStatus::Done);
    EXPECT_EQ(form.text(TextField::LegendY), "電界強度 ｶﾅ");
    EXPECT_EQ(form.text(TextField::LegendX), "距離（ｍｍ）");
    EXPECT_EQ(form.text(TextField::InputFileName), "/データ/run1.ex");
}

TEST_F(ParameterFileTest, Utf8WithoutAByteOrderMarkIsReadWhenItIsNotShiftJis)
{
    // The wave dash makes the bytes invalid Shift-JIS, so Open falls back to UTF-8 without a mark.
    const std::string bytes = withItem(23, "\"0〜\"");
    ASSERT_FALSE(decodeShiftJis(bytes).has_value());
    ASSERT_EQ(open(folder.write("plain.kvx", bytes)).status, FileCommandStatus::Done);
    EXPECT_EQ(form.text(TextField::LegendY), "0〜");
}

TEST_F(ParameterFileTest, QuotesInsideTextsAreDoubled)
{
    form.setText(TextField::LegendX, "say \"hi\", ok");
    form.setText(TextField::SubName, "a\"\"b,");
    const std::string path = folder.file("quotes.kvx");
    ASSERT_EQ(saveAs(path).status, FileCommandStatus::Done);
    const std::string bytes = TempFolder::read(path);
    // Every quote inside a text is doubled and the whole text is quoted, so a""b, becomes
    // "a""""b,"; the comma inside the quotes does not split the item.
    EXPECT_NE(bytes.find(",\"a\"\"\"\"b,\","), std::string::npos);
    EXPECT_NE(bytes.find(",\"say \"\"hi\"\", ok\","), std::string::npos);

    newCommand(form, NewVariant::MenuItem);
    ASSERT_EQ(open(path).status, FileCommandStatus::Done);
    EXPECT_EQ(form.text(TextField::LegendX), "say \"hi\", ok");
    // Open undoes the doubling, so the two quotes in a""b come back as typed.
    EXPECT_EQ(form.text(TextField::SubName), "a\"\"b,");
}

// A file that Open must refuse, and the message it must give.
struct OpenFailure {
    std::string bytes;
    std::string message; // after the file's path
};

TEST_F(ParameterFileTest, AFileThatCannotBePutBackChangesNothing)
{
    // 32 items, and the same with a trailing comma that makes an empty 33rd item.
    std::vector<std::string> short32 = validItems();
    short32.pop_back();
    std::vector<std::string> short32Commas = short32;
    short32Commas.back() += ",";
    // Each case breaks one rule: the item count, a number's form, the 16-bit range of item 14, the
    // 0-or-1 flags, the quoted "0" or "1" of item 22, quoting, or the text encoding. strtod would
    // accept nan and 0x10, yet both are refused. An item longer than 40 characters is shown by its
    // first 40 and "...".
    const std::vector<OpenFailure> cases{
        {line(short32), " holds 32 items, not 33"},
        {"", " holds 0 items, not 33"},
        {withItem(14, "abc"), ": item 14 (\"abc\") is not a number"},
        {withItem(14, "\"2\""), ": item 14 is the text \"2\", not a number"},
        {withItem(14, "2.5"), ": item 14 (\"2.5\") is not a whole number from -32768 to 32767"},
        {withItem(14, "70000"), ": item 14 (\"70000\") is not a whole number from -32768 to 32767"},
        {withItem(15, "2"), ": item 15 (\"2\") is not 0 or 1"},
        {withItem(16, "0.5"), ": item 16 (\"0.5\") is not 0 or 1"},
        {withItem(33, "-1"), ": item 33 (\"-1\") is not 0 or 1"},
        {withItem(22, "\"2\""), ": item 22 (\"2\") is not \"0\" or \"1\""},
        {withItem(22, "2"), ": item 22 (\"2\") is not \"0\" or \"1\""},
        {withItem(22, ""), ": item 22 (\"\") is not \"0\" or \"1\""},
        {line(short32Commas), ": item 33 (\"\") is not a number"},
        {withItem(33, "\"1"), ": item 33 has no closing double quote"},
        {withItem(2, "x"), ": item 2 (\"x\") is not a number"},
        {withItem(11, "12abc"), ": item 11 (\"12abc\") is not a number"},
        {withItem(28, ""), ": item 28 (\"\") is not a number"},
        {withItem(17, "1e999"), ": item 17 (\"1e999\") is not a number"},
        {withItem(18, "nan"), ": item 18 (\"nan\") is not a number"},
        {withItem(19, "0x10"), ": item 19 (\"0x10\") is not a number"},
        {withItem(24, "\"abc"), ": item 24 has no closing double quote"},
        {withItem(7, "\"a\"b"), ": item 7 has more after its closing double quote"},
        {std::string(kUtf8ByteOrderMark) + withItem(23, "\"\xFF\""),
            " begins with a UTF-8 byte-order mark but is not valid UTF-8"},
        {withItem(23, "\"\x81\""), " is neither Shift-JIS nor UTF-8 text"},
        {withItem(11, std::string(45, '9') + "x"),
            ": item 11 (\"" + std::string(40, '9') + "...\") is not a number"},
    };
    // Values away from start-up, including a BaseName set directly in the parameter set, so that a
    // failed Open that reset anything would show.
    form.setText(TextField::LegendX, "Kept");
    form.setText(TextField::DataX, "77");
    form.setChecked(CheckBox::Write, true);
    form.parameters().BaseName = "/kept/base";
    const FormSnapshot before = snapshot();
    for (const OpenFailure& c : cases) {
        const std::string path = folder.write("bad.kvx", c.bytes);
        SCOPED_TRACE(c.message);
        const FileCommandOutcome outcome = open(path);
        EXPECT_EQ(outcome.status, FileCommandStatus::Failed);
        EXPECT_EQ(outcome.message, path + c.message);
        // Every failure leaves all fields, boxes, options and parameters as they were.
        EXPECT_TRUE(snapshot() == before);
    }
}

// A file that Open must accept, the field texts to check after it, and whether Hidden Line ends up
// checked.
struct HandWrittenFile {
    const char* name;
    std::string bytes;
    std::vector<std::pair<TextField, std::string>> texts; // fields after the Open
    bool hiddenLine = false;
};

// A script or a newer program writes texts without quotes and may carry
// more after item 33; such a file opens as far as its 33 items go.
TEST_F(ParameterFileTest, BareTextsAndWhatFollowsItem33Open)
{
    // A further quoted item, a number and an unclosed quote after item 33, none of which is read.
    std::vector<std::string> more = validItems();
    more.insert(more.end(), {"\"later\"", "7", "\"unclosed"});
    const std::string valid = line(validItems());
    // The valid line without its CR LF.
    const std::string withoutLineEnd = valid.substr(0, valid.size() - 2);
    const std::vector<HandWrittenFile> cases{
        {"bare names", withItem(7, "gaussian.ex"), {{TextField::InputFileName, "gaussian.ex"}}},
        {"blanks around a bare name", withItem(8, "  /d/out put \t"),
            {{TextField::OutputFileName, "/d/out put"}}},
        {"bare legend", withItem(23, "z"), {{TextField::LegendY, "z"}}},
        {"empty between commas", withItem(9, ""), {{TextField::ParameterFileName, ""}}},
        {"bare Hidden Line 1", withItem(22, "1"), {}, true},
        {"bare Hidden Line 0", withItem(22, " 0 "), {}},
        {"bare text with a quote inside", withItem(24, "say \"x\""), {{TextField::LegendX, "say \"x\""}}},
        {"trailing comma", withoutLineEnd + ",\r\n", {{TextField::InputFileName, "/d/run1.dat"}}},
        {"further items and lines", line(more) + "junk\r\n\"\r\n",
            {{TextField::OutputFileName, "/d/run1dat"}}},
        {"a further line", valid + "1,2,3\r\n", {{TextField::ParameterFileName, "/d/run1dat.kvx"}}},
        {"no line end", withoutLineEnd, {{TextField::InputFileName, "/d/run1.dat"}}},
    };
    for (const HandWrittenFile& c : cases) {
        SCOPED_TRACE(c.name);
        newCommand(form, NewVariant::MenuItem);
        const FileCommandOutcome outcome = open(folder.write("hand.kvx", c.bytes));
        ASSERT_EQ(outcome.status, FileCommandStatus::Done) << outcome.message;
        for (const auto& [field, text] : c.texts) {
            EXPECT_EQ(form.text(field), text) << controlName(field);
        }
        // In every case the unchanged items keep their valid values: Data X 41 and Write off.
        EXPECT_EQ(form.text(TextField::DataX), " 41");
        EXPECT_EQ(form.isChecked(CheckBox::HiddenLine), c.hiddenLine);
        // Hidden Line appears both as the box and as the text "1" or "0" in the parameter set.
        EXPECT_EQ(form.parameters().HiddenLine, c.hiddenLine ? "1" : "0");
        EXPECT_FALSE(form.isChecked(CheckBox::Write));
    }
}

TEST_F(ParameterFileTest, AnUnreadableFileOrACancelledDialogChangesNothing)
{
    const FormSnapshot before = snapshot();
    const std::string missing = folder.file("missing.kvx");
    // The system's error text follows the path.
    EXPECT_EQ(open(missing).message, "Cannot open parameter file " + missing + ": No such file or directory");
    std::filesystem::create_directory(folder.file("dir.kvx"));
    EXPECT_EQ(open(folder.file("dir.kvx")).message,
        "Cannot open parameter file " + folder.file("dir.kvx") + ": it is not a regular file");
    const std::string large = folder.file("large.kvx");
    // Enlarged to 17 MiB, which is 17825792 bytes.
    std::filesystem::resize_file(folder.write("large.kvx", line(validItems())), 17 * 1024 * 1024);
    EXPECT_EQ(
        open(large).message, "Cannot open parameter file " + large + ": at 17825792 bytes it is too large");
    // A cancelled dialog returns no path and an empty message.
    chooser.answer(std::nullopt);
    const FileCommandOutcome cancelled = OpenParameterFile(form, chooser);
    EXPECT_EQ(cancelled.status, FileCommandStatus::Cancelled);
    EXPECT_EQ(cancelled.message, "");
    EXPECT_TRUE(snapshot() == before);

    // Three Opens and the cancelled one each asked the chooser once; filterIndex 2 picks the
    // second pair of the filter, Parameter Files.
    ASSERT_EQ(chooser.requests.size(), 4U);
    EXPECT_EQ(chooser.requests[0].filter, "All Files (*.*)|*.*|Parameter Files (*.kvx)|*.kvx|");
    EXPECT_EQ(chooser.requests[0].filterIndex, 2);
    EXPECT_EQ(chooser.requests[0].title, "Parameter File Open");
}

struct SaveRefusal {
    std::string parameterFile; // relative to the folder; empty for an empty field
    std::string stepX;
    std::string message; // with {} for the path
};

TEST_F(ParameterFileTest, ARefusedOrFailedSaveKeepsTheOldFileAndTheParameterSet)
{
    // An empty name, Step X one beyond each end of the 16-bit range, a missing folder, and a path
    // that is a directory.
    const std::vector<SaveRefusal> cases{
        {"", "1", "Cannot save the parameters: the Parameter File Name is empty"},
        {"run1.kvx", "70000", "Step X 70000 is outside the range -32768 to 32767"},
        {"run1.kvx", "-32769", "Step X -32769 is outside the range -32768 to 32767"},
        {"no/run1.kvx", "1", "Cannot write {}: No such file or directory"},
        {".", "1", "Cannot write {}: Is a directory"},
    };
    // An old file that every refused or failed Save must leave as it was.
    const std::string old = folder.write("run1.kvx", "old contents");
    form.setText(TextField::LegendX, "New Legend");
    for (const SaveRefusal& c : cases) {
        SCOPED_TRACE(c.message);
        form.setText(TextField::StepX, c.stepX);
        const ParameterSet before = form.parameters();
        const std::string path = c.parameterFile.empty() ? "" : folder.file(c.parameterFile);
        const FileCommandOutcome outcome = saveAs(path);
        std::string message = c.message;
        // Fills the path into the {} of the messages that name it.
        if (const std::size_t at = message.find("{}"); at != std::string::npos) {
            message.replace(at, 2, path);
        }
        EXPECT_EQ(outcome.status, FileCommandStatus::Failed);
        EXPECT_EQ(outcome.message, message);
        EXPECT_EQ(TempFolder::read(old), "old contents");
        // No new or leftover file appears beside the old one.
        EXPECT_EQ(folder.listing(), "run1.kvx ");
        EXPECT_EQ(form.parameters(), before);
    }
}

TEST_F(ParameterFileTest, SaveReplacesAnOldFileWhole)
{
    // 500 bytes, longer than the line Save writes, so leftover x's would show if Save overwrote
    // the file in place.
    const std::string path = folder.write("run1.kvx", std::string(500, 'x'));
    ASSERT_EQ(saveAs(path).status, FileCommandStatus::Done);
    const std::string bytes = TempFolder::read(path);
    EXPECT_EQ(bytes.find("xxx"), std::string::npos);
    // The file ends with the CR LF of its single line.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(folder.listing(), "run1.kvx ");
}

TEST_F(ParameterFileTest, MakeAfterOpenUsesTheStemOfTheLastFind)
{
    // The first Find sets the stem /d/firstex, which Save stores as the output name.
    chooser.answer("/d/first.ex");
    (void)FindDataFile(form, chooser, ExtensionLetters::Keep);
    const std::string path = folder.file("first.kvx");
    ASSERT_EQ(saveAs(path).status, FileCommandStatus::Done);
    chooser.answer("/d/second.ex");
    (void)FindDataFile(form, chooser, ExtensionLetters::Keep);

    ASSERT_EQ(open(path).status, FileCommandStatus::Done);
    EXPECT_EQ(form.text(TextField::OutputFileName), "/d/firstex");
    // Open restores the output name from the file but keeps BaseName from the last Find.
    EXPECT_EQ(form.parameters().BaseName, "/d/secondex");
    form.setText(TextField::SubName, "_B");
    MakeFileNames(form);
    // Make joins BaseName and the lower-cased sub-name: /d/secondex plus _b.
    EXPECT_EQ(form.text(TextField::OutputFileName), "/d/secondex_b");
}

} // namespace
} // namespace kvx
