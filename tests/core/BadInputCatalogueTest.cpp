// A catalogue of bad input, one row each, through the commands a user runs:
// the message the row gives, and that no window, label, field or file
// changed beyond what the command may change when it fails.
#include "commands/Commands.h"
#include "commands/FileNaming.h"
#include "commands/FormCommands.h"
#include "commands/ParameterFile.h"
#include "figures/FigureWindowGeometry.h"
#include "form/FormModel.h"
#include "form/StepX.h"
#include "model/StatusReporter.h"
#include "overview/RunOverview.h"
#include "support/BatchToolRun.h"
#include "support/FileSizeLimit.h"
#include "support/Hdf5Files.h"
#include "support/RecordingFigures.h"
#include "support/ScriptedFileChooser.h"
#include "support/TempFolder.h"
#include "text/LeadingNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace kvx {
namespace {

namespace fs = std::filesystem;
using testing::BatchRun;
using testing::FileSizeLimit;
using testing::ScriptedFileChooser;
using testing::TempFolder;

// Everything of the main window a command may touch.
struct FormState {
    std::vector<std::string> texts;
    std::vector<bool> checks;
    std::vector<bool> options;
    ParameterSet parameters;
    bool operator==(const FormState&) const = default;
};

struct SurfaceState {
    std::vector<RecordedLine> lines;
    UserCoordinates coordinates;
    int clearCount = 0;
    bool operator==(const SurfaceState&) const = default;
};

// Every window that exists, with its surfaces and labels, and every Show.
struct WindowsState {
    std::map<FigureWindow, std::vector<SurfaceState>> surfaces;
    std::map<std::string, std::string> labels;
    std::vector<FigureWindow> shown;
    bool operator==(const WindowsState&) const = default;
};

enum class Action { Overview, Open, Save, Find };

// What a row's command may change beyond the status line.
enum class Allowed {
    Nothing,
    Drawing, // the figures were drawn and shown; the files must stay
    Opening, // Open put the file into the fields
    FoundNames, // Find File Name wrote the file names (and Data X) before failing
    Everything, // an accepted input: the row checks what it wanted
};

class Catalogue;

struct Row {
    const char* name;
    Action action;
    std::function<void(Catalogue&)> arrange;
    // "{dir}" stands for the test's folder.
    std::string message;
    Allowed allowed = Allowed::Nothing;
    rlim_t fileSizeLimit = 0; // a disk that fills up after this many bytes
    std::function<void(const Catalogue&)> verify = nullptr;
    // What the row checks of the files, after the window and after the batch tool.
    std::function<void(const Catalogue&)> verifyFiles = nullptr;
};

// A failing row names itself rather than dumping its bytes.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

// A smooth bump with a dip, 9 x 7 real values.
std::string bumpFile()
{
    std::string text = "9 7\r\n";
    for (int i = 1; i <= 9; ++i) {
        for (int j = 1; j <= 7; ++j) {
            const double x = (i - 5) / 8.0;
            const double y = (j - 4) / 6.0;
            text += std::to_string(
                        std::exp(-8 * (x * x + y * y)) - 0.3 * std::exp(-20 * (x - 0.3) * (x - 0.3)))
                + "\r\n";
        }
    }
    return text;
}

// The 33 items of a parameter file for the bump, as Save writes them.
std::vector<std::string> parameterItems(const TempFolder& folder)
{
    return {"1", "0", "0", "0", "0", "0", "\"" + folder.file("run1.dat") + "\"",
        "\"" + folder.file("out") + "\"", "\"" + folder.file("run1.kvx") + "\"", "\"\"", "7", "9", "1", "1",
        "1", "0", "0", "10", "225", "45", "0.1", "\"0\"", "\"\"", "\"\"", "1", "1", "0", "0", "1", "0", "0",
        "1", "1"};
}

std::string parameterLine(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : ",") + item;
    }
    return text + "\r\n";
}

class Catalogue : public ::testing::TestWithParam<Row> {
public:
    // A window after a good run of the bump with "Write": the figures drawn,
    // the labels set, the output files there (with old contents) and a
    // parameter file beside them.
    Catalogue()
    {
        startUp(form);
        form.setText(TextField::InputFileName, folder.write("run1.dat", bumpFile()));
        form.setText(TextField::DataY, "7");
        form.setText(TextField::DataX, "9");
        form.setText(TextField::OutputFileName, folder.file("out"));
        form.setText(TextField::ParameterFileName, folder.file("run1.kvx"));
        form.setChecked(CheckBox::Write, true);
        const OverviewOutcome first
            = OverviewCommand(OverviewMode::OverviewWithOutput, form, windows, nullptr);
        EXPECT_EQ(first.writtenFiles.size(), 4U) << first.message;
        for (const char* extension : {".xyc", ".qvc", ".xya", ".qva"}) {
            folder.write(std::string("out") + extension, std::string("old ") + extension + "\r\n");
        }
        folder.write("run1.kvx", "old parameters\r\n");
    }

