// Find File Name and Make: the dialog, the output and parameter file names,
// the grid size from the data file's header, and what each failure leaves.
#include "commands/FileNaming.h"
#include "commands/FormCommands.h"
#include "form/FormModel.h"
#include "model/StatusReporter.h"
#include "support/ArrayFiles.h"
#include "support/ScriptedFileChooser.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kvx {
namespace {

using testing::ScriptedFileChooser;
using testing::TempFolder;

// The six fields the two commands touch, and BaseName.
struct NamingState {
    // Texts are held in the order of kNamingFields, so index 0 is Input File Name.
    std::array<std::string, 6> texts;
    std::string baseName;
    bool operator==(const NamingState&) const = default;
};

constexpr std::array kNamingFields{TextField::InputFileName, TextField::OutputFileName,
    TextField::ParameterFileName, TextField::SubName, TextField::DataX, TextField::DataY};

// Starts from startUp, then sets old output and parameter names and a 7 × 8 grid size. The tests
// can then see which of these the commands change.
class FileNamingTest : public ::testing::Test {
protected:
    FileNamingTest()
    {
        startUp(form);
        form.setText(TextField::OutputFileName, "/old/out");
        form.setText(TextField::ParameterFileName, "/old/out.kvx");
        form.setText(TextField::DataY, "8");
        form.setText(TextField::DataX, "7");
    }

    // A snapshot of the six field texts plus BaseName, which lives in the parameters and not in a
    // field.
    NamingState state() const
    {
        NamingState s;
        for (std::size_t i = 0; i < kNamingFields.size(); ++i) {
            s.texts[i] = form.text(kNamingFields[i]);
        }
        s.baseName = form.parameters().BaseName;
        return s;
    }

    // Queues the path as the chooser's next answer, then runs FindDataFile, which consumes it.
    FileCommandOutcome find(const std::string& path, ExtensionLetters letters = ExtensionLetters::Keep)
    {
        chooser.answer(path);
        return FindDataFile(form, chooser, letters);
    }