    // The text with "{dir}" standing for the test's folder.
    [[nodiscard]] std::string expand(std::string text) const
    {
        for (std::size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at)) {
            text.replace(at, 5, folder.path().string());
        }
        return text;
    }
    void setText(TextField field, const std::string& text) { form.setText(field, expand(text)); }
    // Writes a data file of the folder and makes it the Input File Name.
    void useDataFile(const std::string& name, const std::string& bytes)
    {
        setText(TextField::InputFileName, folder.write(name, bytes));
    }
    // The next dialog of Open or Find File Name answers with this file.
    void choose(const std::string& path)
    {
        chooser.answer(path);
        chosen = path;
    }
    // Writes a parameter file for Open with the items as given.
    void chooseParameterFile(const std::string& bytes) { choose(folder.write("bad.kvx", bytes)); }
    // A bad.kvx for Open with items replaced, each by its number from 1.
    void chooseParameterItems(const std::vector<std::pair<std::size_t, std::string>>& replaced)
    {
        std::vector<std::string> items = parameterItems(folder);
        for (const auto& [number, item] : replaced) {
            items[number - 1] = item;
        }
        chooseParameterFile(parameterLine(items));
    }
    // Makes the folder read-only, which root too is refused by.
    void makeFolderReadOnly()
    {
        fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    }

    [[nodiscard]] FormState formState() const
    {
        FormState s;
        for (TextField field : kAllTextFields) {
            s.texts.push_back(form.text(field));
        }
        for (CheckBox box : kAllCheckBoxes) {
            s.checks.push_back(form.isChecked(box));
        }
        for (OptionButton option : kAllOptionButtons) {
            s.options.push_back(form.isSelected(option));
        }
        s.parameters = form.parameters();
        return s;
    }

    [[nodiscard]] WindowsState windowsState() const
    {
        WindowsState s;
        for (FigureWindow window :
            {FigureWindow::SingleFig, FigureWindow::DoubleFigs, FigureWindow::SixFigs}) {
            if (!windows.exists(window)) {
                continue;
            }
            for (int picture = 1; picture <= pictureCount(window); ++picture) {
                const RecordingSurface* surface = windows.recorded(window, picture);
                s.surfaces[window].push_back(
                    {surface->lines(), surface->coordinates(), surface->clearCount()});
            }
            for (const FigureLabelGeometry& label : figureWindowGeometry(window).labels) {
                s.labels[std::to_string(static_cast<int>(window)) + label.name]
                    = windows.label(window, label.name);
            }
        }
        s.shown = windows.shown();
        return s;
    }

    // Every entry under the folder: folders and links marked, files with
    // their permissions and bytes.
    [[nodiscard]] std::map<std::string, std::string> files() const
    {
        std::map<std::string, std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
            const std::string name = fs::relative(entry.path(), folder.path()).string();
            if (entry.is_symlink()) {
                entries[name] = "(link to " + fs::read_symlink(entry.path()).string() + ")";
            } else if (entry.is_directory()) {
                entries[name] = "(folder)";
            } else {
                entries[name] = "(mode " + std::to_string(static_cast<unsigned>(entry.status().permissions()))
                    + ") " + TempFolder::read(entry.path().string());
            }
        }
        return entries;
    }
    // Makes a file of the folder read-only, which root too is refused by.
    void makeFileReadOnly(const std::string& name)
    {
        fs::permissions(folder.file(name), fs::perms::owner_read | fs::perms::group_read);
    }
    // Moves a file of the folder into a subfolder and leaves a relative link
    // to it in its place.
    void moveBehindALink(const std::string& name)
    {
        fs::create_directories(folder.path() / "kept");
        fs::rename(folder.file(name), folder.path() / "kept" / name);
        fs::create_symlink(fs::path("kept") / name, folder.path() / name);
    }

    std::string perform(const Row& row)
    {
        switch (row.action) {
        case Action::Overview: {
            const OverviewOutcome outcome
                = OverviewCommand(OverviewMode::OverviewWithOutput, form, windows, nullptr);
            return outcome.message;
        }
        case Action::Open:
            return OpenParameterFile(form, chooser).message;
        case Action::Save:
            return SaveParameterFile(form).message;
        case Action::Find:
            return FindDataFile(form, chooser, ExtensionLetters::Keep).message;
        }
        return {};
    }

    TempFolder folder;
    SilentStatus status;
    FormModel form{status};
    RecordingWindows windows;
    ScriptedFileChooser chooser;
    std::string chosen; // the file the last dialog answers with
};

// The parameter set after the loader re-read the fields, as every Overview
// run does before it loads the file.
ParameterSet refreshedByTheLoader(ParameterSet p, const FormModel& form)
{
    const auto number = [&form](TextField field) { return LeadingNumber(form.text(field)); };
    p.DataX = number(TextField::DataX);
    p.DataY = number(TextField::DataY);
    p.InputFileName = form.text(TextField::InputFileName);
    if (const Result<std::int16_t> step = readStepX(form.text(TextField::StepX))) {
        p.StepX = *step;
    }
    p.StepY = number(TextField::StepY);
    p.LowerCutoff = number(TextField::LowerCutoff);
    p.Azimuthal = number(TextField::Azimuthal);
    p.Elevation = number(TextField::Elevation);
    p.HeightFactor = number(TextField::HeightFactor);
    p.Contour = number(TextField::Contour);
    return p;
}

// The parts of the form a failed Find File Name keeps: the three names, the
// stem, and the header items it got to.
void takeFoundNames(FormState& expected, const FormState& after)
{
    for (TextField field : {TextField::InputFileName, TextField::OutputFileName, TextField::ParameterFileName,
             TextField::DataX}) {
        expected.texts[indexOf(field)] = after.texts[indexOf(field)];
    }
    expected.parameters.BaseName = after.parameters.BaseName;
    expected.parameters.DataX = after.parameters.DataX;
    expected.parameters.DataY = after.parameters.DataY;
}

TEST_P(Catalogue, SaysWhyAndChangesNothingElse)
{
    const Row& row = GetParam();
    row.arrange(*this);
    if (IsSkipped()) {
        return;
    }
    const FormState formBefore = formState();
    const WindowsState windowsBefore = windowsState();
    const std::map<std::string, std::string> filesBefore = files();

    std::string message;
    if (row.fileSizeLimit != 0) {
        const FileSizeLimit limit(row.fileSizeLimit);
        message = perform(row);
    } else {
        message = perform(row);
    }
    fs::permissions(folder.path(), fs::perms::owner_all);

    EXPECT_EQ(message, expand(row.message));
    if (row.verify) {
        row.verify(*this);
    }
    if (row.verifyFiles) {
        row.verifyFiles(*this);
    }
    if (row.allowed == Allowed::Everything) {
        return;
    }
    EXPECT_EQ(files(), filesBefore) << "no file is written, replaced or left behind";
    if (row.allowed == Allowed::Drawing) {
        EXPECT_EQ(windows.shown().size(), windowsBefore.shown.size() + 1) << "the figures still show";
    } else {
        EXPECT_TRUE(windowsState() == windowsBefore) << "no window, surface or label changed";
    }
    if (row.allowed == Allowed::Opening) {
        return;
    }
    FormState formExpected = formBefore;
    const FormState formAfter = formState();
    if (row.allowed == Allowed::FoundNames) {
        takeFoundNames(formExpected, formAfter);
    }
    if (row.action == Action::Overview && formAfter.parameters != formBefore.parameters) {
        formExpected.parameters = refreshedByTheLoader(formBefore.parameters, form);
    }
    EXPECT_EQ(formAfter.texts, formExpected.texts);
    EXPECT_EQ(formAfter.checks, formExpected.checks);
    EXPECT_EQ(formAfter.options, formExpected.options);
    EXPECT_TRUE(formAfter.parameters == formExpected.parameters) << "the parameter set changed";
}

// Arrangements shared by many rows.
std::function<void(Catalogue&)> dataFile(const std::string& bytes)
{
    return [bytes](Catalogue& c) { c.useDataFile("bad.dat", bytes); };
}

// An HDF5 file of real float64 datasets made for the row, named in Input
// File Name with `selector` after it; `damage` may then spoil its bytes.
std::function<void(Catalogue&)> hdf5File(std::vector<testing::Hdf5DatasetSpec> datasets,
    const std::string& selector, std::function<void(std::string&)> damage = nullptr)
{
    return [datasets, selector, damage](Catalogue& c) {
        const std::string made = c.folder.file("made.h5");
        ASSERT_TRUE(testing::writeHdf5File(made, datasets));
        std::string bytes = TempFolder::read(made);
        fs::remove(made);
        if (damage) {
            damage(bytes);
        }
        c.useDataFile("run.h5", bytes);
        c.setText(TextField::InputFileName, "{dir}/run.h5" + selector);
    };
}

// A real dataset of `shape` with values that vary.
testing::Hdf5DatasetSpec realDataset(const std::string& name, std::vector<hsize_t> shape)
{
    hsize_t count = 1;
    for (const hsize_t length : shape) {
        count *= length;
    }
    std::vector<double> values(count);
    for (hsize_t k = 0; k < count; ++k) {
        values[k] = std::sin(static_cast<double>(k));
    }
    return {name, std::move(shape), std::move(values), {}};
}

std::function<void(Catalogue&)> field(TextField field, const std::string& text)
{
    return [field, text](Catalogue& c) { c.setText(field, text); };
}

std::function<void(Catalogue&)> parameterItem(std::size_t number, const std::string& item)
{
    return [number, item](Catalogue& c) { c.chooseParameterItems({{number, item}}); };
}

std::function<void(Catalogue&)> readOnlyFolder(std::function<void(Catalogue&)> then = nullptr)
{
    return [then](Catalogue& c) {
        c.makeFolderReadOnly();
        if (then) {
            then(c);
        }
    };
}

// A read-only file of the folder, directly or behind a link.
std::function<void(Catalogue&)> readOnlyFile(const std::string& name, bool behindALink = false)
{
    return [name, behindALink](Catalogue& c) {
        if (behindALink) {
            c.moveBehindALink(name);
        }
        c.makeFileReadOnly(behindALink ? "kept/" + name : name);
    };
}

unsigned modeOf(const Catalogue& c, const std::string& name)
{
    return static_cast<unsigned>(fs::status(c.folder.file(name)).permissions());
}