    SilentStatus status;
    FormModel form{status};
    ScriptedFileChooser chooser;
    TempFolder folder;
};

TEST(FileFilterTest, SplitsDescriptionsAndPatterns)
{
    // The filter alternates description and pattern list, separated by bars. Each pattern list is
    // split on ";". The description's own text, such as "*.h5 *.hdf5", is not parsed. The sixth
    // entry gathers every pattern of the first five except "*.*".
    const std::vector<FileFilterEntry> entries = parseFileFilter(dataFileRequest().filter);
    ASSERT_EQ(entries.size(), 6U);
    EXPECT_EQ(entries[0].description, "File(*.dat)");
    EXPECT_EQ(entries[0].patterns, std::vector<std::string>{"*.dat"});
    EXPECT_EQ(entries[1].description, "All Files (*.*)");
    EXPECT_EQ(entries[1].patterns, std::vector<std::string>{"*.*"});
    EXPECT_EQ(entries[2].description, "Files (*.ex,*.ey,*.ez,*.hx,*.hy,*.hz)");
    EXPECT_EQ(
        entries[2].patterns, (std::vector<std::string>{"*.ex", "*.ey", "*.ez", "*.hx", "*.hy", "*.hz"}));
    EXPECT_EQ(entries[3].description, "HDF5 (*.h5 *.hdf5)");
    EXPECT_EQ(entries[3].patterns, (std::vector<std::string>{"*.h5", "*.hdf5"}));
    EXPECT_EQ(entries[4].description, "NumPy (*.npy)");
    EXPECT_EQ(entries[5].patterns,
        (std::vector<std::string>{
            "*.dat", "*.ex", "*.ey", "*.ez", "*.hx", "*.hy", "*.hz", "*.h5", "*.hdf5", "*.npy"}));

    // Without the closing bar the last pair still counts; a lone description does not.
    const std::vector<FileFilterEntry> open = parseFileFilter("Text|*.txt; *.csv|Lone");
    // "*.txt; *.csv" gives two patterns with the blank after the semicolon trimmed. The trailing
    // "Lone" has no pattern list and is dropped.
    ASSERT_EQ(open.size(), 1U);
    EXPECT_EQ(open[0].patterns, (std::vector<std::string>{"*.txt", "*.csv"}));
    EXPECT_TRUE(parseFileFilter("").empty());
}

TEST_F(FileNamingTest, AsksForADataFileWithEveryKindOfFieldDataPreselected)
{
    // The file is missing, so the command fails after the dialog has already been asked, and its
    // request is still recorded.
    EXPECT_EQ(find("/d/run1.ex").status, FileCommandStatus::Failed); // no such file
    ASSERT_EQ(chooser.requests.size(), 1U);
    EXPECT_EQ(chooser.requests[0].filter,
        "File(*.dat)|*.dat|All Files (*.*)|*.*|Files (*.ex,*.ey,*.ez,*.hx,*.hy,*.hz)|"
        "*.ex;*.ey;*.ez;*.hx;*.hy;*.hz|HDF5 (*.h5 *.hdf5)|*.h5;*.hdf5|NumPy (*.npy)|*.npy|"
        "Field data (*.dat *.ex *.ey *.ez *.hx *.hy *.hz *.h5 *.hdf5 *.npy)|"
        "*.dat;*.ex;*.ey;*.ez;*.hx;*.hy;*.hz;*.h5;*.hdf5;*.npy|");
    // Index 6 counts from one, selecting entries[5], the combined "Field data" entry.
    EXPECT_EQ(chooser.requests[0].filterIndex, 6);
    EXPECT_EQ(chooser.requests[0].title, "Input File Open");
}

struct NamingCase {
    std::string path;
    std::string keep; // output name with the extension's letters kept
    std::string drop; // and dropped
};

TEST_F(FileNamingTest, DerivesTheOutputAndParameterFileNames)
{
    // Keep removes only the chosen dot, and Drop cuts the name at it. The dot used is the last one
    // before the last character, even when it lies in a folder name. For "/d/run1.." that is the
    // first of the two dots. For "run1.電" the last character is several bytes long, yet its dot
    // still counts.
    const std::vector<NamingCase> cases{
        {"/d/run1.ex", "/d/run1ex", "/d/run1"},
        {"/d/run1.dat", "/d/run1dat", "/d/run1"},
        {"/d/a.b.hz", "/d/a.bhz", "/d/a.b"}, // the last dot
        {"/my.dir/run1", "/mydir/run1", "/my"}, // a folder's dot
        {"/d/run1..", "/d/run1.", "/d/run1"}, // the last character is never the dot
        {"/D/Run1.EX", "/D/Run1EX", "/D/Run1"}, // no case change
        {"/d/電界.ex", "/d/電界ex", "/d/電界"},
        {"/d/run1.電", "/d/run1電", "/d/run1"}, // a multi-byte last character
        {"C:\\d\\run1.ex", "C:\\d\\run1ex", "C:\\d\\run1"},
        {"C:\\d\\a.b.hz", "C:\\d\\a.bhz", "C:\\d\\a.b"},
        {"C:\\my.dir\\run1", "C:\\mydir\\run1", "C:\\my"},
    };
    // Every case runs on the same form, so each find overwrites the names the previous one wrote.
    for (const NamingCase& c : cases) {
        for (const auto& [letters, output] :
            {std::pair{ExtensionLetters::Keep, c.keep}, std::pair{ExtensionLetters::Drop, c.drop}}) {
            SCOPED_TRACE(c.path + (letters == ExtensionLetters::Keep ? " keep" : " drop"));
            const FileCommandOutcome outcome = find(c.path, letters);
            EXPECT_EQ(form.text(TextField::InputFileName), c.path);
            EXPECT_EQ(form.text(TextField::OutputFileName), output);
            EXPECT_EQ(form.parameters().BaseName, output);
            EXPECT_EQ(form.text(TextField::ParameterFileName), output + ".kvx");
            // The file does not exist: the grid size stays as it was.
            EXPECT_EQ(outcome.message, "Cannot open data file " + c.path + ": No such file or directory");
            EXPECT_EQ(form.text(TextField::DataX), "7");
            EXPECT_EQ(form.text(TextField::DataY), "8");
        }
    }
}

TEST_F(FileNamingTest, APathWithoutAUsableDotWritesOnlyTheInputFileName)
{
    // Each path has no dot, or only a final one, so only Input File Name takes the path. The
    // output and parameter names, the grid size and BaseName keep their old values.
    for (const std::string path : {"/d/run1", "/d/run1.", "C:\\d\\run1", "/", "x"}) {
        SCOPED_TRACE(path);
        NamingState expected = state();
        expected.texts[0] = path;
        const FileCommandOutcome outcome = find(path);
        EXPECT_EQ(outcome.status, FileCommandStatus::Failed);
        EXPECT_EQ(outcome.message,
            "Cannot make an output file name from " + path + ": it has no \".\" before its last character");
        EXPECT_EQ(state(), expected);
    }
}

TEST_F(FileNamingTest, CancellingChangesNothing)
{
    // BaseName is set directly, so the test can also check that cancelling does not reset it.
    form.parameters().BaseName = "/d/run1ex";
    form.setText(TextField::InputFileName, "/d/run1.ex");
    form.setText(TextField::SubName, "_a");
    const NamingState before = state();
    // Two answers are queued: nullopt, for a dialog that was cancelled, and an empty path. Both
    // count as a cancellation with no message.
    chooser.answer(std::nullopt);
    chooser.answer(""); // a dialog that closes without a path
    for (int i = 0; i < 2; ++i) {
        const FileCommandOutcome outcome = FindDataFile(form, chooser, ExtensionLetters::Keep);
        EXPECT_EQ(outcome.status, FileCommandStatus::Cancelled);
        EXPECT_EQ(outcome.message, "");
        EXPECT_EQ(state(), before);
    }
}

struct HeaderCase {
    std::string content;
    std::string dataX; // expected field texts afterwards
    std::string dataY;
    std::string message; // after the path and ": ", or the whole message when it starts with the path
};

TEST_F(FileNamingTest, ShowsTheGridSizeOrKeepsWhatTheFailureLeaves)
{
    // Header numbers reach the fields with a leading blank where a minus sign would go, so 41
    // becomes " 41" and -3 stays "-3". "5e0" is shown as " 5". When the second item is unreadable
    // rather than missing, Data X has already been written, as in the last case.
    const std::vector<HeaderCase> cases{
        {"41 31\r\n1.0\r\n", " 41", " 31", ""},
        {"-3,5e0\n", "-3", " 5", ""},
        {"41\n", "7", "8", " ends before its two header items"}, // Data X waits for the second item
        {"", "7", "8", " ends before its two header items"},
        {"abc 31\n", "7", "8", ": item 1 (\"abc\") on line 1 is not a number"},
        {"41\nabc\n", " 41", "8", ": item 2 (\"abc\") on line 2 is not a number"},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.content);
        // Reset the grid size for each case, since the cases before may have written it.
        form.setText(TextField::DataY, "8");
        form.setText(TextField::DataX, "7");
        const std::string path = folder.write("Run1.ex", c.content);
        const FileCommandOutcome outcome = find(path);
        EXPECT_EQ(outcome.status, c.message.empty() ? FileCommandStatus::Done : FileCommandStatus::Failed);
        // The expected message is the path followed by the case's tail. The "ends before" tails
        // begin with a blank rather than ": ".
        EXPECT_EQ(outcome.message, c.message.empty() ? "" : path + c.message);
        EXPECT_EQ(form.text(TextField::InputFileName), path);
        // The file names are made before the header is read, so they are written even when the
        // header fails.
        EXPECT_EQ(form.text(TextField::OutputFileName), folder.file("Run1ex"));
        EXPECT_EQ(form.parameters().BaseName, folder.file("Run1ex"));
        EXPECT_EQ(form.text(TextField::ParameterFileName), folder.file("Run1ex.kvx"));
        EXPECT_EQ(form.text(TextField::DataX), c.dataX);
        EXPECT_EQ(form.text(TextField::DataY), c.dataY);
    }
}

TEST_F(FileNamingTest, DataXRuleRunsWhenFindWritesIt)
{
    // After the header "41 31", the Data X parameter follows its field. The Data Y parameter keeps
    // the 8 the fixture set.
    EXPECT_EQ(find(folder.write("run1.dat", "41 31\n")).status, FileCommandStatus::Done);
    EXPECT_EQ(form.parameters().DataX, 41.0);
    // Data Y is written after Data X and has no rule of its own.
    EXPECT_EQ(form.parameters().DataY, 8.0);
}

struct MakeCase {
    std::string dataFile; // chosen by Find first; empty for none
    std::string subName;
    std::string parameterFile;
    std::string output;
};

TEST_F(FileNamingTest, MakeLowerCasesOnlyTheLastComponentOfStemAndSubName)
{
    // Make joins the stem from the last Find with the sub-name and lower-cases A to Z in only the
    // final path component. With "/Sub" the stem becomes a folder, so "Run1EX" keeps its case and
    // only "sub" is lowered. Without a Find the stem is empty, so an empty sub-name gives "" and
    // ".kvx".
    const std::vector<MakeCase> cases{
        {"", "Test", "test.kvx", "test"},
        {"", "", ".kvx", ""},
        {"/Data/Run1.EX", "_A", "/Data/run1ex_a.kvx", "/Data/run1ex_a"},
        {"/Data/Run1.EX", "", "/Data/run1ex.kvx", "/Data/run1ex"},
        {"/Data/Run1.EX", "/Sub", "/Data/Run1EX/sub.kvx", "/Data/Run1EX/sub"},
        {"/Data/Run1.EX", "_ÄＢ", "/Data/run1ex_ÄＢ.kvx", "/Data/run1ex_ÄＢ"}, // A to Z only
        // A backslash is part of a file name here, so the whole name is one component.
        {"C:\\d\\run1.ex", "_A", "c:\\d\\run1ex_a.kvx", "c:\\d\\run1ex_a"},
        {"C:\\d\\run1.ex", "", "c:\\d\\run1ex.kvx", "c:\\d\\run1ex"},
    };
    for (const MakeCase& c : cases) {
        SCOPED_TRACE(c.dataFile + " + " + c.subName);
        // A fresh model per case keeps an earlier case's BaseName from carrying over.
        SilentStatus fresh;
        FormModel model{fresh};
        startUp(model);
        if (!c.dataFile.empty()) {
            chooser.answer(c.dataFile);
            (void)FindDataFile(model, chooser, ExtensionLetters::Keep);
        }
        const std::string baseName = model.parameters().BaseName;
        model.setText(TextField::SubName, c.subName);
        for (int repeat = 0; repeat < 2; ++repeat) { // the sub-name is never appended twice
            MakeFileNames(model);
            EXPECT_EQ(model.text(TextField::ParameterFileName), c.parameterFile);
            EXPECT_EQ(model.text(TextField::OutputFileName), c.output);
        }
        // Make writes the two fields but leaves BaseName as Find set it.
        EXPECT_EQ(model.parameters().BaseName, baseName);
    }
}