// The written files of a good run: the links stay links, the file each
// ends at holds the new bytes, every file keeps its permissions.
void expectLinkedAndProtectedKept(const Catalogue& c)
{
    EXPECT_TRUE(fs::is_symlink(c.folder.file("out.xyc")));
    EXPECT_EQ(fs::read_symlink(c.folder.file("out.xyc")), fs::path("kept/out.xyc"));
    EXPECT_EQ(TempFolder::read(c.folder.file("kept/out.xyc")).substr(0, 5), "xmin=");
    EXPECT_EQ(modeOf(c, "kept/out.xyc"), 0640U);
    EXPECT_EQ(modeOf(c, "out.qvc"), 0600U);
    EXPECT_NE(TempFolder::read(c.folder.file("out.qvc")), "old .qvc\r\n");
    EXPECT_EQ(modeOf(c, "out.xya"), 0664U);
}

const char* const kGoodRunMessage
    = "Wrote 4 files: {dir}/out.xyc, {dir}/out.qvc, {dir}/out.xya, {dir}/out.qva";

const char* const kNoOutputFolder = "Cannot write {dir}/missing/out.xyc: No such file or directory";

const Row kRows[] = {
    // The data file.
    {"EmptyDataFile", Action::Overview, dataFile(""), "{dir}/bad.dat ends before its two header items"},
    {"TruncatedHeader", Action::Overview, dataFile("9"), "{dir}/bad.dat ends before its two header items"},
    {"TruncatedRecords", Action::Overview, dataFile("9 7\r\n1\r\n2\r\n3"),
        "{dir}/bad.dat ends after 3 of 63 records"},
    {"TruncatedInsideTheLastRecord", Action::Overview,
        [](Catalogue& c) {
            c.setText(TextField::DataY, "2");
            c.setText(TextField::DataX, "2");
            c.form.select(OptionButton::Amplitude);
            c.useDataFile("bad.dat", "2 2\n1,0\n2,0\n3,0\n4");
        },
        "{dir}/bad.dat ends after 3 of 4 records"},
    {"NonNumberInTheHeader", Action::Overview, dataFile("9 x\r\n"),
        "{dir}/bad.dat: item 2 (\"x\") on line 1 is not a number"},
    {"NonNumberInARecord", Action::Overview, dataFile("9 7\r\n1\r\n2\r\n1.2.3\r\n" + std::string(200, '1')),
        "{dir}/bad.dat: item 5 (\"1.2.3\") on line 4 is not a number"},
    {"NonNumberInTheLastRecord", Action::Overview,
        [](Catalogue& c) {
            std::string bytes = bumpFile();
            bytes.replace(bytes.rfind("\r\n", bytes.size() - 3) + 2, std::string::npos, "0.5x\r\n");
            c.useDataFile("bad.dat", bytes);
        },
        "{dir}/bad.dat: item 65 (\"0.5x\") on line 64 is not a number"},
    {"TextCropRunsBackwards", Action::Overview,
        [](Catalogue& c) {
            c.setText(TextField::InputFileName, c.folder.write("bad.dat", bumpFile()) + "[5:1, :]");
        },
        "{dir}/bad.dat[5:1, :]: 5:1 runs backwards along axis 0; write the lower end first, as 1:5"},
    {"EmptyItem", Action::Overview, dataFile("9 7\r\n1,,2\r\n" + std::string(200, '1')),
        "{dir}/bad.dat: item 4 on line 2 is empty (two commas with no number between them)"},
    {"NaN", Action::Overview, dataFile("9 7\r\n1\r\nNaN\r\n" + std::string(200, '1')),
        "{dir}/bad.dat: item 4 (\"NaN\") on line 3 is not a number"},
    {"Inf", Action::Overview, dataFile("9 7\r\n-Inf\r\n" + std::string(200, '1')),
        "{dir}/bad.dat: item 3 (\"-Inf\") on line 2 is not a number"},
    {"BeyondTheDoubleRange", Action::Overview, dataFile("9 7\r\n1e999\r\n" + std::string(200, '1')),
        "{dir}/bad.dat: item 3 (\"1e999\") on line 2 is beyond the range of a double"},

    // HDF5 files: the dataset, its slice, its kind and size, and damage.
    {"Hdf5SeveralDatasetsNoneNamed", Action::Overview,
        hdf5File({realDataset("ez", {9, 7}), realDataset("hx", {9, 7})}, ""),
        "{dir}/run.h5 holds several datasets (ez, hx); name one, as {dir}/run.h5:ez"},
    {"Hdf5NoSuchDataset", Action::Overview,
        hdf5File({realDataset("ez", {9, 7}), realDataset("hx", {9, 7})}, ":hz"),
        "{dir}/run.h5 has no dataset hz; it holds ez, hx"},
    {"Hdf5SliceKeepsOneAxis", Action::Overview, hdf5File({realDataset("ez", {9, 7, 2})}, ":ez[:,0,0]"),
        "The slice keeps 1 axis of {dir}/run.h5:ez; a grid needs exactly two (:)"},
    {"Hdf5IndexOutOfRange", Action::Overview, hdf5File({realDataset("ez", {9, 7, 2})}, ":ez[:,:,-3]"),
        "Index -3 is out of range for axis 2 of {dir}/run.h5:ez, which has 2 entries"},
    {"Hdf5CropBeyondItsAxis", Action::Overview, hdf5File({realDataset("ez", {9, 7, 2})}, ":ez[2:11, :, 1]"),
        "{dir}/run.h5:ez[2:11, :, 1]: 2:11 lies beyond axis 0, which has 9 points"},
    {"Hdf5CropWithAStep", Action::Overview, hdf5File({realDataset("ez", {9, 7, 2})}, ":ez[:, 0:7:2, 1]"),
        "{dir}/run.h5:ez[:, 0:7:2, 1]: 0:7:2 on axis 1 takes a step; a crop keeps every point, as 0:7"},
    {"Hdf5ComplexViewOfRealData", Action::Overview,
        [](Catalogue& c) {
            hdf5File({realDataset("ez", {9, 7})}, ":ez")(c);
            c.form.select(OptionButton::Amplitude);
        },
        "{dir}/run.h5:ez holds real values; choose Real value"},
    {"Hdf5OtherGridSize", Action::Overview, hdf5File({realDataset("ez", {8, 7, 3})}, ":ez[:,:,1]"),
        "Data X × Data Y is 9 × 7, but {dir}/run.h5:ez[:,:,1] is 8 × 7"},
    {"Hdf5Truncated", Action::Overview,
        hdf5File(
            {realDataset("ez", {9, 7})}, ":ez", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }),
        "Cannot read {dir}/run.h5: the file is cut short: it has 1276 of its 2552 bytes"},
    {"Hdf5DamagedHeader", Action::Overview,
        hdf5File({realDataset("ez", {9, 7})}, ":ez",
            [](std::string& bytes) {
                for (std::size_t k = 8; k < 96 && k < bytes.size(); ++k) {
                    bytes[k] = static_cast<char>(bytes[k] ^ 0x5a);
                }
            }),
        "Cannot read {dir}/run.h5: not a readable HDF5 file (bad superblock version number)"},
    // Its last length patched to 2^62: the size wraps 64 bits, and the
    // library would read every point from one place in the file.
    {"Hdf5ShapeTooLarge", Action::Overview,
        hdf5File({realDataset("ez", {9, 7, 2})}, ":ez[:,:,1]",
            [](std::string& bytes) {
                const std::string dims("\x09\0\0\0\0\0\0\0\x07\0\0\0\0\0\0\0\x02\0\0\0\0\0\0\0", 24);
                const std::size_t at = bytes.find(dims);
                ASSERT_NE(at, std::string::npos);
                bytes[at + 23] = '\x40';
            }),
        "Cannot read {dir}/run.h5:ez: its shape is too large (9 × 7 × 4611686018427387906 values of 8 "
        "bytes)"},
    {"MissingDataFile", Action::Overview, field(TextField::InputFileName, "/nonexistent/run1.dat"),
        "Cannot open data file /nonexistent/run1.dat: No such file or directory"},
    {"DataFileIsAFolder", Action::Overview, field(TextField::InputFileName, "/"),
        "Cannot open data file /: it is not a regular file"},

    // Fortran's D exponent is a number: the run writes its files.
    {"FortranExponentAccepted", Action::Overview,
        [](Catalogue& c) {
            std::string bytes = bumpFile();
            for (std::size_t at = bytes.find('.'); at != std::string::npos; at = bytes.find('.', at + 1)) {
                bytes.insert(bytes.find('\r', at), "D+00");
            }
            c.useDataFile("fortran.dat", bytes);
        },
        kGoodRunMessage, Allowed::Everything, 0,
        [](const Catalogue& c) {
            EXPECT_EQ(c.windows.label(FigureWindow::DoubleFigs, "Label1"), c.folder.file("fortran.dat"));
            EXPECT_EQ(TempFolder::read(c.folder.file("out.xyc")).substr(0, 31),
                "xmin=-7,xmax=7,ymin=-7,ymax=7\r\n");
        }},

    // The fields an Overview run checks.
    {"DataXZero", Action::Overview, field(TextField::DataX, "0"),
        "Data X must be a whole number of at least 1, not 0"},
    {"DataXNegative", Action::Overview, field(TextField::DataX, "-3"),
        "Data X must be a whole number of at least 1, not -3"},
    {"DataXFraction", Action::Overview, field(TextField::DataX, "2.5"),
        "Data X must be a whole number of at least 1, not 2.5"},
    {"DataXHuge", Action::Overview, field(TextField::DataX, "100000000"),
        "{dir}/run1.dat ends after 63 of 700000000 records"},
    {"DataXBeyond64BitsOfPoints", Action::Overview, field(TextField::DataX, "1e20"),
        "{dir}/run1.dat ends after 63 of 700000000000000000000 records"},
    {"StepXZero", Action::Overview, field(TextField::StepX, "0"), "Step X must be at least 1, not 0"},
    {"StepXBeyond16Bits", Action::Overview, field(TextField::StepX, "70000"),
        "Step X 70000 is outside the range -32768 to 32767"},
    {"StepYBelowOne", Action::Overview, field(TextField::StepY, "0.2"), "Step Y must be at least 1, not 0.2"},
    {"ContourIntervalZero", Action::Overview, field(TextField::Contour, "0"),
        "Contour Interval must not be 0"},
    {"ContourIntervalEmpty", Action::Overview, field(TextField::Contour, ""),
        "Contour Interval must not be 0"},
    {"NormalizingAnAllZeroGrid", Action::Overview,
        [](Catalogue& c) {
            c.setText(TextField::LowerCutoff, "0");
            std::string bytes = "9 7\r\n";
            for (int k = 1; k <= 63; ++k) {
                bytes += "0\r\n";
            }
            c.useDataFile("zero.dat", bytes);
        },
        "Normalization needs a largest value other than 0, and the largest value of {dir}/zero.dat is 0"},
    {"DecibelsOfANegativeGrid", Action::Overview,
        [](Catalogue& c) {
            c.setText(TextField::LowerCutoff, "0");
            c.form.setChecked(CheckBox::Normalization, false);
            c.form.setChecked(CheckBox::DBTransformation, true);
            std::string bytes = "9 7\r\n";
            for (int k = 1; k <= 63; ++k) {
                bytes += "-" + std::to_string(k) + "\r\n";
            }
            c.useDataFile("negative.dat", bytes);
        },
        "DB-Transformation needs a positive largest value, and the largest value of {dir}/negative.dat is "
        "-1"},
    {"NormalizationAndDecibelsWithLowerCutoffZero", Action::Overview,
        [](Catalogue& c) {
            c.setText(TextField::LowerCutoff, "0");
            c.form.setChecked(CheckBox::DBTransformation, true);
        },
        "Lower Cutoff must not be 0 with Normalization and DB-Transformation"},

    // The output of an Overview run: the figures show, no file changes.
    {"OutputFolderMissing", Action::Overview, field(TextField::OutputFileName, "{dir}/missing/out"),
        kNoOutputFolder, Allowed::Drawing},
    {"OutputPathIsAFolder", Action::Overview,
        [](Catalogue& c) {
            fs::remove(c.folder.file("out.xyc"));
            fs::create_directory(c.folder.file("out.xyc"));
        },
        "Cannot write {dir}/out.xyc: Is a directory", Allowed::Drawing},
    {"OutputFolderReadOnly", Action::Overview, readOnlyFolder(),
        "Cannot write {dir}/out.xyc: Permission denied", Allowed::Drawing},
    {"DiskFillsUp", Action::Overview, [](Catalogue&) {}, "Cannot write {dir}/out.xyc: File too large",
        Allowed::Drawing, 300},
    // A file the user protected stays as it was; the run stops writing there.
    {"OutputFileReadOnly", Action::Overview, readOnlyFile("out.xyc"),
        "Cannot write {dir}/out.xyc: Permission denied", Allowed::Drawing},
    {"OutputFileBehindALinkReadOnly", Action::Overview, readOnlyFile("out.xyc", true),
        "Cannot write {dir}/out.xyc: Permission denied", Allowed::Drawing},
    // The run checks every file it will write before it replaces any: a
    // later protected file keeps the earlier ones too.
    {"SecondOutputFileReadOnly", Action::Overview, readOnlyFile("out.xya"),
        "Cannot write {dir}/out.xya: Permission denied", Allowed::Drawing},
    {"LastParameterFileReadOnly", Action::Overview, readOnlyFile("out.qva"),
        "Cannot write {dir}/out.qva: Permission denied", Allowed::Drawing},
    // Links stay links, replaced files keep their permissions.
    {"LinksAndPermissionsKeptAccepted", Action::Overview,
        [](Catalogue& c) {
            c.moveBehindALink("out.xyc");
            fs::permissions(c.folder.file("kept/out.xyc"), static_cast<fs::perms>(0640));
            fs::permissions(c.folder.file("out.qvc"), static_cast<fs::perms>(0600));
            fs::permissions(c.folder.file("out.xya"), static_cast<fs::perms>(0664));
        },
        kGoodRunMessage, Allowed::Everything, 0, nullptr, expectLinkedAndProtectedKept},

    // Open of a parameter file.
    {"ParameterFileOf32Items", Action::Open,
        [](Catalogue& c) {
            std::vector<std::string> items = parameterItems(c.folder);
            items.pop_back();
            c.chooseParameterFile(parameterLine(items));
        },
        "{dir}/bad.kvx holds 32 items, not 33"},
    {"TextWhereStepXWantsANumber", Action::Open, parameterItem(14, "\"1\""),
        "{dir}/bad.kvx: item 14 is the text \"1\", not a number"},
    {"LoneQuoteInsideAText", Action::Open, parameterItem(23, "\"a\"b\""),
        "{dir}/bad.kvx: item 23 has more after its closing double quote"},
    {"NeitherShiftJisNorUtf8", Action::Open, parameterItem(24, "\"x\x81\""),
        "{dir}/bad.kvx is neither Shift-JIS nor UTF-8 text"},
    {"UnclosedQuoteInATextItem", Action::Open, parameterItem(23, "\"abc"),
        "{dir}/bad.kvx: item 23 has no closing double quote"},
    {"BareHiddenLineOtherThan0Or1", Action::Open, parameterItem(22, "2"),
        "{dir}/bad.kvx: item 22 (\"2\") is not \"0\" or \"1\""},
    // A script's file: texts without quotes, an empty one, more after item 33.
    {"BareTextItemsAccepted", Action::Open,
        [](Catalogue& c) {
            std::vector<std::string> items = parameterItems(c.folder);
            items[6] = c.folder.file("run1.dat");
            items[21] = "1";
            items[22] = " z ";
            items[23] = "";
            c.chooseParameterFile(parameterLine(items));
        },
        "Opened parameter file {dir}/bad.kvx", Allowed::Opening, 0,
        [](const Catalogue& c) {
            EXPECT_EQ(c.form.text(TextField::InputFileName), c.folder.file("run1.dat"));
            EXPECT_TRUE(c.form.isChecked(CheckBox::HiddenLine));
            EXPECT_EQ(c.form.text(TextField::LegendY), "z");
            EXPECT_EQ(c.form.text(TextField::LegendX), "");
        }},
    {"MoreAfterItem33Accepted", Action::Open,
        [](Catalogue& c) {
            std::string bytes = parameterLine(parameterItems(c.folder));
            bytes.insert(bytes.size() - 2, ",\"newer\",7,");
            c.chooseParameterFile(bytes + "another line\r\n");
        },
        "Opened parameter file {dir}/bad.kvx", Allowed::Opening, 0,
        [](const Catalogue& c) { EXPECT_TRUE(c.form.isChecked(CheckBox::Write)); }},
    {"DoubledQuoteInsideATextAccepted", Action::Open, parameterItem(23, "\"say \"\"hi\"\"\""),
        "Opened parameter file {dir}/bad.kvx", Allowed::Opening, 0,
        [](const Catalogue& c) { EXPECT_EQ(c.form.text(TextField::LegendY), "say \"hi\""); }},
    {"ShiftJisLegendsAccepted", Action::Open,
        [](Catalogue& c) {
            // "電界 (ｶﾞ)" and "ｘ座標" in Shift-JIS, which is not UTF-8.
            c.chooseParameterItems(
                {{23, "\"\x93\x64\x8A\x45 (\xB6\xDE)\""}, {24, "\"\x82\x98\x8D\xC0\x95\x57\""}});
        },
        "Opened parameter file {dir}/bad.kvx", Allowed::Opening, 0,
        [](const Catalogue& c) {
            EXPECT_EQ(c.form.text(TextField::LegendY), "電界 (ｶﾞ)");
            EXPECT_EQ(c.form.text(TextField::LegendX), "ｘ座標");
            EXPECT_EQ(c.form.parameters().PlotLegendX, "x座標");
        }},
    // Save writes the largest double as 1.79769313486232E+308, beyond it.
    {"LargestDoubleAsSaveWritesItAccepted", Action::Open, parameterItem(12, "1.79769313486232E+308"),
        "Opened parameter file {dir}/bad.kvx", Allowed::Opening, 0,
        [](const Catalogue& c) {
            EXPECT_EQ(c.form.parameters().DataX, std::numeric_limits<double>::max());
            EXPECT_EQ(c.form.text(TextField::DataX), " 1.79769313486232E+308");
        }},

    // Save of the parameter file: the old file stays.
    {"SaveIntoAMissingFolder", Action::Save, field(TextField::ParameterFileName, "{dir}/missing/run1.kvx"),
        "Cannot write {dir}/missing/run1.kvx: No such file or directory"},
    {"SaveOverAFolder", Action::Save, field(TextField::ParameterFileName, "{dir}"),
        "Cannot write {dir}: Is a directory"},
    {"SaveIntoAReadOnlyFolder", Action::Save, readOnlyFolder(),
        "Cannot write {dir}/run1.kvx: Permission denied"},
    {"SaveOverAReadOnlyFile", Action::Save, readOnlyFile("run1.kvx"),
        "Cannot write {dir}/run1.kvx: Permission denied"},
    {"SaveThroughALinkAccepted", Action::Save,
        [](Catalogue& c) {
            c.moveBehindALink("run1.kvx");
            fs::permissions(c.folder.file("kept/run1.kvx"), static_cast<fs::perms>(0600));
        },
        "Saved parameter file {dir}/run1.kvx", Allowed::Everything, 0,
        [](const Catalogue& c) {
            EXPECT_TRUE(fs::is_symlink(c.folder.file("run1.kvx")));
            EXPECT_EQ(TempFolder::read(c.folder.file("kept/run1.kvx")).substr(0, 3), "1,0");
            EXPECT_EQ(modeOf(c, "kept/run1.kvx"), 0600U);
        }},
    {"SaveWhenTheDiskFillsUp", Action::Save, [](Catalogue&) {}, "Cannot write {dir}/run1.kvx: File too large",
        Allowed::Nothing, 20},
    {"SaveWithStepXBeyond16Bits", Action::Save, field(TextField::StepX, "70000"),
        "Step X 70000 is outside the range -32768 to 32767"},
    {"SaveWithoutAName", Action::Save, field(TextField::ParameterFileName, ""),
        "Cannot save the parameters: the Parameter File Name is empty"},

    // Find File Name: the names are written, the grid size only when read.
    {"FindWithANonNumberInTheHeader", Action::Find,
        [](Catalogue& c) { c.choose(c.folder.write("next.dat", "12 x\r\n")); },
        "{dir}/next.dat: item 2 (\"x\") on line 1 is not a number", Allowed::FoundNames, 0,
        [](const Catalogue& c) {
            EXPECT_EQ(c.form.text(TextField::DataX), " 12");
            EXPECT_EQ(c.form.text(TextField::DataY), "7");
            EXPECT_EQ(c.form.text(TextField::OutputFileName), c.folder.file("nextdat"));
        }},
    {"FindWithATruncatedHeader", Action::Find,
        [](Catalogue& c) { c.choose(c.folder.write("next.dat", "12")); },
        "{dir}/next.dat ends before its two header items", Allowed::FoundNames, 0,
        [](const Catalogue& c) { EXPECT_EQ(c.form.text(TextField::DataX), "9"); }},
    {"FindAMissingFile", Action::Find, [](Catalogue& c) { c.choose(c.folder.file("none.dat")); },
        "Cannot open data file {dir}/none.dat: No such file or directory", Allowed::FoundNames},
};