TEST_F(FileNamingTest, MakeUsesTheStemOfTheLastFindNotTheOutputFieldText)
{
    (void)find("/d/Run1.ex");
    form.setText(TextField::OutputFileName, "/elsewhere/typed");
    form.setText(TextField::SubName, "_B");
    MakeFileNames(form);
    // Find set BaseName to "/d/Run1ex". The typed output name is ignored, and "_B" is lowered
    // together with the stem.
    EXPECT_EQ(form.text(TextField::OutputFileName), "/d/run1ex_b");
    EXPECT_EQ(form.text(TextField::ParameterFileName), "/d/run1ex_b.kvx");
}

// NumPy files: the grid size comes from the array's shape, and an array of
// more than two axes asks for its slice, which goes into Input File Name.
TEST_F(FileNamingTest, AnArrayFillsTheGridSizeFromItsShapeAndSlice)
{
    // A 3 × 5 float64 array needs no slice, so no array dialog is shown. Data X is the first axis
    // and Data Y the second.
    const std::string flat = folder.file("flat.npy");
    testing::writeBytes(flat, testing::npyBytes("<f8", false, {3, 5}, std::string(15 * 8, '\0')));
    EXPECT_EQ(find(flat).status, FileCommandStatus::Done);
    EXPECT_TRUE(chooser.arrayRequests.empty()); // nothing to choose
    EXPECT_EQ(form.text(TextField::InputFileName), flat);
    EXPECT_EQ(form.text(TextField::DataX), " 3");
    EXPECT_EQ(form.text(TextField::DataY), " 5");
    EXPECT_EQ(form.text(TextField::OutputFileName), folder.file("flatnpy"));

    const std::string cube = folder.file("cube.npy");
    testing::writeBytes(cube, testing::npyBytes("<c16", false, {4, 6, 9}, std::string(4 * 6 * 9 * 16, '\0')));
    // Candidate 0, with one slice entry per axis: nullopt keeps the whole axis as ":", and -1
    // picks the last index, dropping that axis. The kept axes of 4 and 9 become Data X and Data Y.
    chooser.answerArray(ArrayChoice{0, {std::nullopt, -1, std::nullopt}});
    EXPECT_EQ(find(cube).status, FileCommandStatus::Done);
    ASSERT_EQ(chooser.arrayRequests.size(), 1U);
    EXPECT_EQ(chooser.arrayRequests[0].candidates[0].info.shape, (std::vector<std::uint64_t>{4, 6, 9}));
    EXPECT_EQ(chooser.arrayRequests[0].candidates[0].info.typeName, "complex128");
    EXPECT_EQ(form.text(TextField::InputFileName), cube + "[:,-1,:]");
    EXPECT_EQ(form.text(TextField::DataX), " 4");
    EXPECT_EQ(form.text(TextField::DataY), " 9");
    EXPECT_EQ(form.text(TextField::OutputFileName), folder.file("cubenpy"));
    // A region chosen: Data X and Data Y are its size.
    chooser.answerArray(ArrayChoice{0, {SliceEntry::range(1, 3), -1, SliceEntry::range(-7, std::nullopt)}});
    EXPECT_EQ(find(cube).status, FileCommandStatus::Done);
    EXPECT_EQ(form.text(TextField::InputFileName), cube + "[1:3,-1,-7:]");
    EXPECT_EQ(form.text(TextField::DataX), " 2");
    EXPECT_EQ(form.text(TextField::DataY), " 7");

    // A cancelled choice, and one that keeps three axes, change nothing.
    const NamingState before = state();
    chooser.answerArray(std::nullopt);
    EXPECT_EQ(find(cube).status, FileCommandStatus::Cancelled);
    // Keeping all three axes is refused, because a grid needs exactly two.
    chooser.answerArray(ArrayChoice{0, {std::nullopt, std::nullopt, std::nullopt}});
    const FileCommandOutcome refused = find(cube);
    EXPECT_EQ(refused.status, FileCommandStatus::Failed);
    EXPECT_EQ(refused.message, "The slice keeps 3 axes of " + cube + "; a grid needs exactly two (:)");
    EXPECT_EQ(state(), before);

    const std::string strings = folder.file("names.npy");
    // "<U8" holds eight four-byte characters per element, so each takes 32 bytes. The element type
    // is refused and nothing changes.
    testing::writeBytes(strings, testing::npyBytes("<U8", false, {2, 2}, std::string(2 * 2 * 32, 'a')));
    EXPECT_EQ(find(strings).message,
        "Cannot read data file " + strings
            + ": holds elements of type <U8, not integers, float32/64 or complex64/128");
    EXPECT_EQ(state(), before);
}

} // namespace
} // namespace kvx