std::string rowName(const ::testing::TestParamInfo<Row>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(BadInput, Catalogue, ::testing::ValuesIn(kRows), rowName);

// The same rows through kovane-batch, which scripts run: it opens a
// parameter file and runs the Overview with output, so it takes the Open and
// Overview rows. It must say what the status bar says, on standard error,
// exit with 1 (0 for accepted input), and leave the files as the window
// does.
class BatchCatalogue : public Catalogue {
public:
    // Runs the tool from a folder of its own, which holds the parameter file
    // and what the tool prints, so the row's folder sees only the run.
    BatchRun runBatch(const std::string& parameterFile, const std::vector<std::string>& settings,
        rlim_t fileSizeLimit) const
    {
        std::string arguments;
        for (const std::string& setting : settings) {
            arguments += "--set '" + setting + "' ";
        }
        arguments += "'" + parameterFile + "'";
        const std::string from = runner.path().string();
        if (fileSizeLimit != 0) {
            const FileSizeLimit limit(fileSizeLimit);
            return testing::runBatchTool(arguments, from, runner);
        }
        return testing::runBatchTool(arguments, from, runner);
    }

    TempFolder runner;
};

// "--set NAME=TEXT" for every control whose state differs from before.
std::vector<std::string> settingsFor(const FormState& before, const FormState& after)
{
    std::vector<std::string> settings;
    for (const TextField field : kAllTextFields) {
        const std::size_t k = indexOf(field);
        if (after.texts[k] != before.texts[k]) {
            settings.push_back(std::string(controlName(field)) + "=" + after.texts[k]);
        }
    }
    for (std::size_t k = 0; k < kAllCheckBoxes.size(); ++k) {
        if (after.checks[k] != before.checks[k]) {
            settings.push_back(std::string(controlName(kAllCheckBoxes[k])) + (after.checks[k] ? "=1" : "=0"));
        }
    }
    for (std::size_t k = 0; k < kAllOptionButtons.size(); ++k) {
        if (after.options[k] && !before.options[k]) {
            settings.push_back(std::string(controlName(kAllOptionButtons[k])) + "=1");
        }
    }
    return settings;
}

TEST_P(BatchCatalogue, BatchToolSaysWhyAndExitsWithItsStatus)
{
    const Row& row = GetParam();
    // The fixture's window as a parameter file: the tool starts from it.
    const std::string start = runner.write("start.kvx", parameterLine(parameterItems(folder)));
    const FormState formBefore = formState();
    row.arrange(*this);
    if (IsSkipped()) {
        return;
    }
    const std::string parameterFile = row.action == Action::Open ? chosen : start;
    const std::vector<std::string> settings
        = row.action == Action::Open ? std::vector<std::string>{} : settingsFor(formBefore, formState());
    const std::map<std::string, std::string> filesBefore = files();

    const BatchRun result = runBatch(parameterFile, settings, row.fileSizeLimit);
    fs::permissions(folder.path(), fs::perms::owner_all);

    if (row.verifyFiles) {
        row.verifyFiles(*this);
    }
    if (row.allowed == Allowed::Everything) {
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        return;
    }
    if (row.allowed == Allowed::Opening) {
        // Past the Open, the tool runs the Overview on what it opened, and
        // ends as that run does in the window.
        ASSERT_EQ(perform(row), expand(row.message));
        const OverviewOutcome outcome
            = OverviewCommand(OverviewMode::OverviewWithOutput, form, windows, nullptr);
        EXPECT_EQ(result.status, outcome.ok && !outcome.writeFailed ? 0 : 1) << result.err;
        EXPECT_EQ(result.err, outcome.ok && !outcome.writeFailed ? "" : outcome.message + "\n");
        return;
    }
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, expand(row.message) + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(files(), filesBefore) << "no file is written, replaced or left behind";
}

std::vector<Row> batchRows()
{
    std::vector<Row> rows;
    for (const Row& row : kRows) {
        if (row.action == Action::Overview || row.action == Action::Open) {
            rows.push_back(row);
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(BadInput, BatchCatalogue, ::testing::ValuesIn(batchRows()), rowName);

// The batch tool's image is an output file like the others: a read-only
// one is refused and kept.
TEST(BatchToolImage, ReadOnlyImageFileIsRefusedAndKept)
{
    TempFolder folder;
    TempFolder runner;
    folder.write("run1.dat", bumpFile());
    runner.write("start.kvx", parameterLine(parameterItems(folder)));
    const std::string image = folder.write("picture.png", "old picture");
    fs::permissions(image, fs::perms::owner_read);
    const BatchRun result
        = testing::runBatchTool("--image '" + image + "' start.kvx", runner.path().string(), runner);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Cannot write " + image + ": Permission denied\n");
    EXPECT_EQ(TempFolder::read(image), "old picture");
    EXPECT_EQ(fs::status(image).permissions(), fs::perms::owner_read);
}

} // namespace
} // namespace kvx
