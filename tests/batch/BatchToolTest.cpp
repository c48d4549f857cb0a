// kovane-batch end to end: the example of each layout, the files and images
// it writes and prints, and its exit codes.
#include "form/FormFields.h"
#include "support/ArrayFiles.h"
#include "support/BatchToolRun.h"
#include "support/FileSizeLimit.h"
#include "support/Hdf5Files.h"
#include "support/ImageFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using kvx::testing::BatchRun;
using kvx::testing::FileSizeLimit;
using kvx::testing::isOneLineUsageError;
using kvx::testing::pngSize;
using kvx::testing::TempFolder;
namespace fs = std::filesystem;

// The text of a PDF document as pdftotext reads it; nothing when the
// program is not installed.
std::optional<std::string> pdfText(const std::string& pdf)
{
    // `command -v` asks the shell whether pdftotext is on the search path. A nonzero status means
    // it is absent, and the caller then skips the reading of the PDF's labels.
    if (std::system("command -v pdftotext > /dev/null 2>&1") != 0) {
        return std::nullopt;
    }
    // Single quotes keep a path with blanks as one argument. The "-" tells pdftotext to write its
    // text to standard output, which comes back through the pipe, while its error messages are
    // thrown away.
    FILE* pipe = ::popen(("pdftotext '" + pdf + "' - 2> /dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    // Reads the pipe in blocks of up to 4096 bytes until fread returns 0 at the end of the stream;
    // n is declared in the loop header so each pass sees the count of the last read.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        text.append(buffer, n);
    }
    ::pclose(pipe);
    // The exit status from pclose is not looked at: the text is whatever pdftotext printed, which
    // may be empty.
    return text;
}

class BatchToolTest : public ::testing::Test {
protected:
    BatchToolTest()
    {
        // Each example data file and parameter file is copied from the source tree's examples
        // folder, so every test starts from the same files and no run can change the examples
        // themselves.
        for (const char* name : {"dipole.ez", "gaussian.ex", "waveguide.ey", "dipole-1fig.kvx",
                 "gaussian-2fig.kvx", "gaussian-contour.kvx", "waveguide-6fig.kvx"}) {
            fs::copy_file(fs::path(KVX_SOURCE_DIR) / "examples" / name, folder.path() / name);
        }
        // An empty out/ exists before each test; several checks below expect it to still be empty
        // after a refused run.
        fs::create_directory(folder.path() / "out");
    }

    // Runs the tool in the folder with the arguments as one shell text.
    BatchRun run(const std::string& arguments) const
    {
        // The folder is both the working directory and the place the run's own records go, so
        // relative names in the arguments, such as out/picture.png, land inside the temporary
        // folder.
        return kvx::testing::runBatchTool(arguments, folder.path().string(), folder);
    }

    // Every entry under the folder by its relative path, with a file's
    // bytes; what the tool printed is left out.
    std::map<std::string, std::string> snapshot() const { return kvx::testing::folderSnapshot(folder); }

    // A fresh folder for each test, made with the fixture and gone with it.
    TempFolder folder;
};

// For each layout the tool prints the files it wrote, one per line: the plot files the layout
// names, in order, then the image. The waveguide layout prints only the image.
TEST_F(BatchToolTest, EachLayoutWritesAndPrintsItsFiles)
{
    const struct {
        const char* parameters;
        const char* printed;
    } cases[] = {
        {"dipole-1fig.kvx", "out/dipole.xyb\nout/dipole.qvb\nout/picture.png\n"},
        {"gaussian-2fig.kvx",
            "out/gaussian.xyc\nout/gaussian.qvc\nout/gaussian.xya\nout/gaussian.qva\nout/picture.png\n"},
        {"gaussian-contour.kvx", "out/gaussian-re.xy\nout/gaussian-re.qvc\nout/picture.png\n"},
        {"waveguide-6fig.kvx", "out/picture.png\n"},
    };
    for (const auto& c : cases) {
        // Every case writes the same out/picture.png, so the signature check below always reads
        // the image of the case just run.
        const BatchRun result = run(std::string("--image out/picture.png ") + c.parameters);
        EXPECT_EQ(result.status, 0) << c.parameters << ": " << result.err;
        EXPECT_EQ(result.out, c.printed) << c.parameters;
        EXPECT_EQ(result.err, "") << c.parameters;
        const std::string png = TempFolder::read(folder.file("out/picture.png"));
        // The fixed eight-byte PNG signature opens every PNG file.
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << c.parameters;
    }
    // No later case writes dipole.xyb, so the file read here is the one the first case wrote.
    const std::string xyb = TempFolder::read(folder.file("out/dipole.xyb"));
    // The header is the text before the first CRLF; with the dipole layout it gives the x and y
    // bounds, -23 to 23 each.
    EXPECT_EQ(xyb.substr(0, xyb.find("\r\n")), "xmin=-23,xmax=23,ymin=-23,ymax=23");
}

TEST_F(BatchToolTest, SettingsApplyAfterTheFileAndDrawOnlyWritesNoPlotFile)
{
    // The two --set values override what gaussian-2fig.kvx holds, and --draw-only makes the run
    // print and write only the SVG.
    const BatchRun result
        = run("--draw-only --set Option2=1 --set txtHeightFactor=5 --image out/six.svg gaussian-2fig.kvx");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "out/six.svg\n");
    const std::string svg = TempFolder::read(folder.file("out/six.svg"));
    // The title text and a blue stroke must both appear in the SVG, showing the run drew with the
    // settings in force.
    EXPECT_NE(svg.find("<title>Kovane WIn Six Figures</title>"), std::string::npos);
    EXPECT_NE(svg.find("stroke=\"#0000ff\""), std::string::npos);
    // folder.listing shows only the top level, as sorted names each followed by a blank. The plot
    // file under out/ is therefore checked on its own on the next line.
    EXPECT_EQ(folder.listing(),
        "dipole-1fig.kvx dipole.ez gaussian-2fig.kvx gaussian-contour.kvx gaussian.ex out "
        "stderr.txt stdout.txt waveguide-6fig.kvx waveguide.ey ");
    EXPECT_FALSE(fs::exists(folder.file("out/gaussian.xyc")));
}

TEST_F(BatchToolTest, FailuresSayWhyAndExitWithTheirCodes)
{
    // Only three items on the line: the tool must refuse it, with the file's name first.
    folder.write("short.kvx", "1,0,0\r\n");
    // A whole line of 33 items, as many as the later data-file test says a parameter file holds.
    // It names the missing data file none.ex and the output stem out/x.
    folder.write("nodata.kvx",
        "1,0,1,0,0,0,\"none.ex\",\"out/x\",\"p.kvx\",\"\",3,3,1,1,1,0,0,10,225,45,0.1,"
        "\"0\",\"\",\"\",1,1,0,0,1,0,0,0,1\r\n");
    // Status 1 is a failure met while running; status 2 is a usage error. errorStart need only
    // open standard error, because some messages go on after it.
    const struct {
        const char* arguments;
        int status;
        const char* errorStart;
    } cases[] = {
        {"missing.kvx", 1, "Cannot open parameter file missing.kvx"},
        {"short.kvx", 1, "short.kvx"},
        {"nodata.kvx", 1, "Cannot open data file none.ex: No such file or directory"},
        {"--set txtNothing=1 gaussian-2fig.kvx", 2,
            "kovane-batch: --set: the main window has no control named txtNothing"},
        {"--set chkHiddenLine=yes gaussian-2fig.kvx", 2, "kovane-batch: --set chkHiddenLine takes 0 or 1"},
        {"--set txtStepX=70000 gaussian-2fig.kvx", 1, "Step X 70000 is outside the range -32768 to 32767"},
        {"", 2, "kovane-batch: a parameter file is needed"},
        {"--frobnicate gaussian-2fig.kvx", 2, "kovane-batch: unknown option --frobnicate"},
        {"--image-scale 0 --image out/x.png gaussian-2fig.kvx", 2,
            "kovane-batch: --image-scale takes a whole number from 1 to 8, not \"0\""},
        {"--image-scale 9 --image out/x.png gaussian-2fig.kvx", 2,
            "kovane-batch: --image-scale takes a whole number from 1 to 8, not \"9\""},
        {"--image-scale 10 --image out/x.png gaussian-2fig.kvx", 2,
            "kovane-batch: --image-scale takes a whole number from 1 to 8, not \"10\""},
        {"--image-scale x --image out/x.png gaussian-2fig.kvx", 2,
            "kovane-batch: --image-scale takes a whole number from 1 to 8, not \"x\""},
        {"--image out/x.png gaussian-2fig.kvx --image-scale", 2, "kovane-batch: --image-scale needs a value"},
        {"--image out gaussian-2fig.kvx", 1, "Cannot write out: Is a directory"},
        {"--draw-only --explorer-image out/e.png --region 10:400,5:25 gaussian-2fig.kvx", 1,
            "The region i 10:400, j 5:25 is not within the grid's 61 x 61 points"},
        // A line break in a name or an argument is escaped: the refusal stays one line.
        {"'two\nlines.kvx'", 1, "Cannot open parameter file two\\nlines.kvx: No such file or directory\n"},
        {"--image-scale 'x\ny' --image out/x.png gaussian-2fig.kvx", 2,
            "kovane-batch: --image-scale takes a whole number from 1 to 8, not \"x\\ny\"\n"},
    };
    for (const auto& c : cases) {
        const BatchRun result = run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments << ": " << result.err;
        // substr with a count past the end just yields the shorter string, so a short message
        // fails the comparison instead of throwing.
        EXPECT_EQ(result.err.substr(0, std::string(c.errorStart).size()), c.errorStart) << c.arguments;
        if (c.status == 2) {
            // Only usage errors must have the one-line form with the pointer to the help.
            EXPECT_TRUE(isOneLineUsageError(result.err)) << result.err;
        }
    }
    // Neither the nodata run's plot file nor the out/x.png of the refused scale cases may exist.
    EXPECT_FALSE(fs::exists(folder.file("out/x.xyc")));
    EXPECT_FALSE(fs::exists(folder.file("out/x.png")));
    // --help needs no parameter file, exits 0 and prints its usage text on standard output.
    const BatchRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: kovane-batch"), std::string::npos);
}

// A value after "=" is the value after a blank; a usage error is told in one
// line with the way to the help, before anything is written, and a second
// --explorer-image is refused rather than taking the place of the first.
TEST_F(BatchToolTest, OptionsTakeValuesAfterAnEqualsAndUsageErrorsAreOneLine)
{
    // `--name=value` works like `--name value`. --image-scale=2 doubles each side of the window's
    // 632 x 347 pixels, giving 1264 x 694.
    const BatchRun equals = run("--draw-only --image=out/f.png --image-scale=2 gaussian-2fig.kvx");
    EXPECT_EQ(equals.status, 0) << equals.err;
    EXPECT_EQ(equals.out, "out/f.png\n");
    EXPECT_EQ(pngSize(TempFolder::read(folder.file("out/f.png"))), std::make_pair(1264U, 694U));

    // One snapshot serves every case: each refusal must leave every file in the folder as it was.
    const auto before = snapshot();
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--explorer-image out/e.png --explorer-image out/e.svg", "--explorer-image is given twice"},
        {"--explorer-image=out/e.png --size 10x10",
            "--size takes WxH, each from 16 to 8192 pixels, as 1280x640, not \"10x10\""},
        {"--draw-only=yes", "--draw-only takes no value, not \"yes\""},
        {"--frobnicate=3", "unknown option --frobnicate"},
    };
    for (const auto& c : cases) {
        // The parameter file is added after the options, so each case is refused for its option
        // alone.
        const BatchRun result = run(std::string(c.arguments) + " gaussian-2fig.kvx");
        EXPECT_EQ(result.status, 2) << c.arguments;
        // usageError builds the whole expected text from the message, so the comparison is exact,
        // not a prefix.
        EXPECT_EQ(result.err, kvx::testing::usageError(c.message)) << c.arguments;
        EXPECT_EQ(result.out, "") << c.arguments;
        EXPECT_EQ(snapshot(), before) << c.arguments;
    }
}

TEST_F(BatchToolTest, ImagesInEachFormatShowTheFigureAndItsLabels)
{
    // Six images in one run. The plot files are printed first, then each image in the order its
    // --image came.
    const BatchRun result = run("--image out/f.png --image out/f.svg --image out/f.pdf --image out/f.JPG "
                                "--image out/f.bmp --image out/f gaussian-2fig.kvx");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
        "out/gaussian.xyc\nout/gaussian.qvc\nout/gaussian.xya\nout/gaussian.qva\n"
        "out/f.png\nout/f.svg\nout/f.pdf\nout/f.JPG\nout/f.bmp\nout/f\n");
    EXPECT_EQ(result.err, "");

    // The window's own pixels, or N times as many each way; a name without
    // an extension is a PNG image; each other name holds what it says.
    EXPECT_EQ(pngSize(TempFolder::read(folder.file("out/f.png"))), std::make_pair(632U, 347U));
    // The name without an extension gets the same bytes as the .png of the same run.
    EXPECT_EQ(TempFolder::read(folder.file("out/f")), TempFolder::read(folder.file("out/f.png")));
    // JPEG data opens with FF D8 FF. The upper-case .JPG still chooses JPEG.
    EXPECT_EQ(TempFolder::read(folder.file("out/f.JPG")).substr(0, 3), "\xFF\xD8\xFF");
    // A BMP file opens with the letters BM.
    EXPECT_EQ(TempFolder::read(folder.file("out/f.bmp")).substr(0, 2), "BM");
    const BatchRun scaled = run("--draw-only --image-scale 3 --image out/f3.png gaussian-2fig.kvx");
    EXPECT_EQ(scaled.status, 0) << scaled.err;
    // Scale 3 multiplies both sides: 632 x 3 = 1896 and 347 x 3 = 1041.
    EXPECT_EQ(pngSize(TempFolder::read(folder.file("out/f3.png"))), std::make_pair(1896U, 1041U));

    // Runs of connected lines stay whole as polylines; labels are text.
    const std::string svg = TempFolder::read(folder.file("out/f.svg"));
    EXPECT_NE(svg.find("<polyline"), std::string::npos);
    // The pattern needs a blank, slash or ">" after "<line", so longer element names that start
    // the same way do not match. No single line segment may appear.
    EXPECT_FALSE(std::regex_search(svg, std::regex(R"(<line[\s/>])")));
    // The labels must be SVG text elements, not drawn strokes.
    for (const char* label : {">gaussian.ex</text>", ">max i</text>"}) {
        EXPECT_NE(svg.find(label), std::string::npos) << label;
    }

    const std::string pdf = folder.file("out/f.pdf");
    // The PDF signature is checked even when pdftotext is missing.
    EXPECT_EQ(TempFolder::read(pdf).substr(0, 5), "%PDF-");
    const std::optional<std::string> text = pdfText(pdf);
    if (!text) {
        // GTEST_SKIP returns from the test, so without pdftotext the labels in the PDF go
        // unchecked.
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the PDF labels are not read";
    }
    for (const char* label : {"gaussian.ex", "max i"}) {
        EXPECT_NE(text->find(label), std::string::npos) << label << " in:\n" << *text;
    }
}

TEST_F(BatchToolTest, AnImageNameOfNoKnownTypeIsAUsageErrorBeforeTheRun)
{
    // The snapshot is taken before the bad run; the valid out/f.png of the first case must not
    // appear either.
    const auto before = snapshot();
    const struct {
        const char* arguments;
        const char* errorStart;
    } cases[] = {
        {"--image out/f.png --image out/f.xyz gaussian-2fig.kvx",
            "kovane-batch: Cannot save out/f.xyz: unknown image type .xyz; use .png, .svg, .pdf, "},
        {"--draw-only --image out/f.tar.gz gaussian-2fig.kvx",
            "kovane-batch: Cannot save out/f.tar.gz: unknown image type .gz; use .png, .svg, .pdf, "},
    };
    for (const auto& c : cases) {
        const BatchRun result = run(c.arguments);
        // An image type no writer handles is found while the arguments are read, so the exit is 2
        // and not 1.
        EXPECT_EQ(result.status, 2) << c.arguments;
        EXPECT_EQ(result.err.substr(0, std::string(c.errorStart).size()), c.errorStart) << result.err;
        EXPECT_TRUE(isOneLineUsageError(result.err)) << result.err;
        EXPECT_EQ(result.out, "");
        // Not a plot file nor the first image: the run never began.
        EXPECT_EQ(snapshot(), before) << c.arguments;
    }
}

TEST_F(BatchToolTest, AnImageThatCannotBeWrittenLeavesEveryFileAsItWas)
{
    // An old image the failed runs must leave byte for byte.
    folder.write("out/f.png", "the image of an earlier run");
    const struct {
        const char* arguments;
        const char* error;
        bool fullDisk; // files may grow no larger than a few bytes
    } cases[] = {
        {"--image missing/f.png", "Cannot write missing/f.png: No such file or directory\n", false},
        {"--image out", "Cannot write out: Is a directory\n", false},
        {"--image out/f.png/g.png", "Cannot write out/f.png/g.png: Not a directory\n", false},
        {"--image out/f.png", "Cannot write out/f.png: File too large\n", true},
    };
    for (const auto& c : cases) {
        const auto before = snapshot();
        // The lambda is called at once, so result can be const while only one path constructs the
        // limit.
        const BatchRun result = [&] {
            const std::string arguments = std::string("--draw-only ") + c.arguments + " gaussian-2fig.kvx";
            if (!c.fullDisk) {
                return run(arguments);
            }
            // The limit is made inside the lambda, so it covers this one run and is gone before
            // the checks. 256 bytes is far less than an image needs.
            const FileSizeLimit limit(256);
            return run(arguments);
        }();
        EXPECT_EQ(result.status, 1) << c.arguments;
        EXPECT_EQ(result.err, c.error) << c.arguments;
        EXPECT_EQ(result.out, "") << c.arguments;
        // An unchanged snapshot means the old file is whole and no partly written or temporary
        // file was left behind.
        EXPECT_EQ(snapshot(), before) << c.arguments;
    }
    // The old image's bytes are checked directly as well, after all four cases.
    EXPECT_EQ(TempFolder::read(folder.file("out/f.png")), "the image of an earlier run");
}

// --help names every control --set takes with the caption the main window
// shows beside or on it.
TEST_F(BatchToolTest, HelpListsEveryControlWithItsCaption)
{
    const BatchRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    // "  NAME   caption" lines, by name.
    std::map<std::string, std::string> listed;
    // The help is split into lines; only lines of the control list are kept.
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        // gap is the first double blank after the two leading ones. For example, "  txtDataX
        // Data X" gives the name "txtDataX" and, after the blanks are skipped, the caption "Data
        // X".
        const std::size_t gap = line.find("  ", 2);
        // A line must start with exactly two blanks and then a name. At a line of just two blanks
        // line[2] is the string's terminating null, which is no blank, but gap is npos there.
        if (line.starts_with("  ") && line[2] != ' ' && gap != std::string::npos) {
            // find_first_not_of skips the whole run of blanks between name and caption, however
            // wide the name column is.
            listed[line.substr(2, gap - 2)] = line.substr(line.find_first_not_of(' ', gap));
        }
    }
    // Lookups with [] add an empty entry for a name the help left out, so a missing control fails
    // by comparing "" with its caption.
    EXPECT_EQ(listed["txtDataX"], "Data X");
    EXPECT_EQ(listed["txtContour"], "Contour Interval (Lin/db)");
    EXPECT_EQ(listed["Check10"], "Write");
    EXPECT_EQ(listed["Option9"], "1 Figure (Drawing)");
    EXPECT_EQ(listed["Option10"], "Real value (View)");
    // Each text field and each check box must be listed with exactly the caption from the form's
    // tables.
    for (const kvx::TextField field : kvx::kAllTextFields) {
        EXPECT_EQ(listed[std::string(kvx::controlName(field))], kvx::controlCaption(field));
    }
    for (const kvx::CheckBox box : kvx::kAllCheckBoxes) {
        EXPECT_EQ(listed[std::string(kvx::controlName(box))], kvx::controlCaption(box));
    }
    // An option button's listed text need only start with its caption, since text may follow it,
    // as in "1 Figure (Drawing)".
    for (const kvx::OptionButton option : kvx::kAllOptionButtons) {
        EXPECT_TRUE(listed[std::string(kvx::controlName(option))].starts_with(kvx::controlCaption(option)))
            << kvx::controlName(option);
    }
}

// A data file given where the parameter file belongs is named for what it
// is, with the way to run it; any other file that is no parameter file is
// refused as before.
TEST_F(BatchToolTest, ADataFileForTheParameterFileIsNamedForWhatItIs)
{
    // The eight-byte HDF5 signature, with its length given, followed by 600 zero bytes; the
    // signature is all the file holds of HDF5.
    const std::string hdf5Signature("\x89HDF\r\n\x1a\n", 8);
    folder.write("ez.h5", hdf5Signature + std::string(600, '\0'));
    folder.write("my run.h5", hdf5Signature + std::string(600, '\0'));
    // A NumPy file of little-endian doubles, shape 2 x 2, with 32 zero bytes of data: four values
    // of 8 bytes.
    folder.write("ez.npy", kvx::testing::npyBytes("<f8", false, {2, 2}, std::string(32, '\0')));
    // few.dat and notes.txt are text without a data file's signature. Each starts with "3 2", yet
    // they are refused as parameter files with too few items (status 1), not named as data files.
    folder.write("few.dat", "3 2\n1 2 3\n4 5 6\n");
    folder.write("notes.txt", "3 2\nsome notes\n");
    // The shared tail of the data-file messages; the example command repeats the argument as
    // given, quoted when it holds a blank.
    const std::string give
        = ", not a parameter file; give a .kvx parameter file and name the data with --set, "
          "e.g. kovane-batch --set txtInputFileName=";
    // A recognized data file is a usage error (status 2). Anything else falls back to the
    // parameter-file reading and fails there with status 1.
    const struct {
        const char* argument;
        int status;
        std::string error;
    } cases[] = {
        {"ez.h5", 2, "kovane-batch: ez.h5 is an HDF5 data file" + give + "ez.h5 run.kvx\n"},
        {"'my run.h5'", 2, "kovane-batch: my run.h5 is an HDF5 data file" + give + "'my run.h5' run.kvx\n"},
        {"ez.npy", 2, "kovane-batch: ez.npy is a NumPy data file" + give + "ez.npy run.kvx\n"},
        {"dipole.ez", 2,
            "kovane-batch: dipole.ez is a text data file of numbers" + give + "dipole.ez run.kvx\n"},
        // Too few numbers to tell from a parameter file cut short.
        {"few.dat", 1, "few.dat holds 3 items, not 33\n"},
        {"notes.txt", 1, "notes.txt holds 2 items, not 33\n"},
    };
    for (const auto& c : cases) {
        const BatchRun result = run(c.argument);
        EXPECT_EQ(result.status, c.status) << c.argument;
        EXPECT_EQ(result.err, c.error) << c.argument;
        EXPECT_EQ(result.out, "") << c.argument;
    }
}

// The hidden temporary files of a folder.
std::vector<std::string> temporaryFiles(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(".kvx-")) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

// Interrupted while it writes a plot file, the tool removes its temporary
// file, leaves the old file whole and ends as the signal ends a program (a
// shell reports 128 + the signal).
TEST_F(BatchToolTest, ATerminationSignalWhileAPlotFileIsWrittenLeavesNoTemporaryFile)
{
    // 400 x 400 = 160000 values, one per line, give a plot file large enough that its writing can
    // be caught while it is under way.
    constexpr int kSide = 400; // a plot data file of some 20 MB, written for a while
    // The first line holds the grid's two sides, "400 400".
    std::string grid = std::to_string(kSide) + " " + std::to_string(kSide) + "\n";
    for (int i = 0; i < kSide; ++i) {
        for (int j = 0; j < kSide; ++j) {
            // std::to_string writes six decimals, so each line has a fixed, short form.
            grid += std::to_string(std::sin(0.05 * i) * std::cos(0.07 * j)) + "\n";
        }
    }
    folder.write("big.dat", grid);
    // write returns the path of the file it made, which is kept to read the old plot back.
    const std::string old = folder.write("out/big.xyb", "the plot of an earlier run\r\n");
    const fs::path out = folder.path() / "out";

    // The tool is started with fork and exec rather than through run, so the test has its process
    // id to stop and signal.
    const pid_t tool = ::fork();
    ASSERT_GE(tool, 0);
    if (tool == 0) {
        // Both output streams go to /dev/null, so the tool's lines do not mix with the test's. If
        // open fails, dup2 gets -1 and fails, leaving the streams as they were.
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        // The child works in the temporary folder, so big.dat and out/big resolve there. The
        // grid's sides are set to match the 400 x 400 file, and dipole-1fig.kvx writes the .xyb
        // and .qvb plot files.
        if (::chdir(folder.path().c_str()) == 0) {
            const std::string side = std::to_string(kSide);
            ::execl(KVX_BATCH_TOOL, "kovane-batch", "--set", "txtInputFileName=big.dat", "--set",
                ("txtDataX=" + side).c_str(), "--set", ("txtDataY=" + side).c_str(), "--set",
                "txtOutputFileName=out/big", "dipole-1fig.kvx", static_cast<char*>(nullptr));
        }
        ::_exit(127);
    }
    // A test that stops early leaves no tool behind, stopped or running.
    struct Reaper {
        // The process to reap.
        pid_t pid;
        // Set once a waitpid has collected the child's end, so the destructor neither kills nor
        // waits on a process that is gone.
        bool reaped = false;
        // Runs when an ASSERT leaves the test early: SIGKILL even ends a stopped process, and
        // waitpid collects it.
        ~Reaper()
        {
            if (!reaped) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    } reaper{tool};
    // Stopped, the tool cannot finish a file: a temporary file seen then,
    // while the old file is there, is one it is still writing.
    int status = 0;
    bool caught = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Polls once a millisecond for a temporary file. It gives up after 120 seconds, and the
    // assertion after the loop then reports that none appeared.
    while (!caught && std::chrono::steady_clock::now() < giveUp) {
        if (temporaryFiles(out).empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        ::kill(tool, SIGSTOP);
        ASSERT_EQ(::waitpid(tool, &status, WUNTRACED), tool);
        // If the child ended instead of stopping, this waitpid has already collected it, and the
        // destructor must leave it alone.
        reaper.reaped = !WIFSTOPPED(status);
        ASSERT_TRUE(WIFSTOPPED(status)) << "the tool ended before it was caught writing, status " << status;
        // Between the poll and the stop the tool may have finished or removed the file. The catch
        // counts only if a temporary file is still there and the old plot is unchanged; otherwise
        // the tool is let run and the poll goes on.
        caught = !temporaryFiles(out).empty() && TempFolder::read(old) == "the plot of an earlier run\r\n";
        if (!caught) {
            ::kill(tool, SIGCONT);
        }
    }
    ::kill(tool, SIGTERM);
    ::kill(tool, SIGCONT);
    // The final wait collects the child; from here the Reaper must not touch it again.
    ASSERT_EQ(::waitpid(tool, &status, 0), tool);
    reaper.reaped = true;
    ASSERT_TRUE(caught) << "no temporary file appeared";
    // The status must show an end by SIGTERM, not a normal exit, as a shell would report with 128
    // + the signal's number.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    EXPECT_EQ(temporaryFiles(out), std::vector<std::string>{});
    EXPECT_EQ(TempFolder::read(old), "the plot of an earlier run\r\n");
    // The layout's second plot file was never reached, so it must not exist.
    EXPECT_FALSE(fs::exists(out / "big.qvb"));
}

// Runs over frames: each frame writes the plot files of the one-frame run of
// its plane, named with the frame number.
class BatchFramesTest : public BatchToolTest {
protected:
    // A 9 x 7 grid, small enough that each frame's files can be compared whole.
    static constexpr int kX = 9;
    static constexpr int kY = 7;

    // A bump of height 1 at point (i, j), moved along i by `shift`.
    static double bump(int i, int j, double shift)
    {
        // i/8 runs from 0 to 1 over the 9 points and j/6 from 0 to 1 over the 7. The peak
        // therefore sits at i = 8 (0.3 + shift) and j = 3; with shift 0.2, at i = 4 and j = 3, x =
        // y = 0, the value is exactly 1.
        const double x = i / 8.0 - 0.3 - shift;
        const double y = j / 6.0 - 0.5;
        return std::exp(-8 * (x * x + y * y));
    }

    // run.h5 holds ez, kX x kY x 3: planes of largest values 1, 2 and 1.5.
    void writeTimeSeries()
    {
        // Plane k is the bump shifted by 0.2 k and weighted by weights[k]. At (4, 3) plane 1 has 2
        // x 1 = 2.0, the largest value of the series.
        const double weights[] = {1.0, 2.0, 1.5};
        std::vector<double> values;
        for (int i = 0; i < kX; ++i) {
            for (int j = 0; j < kY; ++j) {
                // k, the last axis of the dims {kX, kY, 3}, is the innermost loop, so the values
                // are in row-major order with k varying fastest.
                for (int k = 0; k < 3; ++k) {
                    values.push_back(weights[k] * bump(i, j, 0.2 * k));
                }
            }
        }
        // The last member is left empty here, while the phase test fills it with the imaginary
        // parts, so this dataset holds real values only.
        ASSERT_TRUE(kvx::testing::writeHdf5File(folder.file("run.h5"), {{"ez", {kX, kY, 3}, values, {}}}));
    }

    // The settings of a run on `input`, as one shell text.
    static std::string on(const std::string& input, const std::string& output, const std::string& more = "")
    {
        // Single quotes keep names such as run.h5:ez[:,:,0] and f-*.h5:ez from the shell's pattern
        // matching. Check10 (Write, per the help's captions) makes the run write the layout's four
        // plot files.
        return "--set 'txtInputFileName=" + input + "' --set txtDataX=" + std::to_string(kX)
            + " --set txtDataY=" + std::to_string(kY) + " --set 'txtOutputFileName=" + output
            + "' --set Check10=1 --set chkDBTransformation=0 " + more + " gaussian-2fig.kvx";
    }

    // The files of out/ whose names start with `stem`, by name; they are removed.
    std::map<std::string, std::string> takeFiles(const std::string& stem) const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder.path() / "out")) {
            const std::string name = entry.path().filename().string();
            // rfind from position 0 is a prefix test: "ez-" takes the files of every frame, and
            // "ez-0001" the files of one.
            if (name.rfind(stem, 0) == 0) {
                files[name] = TempFolder::read(entry.path().string());
            }
        }
        // Files are removed only after all are read, so the next run writing the same names starts
        // from none and a comparison sees only its own files.
        for (const auto& [name, bytes] : files) {
            fs::remove(folder.path() / "out" / name);
        }
        return files;
    }

    // A run refused before any frame is drawn.
    struct Refusal {
        // Passed to the tool as one shell text.
        std::string arguments;
        int status;
        // Usage errors may go on after this line; failures must not.
        std::string message; // the first line of standard error
    };
    // Each run exits with its status and message, prints nothing else, says
    // a failure (status 1) in one line and leaves out/ empty.
    void expectRefused(const std::vector<Refusal>& cases) const
    {
        for (const auto& c : cases) {
            const BatchRun result = run(c.arguments);
            EXPECT_EQ(result.status, c.status) << c.arguments << ": " << result.err;
            EXPECT_EQ(result.out, "") << c.arguments;
            // With no line break, find gives npos and substr takes the whole text.
            const std::string first = result.err.substr(0, result.err.find('\n'));
            EXPECT_EQ(first, c.message) << c.arguments;
            // A failure (status 1) must be exactly its one line and a newline.
            if (c.status == 1) {
                EXPECT_EQ(result.err, first + "\n") << "one line: " << c.arguments;
            }
            // The fixture's out/ starts empty, so any file here was written by the refused run.
            EXPECT_TRUE(fs::is_empty(folder.path() / "out")) << c.arguments;
        }
    }

    // The printed lines of the four plot files of frames `numbers`, in order.
    static std::string printedFrames(const std::string& stem, const std::vector<std::string>& numbers)
    {
        std::string printed;
        for (const std::string& number : numbers) {
            // The order gaussian-2fig.kvx writes its four plot files in, repeated for each frame.
            for (const char* extension : {".xyc", ".qvc", ".xya", ".qva"}) {
                printed += "out/" + stem + "-" + number + extension + "\n";
            }
        }
        return printed;
    }
};

TEST_F(BatchFramesTest, EachFrameWritesTheFilesOfTheOneFrameRunOfItsPlane)
{
    writeTimeSeries();
    // A file series of two planes, in natural order: f-2.h5 before f-10.h5.
    for (const auto& [name, shift] : {std::pair{"f-10.h5", 0.4}, std::pair{"f-2.h5", 0.1}}) {
        std::vector<double> plane;
        for (int i = 0; i < kX; ++i) {
            for (int j = 0; j < kY; ++j) {
                plane.push_back(bump(i, j, shift));
            }
        }
        ASSERT_TRUE(kvx::testing::writeHdf5File(folder.file(name), {{"ez", {kX, kY}, plane, {}}}));
    }
    const struct {
        const char* input;
        const char* frames;
        const char* scale; // with normalization on, each frame's own; off, the series'
        std::vector<std::string> planes; // the one-frame input of each frame
        std::vector<std::string> numbers;
    } cases[] = {
        {"run.h5:ez[:,:,0]", "all", "own", {"run.h5:ez[:,:,0]", "run.h5:ez[:,:,1]", "run.h5:ez[:,:,2]"},
            {"0000", "0001", "0002"}},
        {"run.h5:ez[:,:,0]", "1:3", "series", {"run.h5:ez[:,:,1]", "run.h5:ez[:,:,2]"}, {"0001", "0002"}},
        {"run.h5:ez[:,:,2]", "::2", "own", {"run.h5:ez[:,:,0]", "run.h5:ez[:,:,2]"}, {"0000", "0002"}},
        {"f-*.h5:ez", "all", "own", {"f-2.h5:ez", "f-10.h5:ez"}, {"0000", "0001"}},
    };
    for (const auto& c : cases) {
        // Normalization is on when each frame uses its own scale and off for the series scale;
        // with either pairing a frame's files should equal those of a one-frame run on its plane.
        const std::string normalization
            = std::string("--set chkNormalization=") + (std::string(c.scale) == "own" ? "1" : "0");
        const BatchRun frames = run(on(c.input, "out/ez",
            normalization + " --frames " + c.frames + " --frame-scale " + c.scale + " --set Option10=1"));
        ASSERT_EQ(frames.status, 0) << c.input << " " << c.frames << ": " << frames.err;
        EXPECT_EQ(frames.err, "");
        EXPECT_EQ(frames.out, printedFrames("ez", c.numbers)) << c.input << " " << c.frames;
        const std::map<std::string, std::string> framed = takeFiles("ez-");
        std::string previous;
        for (std::size_t k = 0; k < c.planes.size(); ++k) {
            const std::string stem = "ez-" + c.numbers[k];
            // The one-frame run writes to out/ez-NNNN, so its file names are the ones the frame
            // run gave that frame.
            const BatchRun alone = run(on(c.planes[k], "out/" + stem, normalization + " --set Option10=1"));
            ASSERT_EQ(alone.status, 0) << c.planes[k] << ": " << alone.err;
            const std::map<std::string, std::string> expected = takeFiles(stem);
            // gaussian-2fig writes four plot files; fewer means the one-frame run did not write
            // them all.
            ASSERT_EQ(expected.size(), 4u) << c.planes[k];
            for (const auto& [name, bytes] : expected) {
                const auto found = framed.find(name);
                ASSERT_NE(found, framed.end()) << name;
                // EXPECT_TRUE on == keeps a mismatch from printing the files' bytes.
                EXPECT_TRUE(found->second == bytes) << c.input << " " << c.frames << ": " << name;
            }
            // previous starts empty, and each frame's .xya must differ from the last, so a run
            // that drew one plane for every frame fails.
            EXPECT_NE(framed.at(stem + ".xya"), previous) << "each frame draws its own plane";
            previous = framed.at(stem + ".xya");
        }
    }
}

// The height span of a wireframe plot data file: the largest less the
// smallest second number of its point lines.
double heightSpan(const std::string& xya)
{
    // Everything up to the first line break is a header and is skipped.
    std::istringstream lines(xya.substr(xya.find('\n') + 1));
    double lowest = HUGE_VAL;
    double highest = -HUGE_VAL;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream numbers(line);
        double x = 0.0;
        double y = 0.0;
        // Lines without two leading numbers are passed over. A file with no point line leaves the
        // starting values, and the span is then negative infinity.
        if (numbers >> x >> y) {
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        }
    }
    return highest - lowest;
}

TEST_F(BatchFramesTest, TheSeriesScaleNormalizesEveryFrameByTheLargestValueOfAll)
{
    writeTimeSeries();
    // No --frame-scale is given, and the test expects the series scale: every frame normalized by
    // the largest value of all.
    const std::string normalized = "--set chkNormalization=1 --set Option10=1";
    const BatchRun series = run(on("run.h5:ez[:,:,0]", "out/ez", normalized + " --frames all"));
    ASSERT_EQ(series.status, 0) << series.err;
    const std::map<std::string, std::string> framed = takeFiles("ez-");
    // Three frames of four plot files each.
    ASSERT_EQ(framed.size(), 12u);
    std::map<std::string, std::string> own;
    for (const char* plane : {"0", "1"}) {
        const std::string stem = std::string("ez-000") + plane;
        const BatchRun alone
            = run(on(std::string("run.h5:ez[:,:,") + plane + "]", "out/" + stem, normalized));
        ASSERT_EQ(alone.status, 0) << alone.err;
        // merge moves the taken files of both planes into one map.
        own.merge(takeFiles(stem));
    }
    // Plane 1 holds the largest value of all: its own scale is the series'.
    for (const char* extension : {".xyc", ".qvc", ".xya", ".qva"}) {
        // Plane 1's largest value, 2.0 at (4, 3), is the largest of the series, so the two scales
        // are the same for it and its files must match.
        EXPECT_TRUE(
            framed.at(std::string("ez-0001") + extension) == own.at(std::string("ez-0001") + extension))
            << extension;
    }
    // Plane 0 reaches half of it: its heights are half its own scale's, and
    // its contour map has fewer levels.
    const double seriesSpan = heightSpan(framed.at("ez-0000.xya"));
    const double ownSpan = heightSpan(own.at("ez-0000.xya"));
    EXPECT_LT(seriesSpan, ownSpan);
    EXPECT_GT(seriesSpan, 0.0);
    // With smaller heights and the same interval, fewer contour levels fit, so the contour file is
    // shorter.
    EXPECT_LT(framed.at("ez-0000.xyc").size(), own.at("ez-0000.xyc").size());
}

TEST_F(BatchFramesTest, PhaseFramesAtQuarterPeriodsAreTheRealAndImaginaryParts)
{
    std::vector<double> re;
    std::vector<double> im;
    for (int i = 0; i < kX; ++i) {
        for (int j = 0; j < kY; ++j) {
            // The real and imaginary parts get different amplitude factors, one growing along j
            // and the other along i, so the two are not the same picture.
            re.push_back(std::cos(0.7 * i - 0.4 * j) * (1.0 + 0.1 * j));
            im.push_back(std::sin(0.7 * i - 0.4 * j) * (1.0 + 0.1 * i));
        }
    }
    ASSERT_TRUE(kvx::testing::writeHdf5File(folder.file("wave.h5"), {{"ez", {kX, kY}, re, im}}));
    // Four phases step a quarter period each: 0, 90, 180 and 270 degrees.
    const BatchRun phases = run(
        on("wave.h5:ez", "out/ph", "--set chkNormalization=1 --set Option4=1 --phases 4 --frame-scale own"));
    ASSERT_EQ(phases.status, 0) << phases.err;
    EXPECT_EQ(phases.out, printedFrames("ph", {"0000", "0001", "0002", "0003"}));
    const std::map<std::string, std::string> framed = takeFiles("ph-");
    // Phase 0 is the real part, 90 degrees the imaginary part.
    for (const auto& [option, number] : {std::pair{"Option4", "0000"}, std::pair{"Option5", "0001"}}) {
        const std::string stem = std::string("ph-") + number;
        const BatchRun alone = run(
            on("wave.h5:ez", "out/" + stem, std::string("--set chkNormalization=1 --set ") + option + "=1"));
        ASSERT_EQ(alone.status, 0) << alone.err;
        const std::map<std::string, std::string> expected = takeFiles(stem);
        ASSERT_EQ(expected.size(), 4u);
        for (const auto& [name, bytes] : expected) {
            EXPECT_TRUE(framed.at(name) == bytes) << name;
        }
    }
    // Frame 2 is 180 degrees on; it must not repeat frame 0.
    EXPECT_NE(framed.at("ph-0002.xya"), framed.at("ph-0000.xya"));
}

TEST_F(BatchFramesTest, BadFramesAreRefusedInOneLineAndWriteNothing)
{
    writeTimeSeries();
    // A series whose second file is a row short.
    ASSERT_TRUE(kvx::testing::writeHdf5File(
        folder.file("s-1.h5"), {{"ez", {kX, kY}, std::vector<double>(kX * kY, 1.0), {}}}));
    ASSERT_TRUE(kvx::testing::writeHdf5File(
        folder.file("s-2.h5"), {{"ez", {kX, kY - 1}, std::vector<double>(kX * (kY - 1), 1.0), {}}}));
    // real views one number a record (Option10); complex uses Option4, which needs complex data.
    const std::string real = on("run.h5:ez[:,:,0]", "out/ez", "--set Option10=1 --set chkNormalization=0 ");
    const std::string complex = on("run.h5:ez[:,:,0]", "out/ez", "--set Option4=1 --set chkNormalization=0 ");
    const std::vector<Refusal> cases = {
        {"--frames 0:20 " + real, 1, "frames 0:20, but run.h5:ez has 3 along axis 2"},
        // A range that is no range is a usage error, as an empty one is.
        {"--frames 5 " + real, 2,
            "kovane-batch: --frames: \"5\" is not a range of frames: write A:B, A:B:S or all"},
        {"--frames 0:3:0 " + real, 2, "kovane-batch: --frames: frames 0:3:0: the step must be 1 or more"},
        {"--frames '' " + real, 2, "kovane-batch: --frames takes A:B, A:B:S or all, not an empty text"},
        // A data file that is not there is named, not taken for one without frames.
        {"--frames all " + on("gone.h5:ez[:,:,0]", "out/ez", "--set Option10=1"), 1,
            "Cannot open data file gone.h5: No such file or directory"},
        {"--frames all " + on("s-*.h5:ez", "out/ez", "--set Option10=1"), 1,
            "s-2.h5:ez is 9 × 6, but the series began with s-1.h5:ez, 9 × 7"},
        {"--phases 4 " + real, 1,
            "--phases needs complex data, but the View option Real value reads one number a record; choose "
            "Intensity, Amplitude, Real part or Imaginary part"},
        {"--phases 4 " + complex, 1, "run.h5:ez holds real values; phases need complex data"},
        {"--frames all --phases 4 " + real, 2,
            "kovane-batch: --frames and --phases cannot be used together: choose one kind of frames"},
        {"--phases 0 " + real, 2, "kovane-batch: --phases takes a whole number from 1 to 100000, not \"0\""},
        {"--frames all --frame-scale both " + real, 2,
            "kovane-batch: --frame-scale takes series or own, not \"both\""},
        {"--frame-scale own " + real, 2, "kovane-batch: --frame-scale needs --frames or --phases"},
        {"--frames all --image out/a.png " + real, 2,
            "kovane-batch: --image out/a.png names one file; with --frames or --phases give a name with %d "
            "or %0Nd for the frame number, as frame-%04d.png"},
    };
    // expectRefused also checks that out/ is still empty after each case.
    expectRefused(cases);
}

TEST_F(BatchFramesTest, TheFirstFrameThatFailsStopsTheRunAndEarlierFilesStay)
{
    // Plane 1 is all 0: normalization on its own scale refuses it.
    std::vector<double> values;
    for (int i = 0; i < kX; ++i) {
        for (int j = 0; j < kY; ++j) {
            for (int k = 0; k < 3; ++k) {
                values.push_back(k == 1 ? 0.0 : bump(i, j, 0.2 * k));
            }
        }
    }
    ASSERT_TRUE(kvx::testing::writeHdf5File(folder.file("run.h5"), {{"ez", {kX, kY, 3}, values, {}}}));
    const BatchRun result = run(on("run.h5:ez[:,:,0]", "out/ez",
        "--set chkNormalization=1 --set Option10=1 --frames all --frame-scale own"));
    EXPECT_EQ(result.status, 1);
    // Frame 0 was written and printed before frame 1 failed.
    EXPECT_EQ(result.out, printedFrames("ez", {"0000"}));
    EXPECT_NE(result.err.find("Normalization needs a largest value other than 0"), std::string::npos)
        << result.err;
    // The only line break is the last character: the failure is one line.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    // Only frame 0's four files exist; frame 2 was never begun.
    EXPECT_EQ(takeFiles("ez-").size(), 4u);
}

// What ffprobe reads of a video's first stream, counting its frames:
// codec_name, width, height, nb_read_frames; nothing without ffprobe.
std::optional<std::map<std::string, std::string>> probeVideo(const std::string& path)
{
    // Without ffprobe on the path the caller skips its checks of the videos.
    if (std::system("command -v ffprobe > /dev/null 2>&1") != 0) {
        return std::nullopt;
    }
    // -count_frames makes ffprobe decode the stream to count frames into nb_read_frames. The
    // default writer without wrappers prints one key=value line per field; errors join the output
    // through 2>&1.
    FILE* pipe = ::popen(("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                          "stream=codec_name,width,height,nb_read_frames -of default=noprint_wrappers=1 '"
                             + path + "' 2>&1")
                             .c_str(),
        "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        text.append(buffer, n);
    }
    ::pclose(pipe);
    std::map<std::string, std::string> fields;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        // A line without "=", such as an error, is kept with the whole line as both key and value.
        fields[line.substr(0, equals)] = equals == std::string::npos ? line : line.substr(equals + 1);
    }
    return fields;
}

TEST_F(BatchFramesTest, EachFrameWritesTheImageOfItsOneFrameRunNamedByItsNumber)
{
    writeTimeSeries();
    // %04d pads the frame number to four digits, and %% is a literal percent: 'out/g%%%d.png'
    // gives out/g%1.png.
    const BatchRun frames = run(on("run.h5:ez[:,:,0]", "out/ez",
        "--draw-only --set Option10=1 --set chkNormalization=0 --frames 1:3 --image out/f-%04d.png "
        "--image 'out/g%%%d.png'"));
    ASSERT_EQ(frames.status, 0) << frames.err;
    EXPECT_EQ(frames.err, "");
    // Frame by frame, each frame's images in the order the patterns were given.
    EXPECT_EQ(frames.out, "out/f-0001.png\nout/g%1.png\nout/f-0002.png\nout/g%2.png\n");
    for (const char* number : {"1", "2"}) {
        // A one-frame run on plane 1 or 2 writes out/one.png, overwritten by each pass and
        // compared with that frame's two images.
        const BatchRun alone = run(on(std::string("run.h5:ez[:,:,") + number + "]", "out/one",
            "--draw-only --set Option10=1 --set chkNormalization=0 --image out/one.png"));
        ASSERT_EQ(alone.status, 0) << alone.err;
        const std::string image = TempFolder::read(folder.file("out/one.png"));
        EXPECT_EQ(pngSize(image), std::make_pair(632U, 347U));
        EXPECT_TRUE(TempFolder::read(folder.file(std::string("out/f-000") + number + ".png")) == image)
            << "frame " << number;
        EXPECT_TRUE(TempFolder::read(folder.file(std::string("out/g%") + number + ".png")) == image)
            << "frame " << number;
    }
    // The two frames show different planes, so their images must differ.
    EXPECT_NE(
        TempFolder::read(folder.file("out/f-0001.png")), TempFolder::read(folder.file("out/f-0002.png")));
}

TEST_F(BatchFramesTest, AnimationsAreWrittenInEachFormatWithEveryFrame)
{
    writeTimeSeries();
    const struct {
        const char* name;
        const char* codec;
    } cases[] = {{"out/a.mp4", "h264"}, {"out/a.webm", "vp9"}, {"out/a.gif", "gif"}};
    for (const auto& c : cases) {
        // --frames all gives three frames at 192 x 128 pixels and 5 frames a second; --draw-only
        // means the animation is the only file printed.
        const BatchRun result = run(on("run.h5:ez[:,:,0]", "out/ez",
            std::string("--draw-only --set Option10=1 --frames all --size 192x128 --fps 5 --animation ")
                + c.name));
        ASSERT_EQ(result.status, 0) << c.name << ": " << result.err;
        EXPECT_EQ(result.out, std::string(c.name) + "\n");
        EXPECT_EQ(result.err, "") << "no progress line where standard error is no terminal";
        auto probed = probeVideo(folder.file(c.name));
        if (!probed) {
            // GTEST_SKIP returns from the test: without ffprobe the later formats and the combined
            // run below are not tried.
            GTEST_SKIP() << "ffprobe (ffmpeg) is not installed: the animations are not read back";
        }
        EXPECT_EQ((*probed)["codec_name"], c.codec) << c.name;
        EXPECT_EQ((*probed)["width"], "192") << c.name;
        EXPECT_EQ((*probed)["height"], "128") << c.name;
        // One video frame for each of the three planes.
        EXPECT_EQ((*probed)["nb_read_frames"], "3") << c.name;
    }
    // With Write checked the frames' plot files come first, then the animation.
    const BatchRun both = run(on("run.h5:ez[:,:,0]", "out/ez",
        "--set Option10=1 --frames 0:2 --size 192x128 --animation out/b.gif --image out/b-%d.png"));
    ASSERT_EQ(both.status, 0) << both.err;
    std::string printed;
    for (const char* number : {"0", "1"}) {
        printed += printedFrames("ez", {std::string("000") + number}) + "out/b-" + number + ".png\n";
    }
    EXPECT_EQ(both.out, printed + "out/b.gif\n");
}

TEST_F(BatchFramesTest, AnAnimationCarriesTheStructuresOutline)
{
    writeTimeSeries();
    // A block of a second material over the lower half along i.
    std::vector<double> eps(static_cast<std::size_t>(kX * kY), 1.0);
    for (int i = 0; i < kX / 2; ++i) {
        for (int j = 2; j < 5; ++j) {
            // The index i x kY + j is row-major for dims {kX, kY}.
            eps[static_cast<std::size_t>(i * kY + j)] = 3.0;
        }
    }
    ASSERT_TRUE(kvx::testing::writeHdf5File(folder.file("eps.h5"), {{"eps", {kX, kY}, eps, {}}}));
    const std::string common = "--draw-only --set Option10=1 --frames all --size 192x128 --animation ";
    const BatchRun plain = run(on("run.h5:ez[:,:,0]", "out/ez", common + "out/plain.gif"));
    const BatchRun outlined
        = run(on("run.h5:ez[:,:,0]", "out/ez", common + "out/eps.gif --structure eps.h5:eps"));
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(outlined.status, 0) << outlined.err;
    EXPECT_EQ(outlined.out, "out/eps.gif\n");
    // The structure's outline must change the animation's bytes.
    EXPECT_NE(TempFolder::read(folder.file("out/eps.gif")), TempFolder::read(folder.file("out/plain.gif")));
    // A structure of another shape is refused before any frame is drawn.
    ASSERT_TRUE(kvx::testing::writeHdf5File(folder.file("wide.h5"), {{"eps", {kY, kX}, eps, {}}}));
    const BatchRun wrong
        = run(on("run.h5:ez[:,:,0]", "out/ez", common + "out/wrong.gif --structure wide.h5:eps"));
    EXPECT_EQ(wrong.status, 1);
    // The message must name the structure's 7 x 9 shape.
    EXPECT_NE(wrong.err.find("7 × 9"), std::string::npos) << wrong.err;
    EXPECT_FALSE(std::filesystem::exists(folder.file("out/wrong.gif")));
}

TEST_F(BatchFramesTest, AnAnimationThatFailsLeavesTheOldFileWhole)
{
    writeTimeSeries();
    // A series of two sizes, and one whose second file is damaged after a
    // sound header: its plane ends early.
    for (const auto& [name, rows] : {std::pair{"s-1.h5", kY}, std::pair{"s-2.h5", kY - 1}}) {
        // A plane of ones; s-2.h5 has one row fewer than s-1.h5.
        const std::vector<double> plane(static_cast<std::size_t>(kX * rows), 1.0);
        ASSERT_TRUE(kvx::testing::writeHdf5File(folder.file(name), {{"ez", {kX, hsize_t(rows)}, plane, {}}}));
    }
    std::string plane;
    for (int k = 0; k < kX * kY; ++k) {
        // Values cycle through 0.5, 1.5 and 2.5.
        kvx::testing::appendValue(plane, 0.5 + k % 3);
    }
    folder.write("d-1.npy", kvx::testing::npyBytes("<f8", false, {kX, kY}, plane));
    // Cut to 200 bytes. The message's 72 is what is left after the header, and 504 is the plane's
    // 63 values of 8 bytes each.
    folder.write("d-2.npy", kvx::testing::npyBytes("<f8", false, {kX, kY}, plane).substr(0, 200));
    folder.write("d-3.npy", kvx::testing::npyBytes("<f8", false, {kX, kY}, plane));
    // An old video the failed runs must leave whole.
    folder.write("out/a.mp4", "the video of an earlier run");
    // A directory named as an animation, so writing it fails with "Is a directory".
    fs::create_directory(folder.path() / "out" / "d.mp4");
    const struct {
        std::string arguments;
        std::string message; // how standard error starts
    } cases[] = {
        {on("s-*.h5:ez", "out/ez", "--set Option10=1 --draw-only --frames all --animation out/a.mp4"),
            "s-2.h5:ez is 9 × 6, but the series began with s-1.h5:ez, 9 × 7"},
        {on("d-*.npy", "out/ez", "--set Option10=1 --draw-only --frames all --animation out/a.mp4"),
            "Cannot read data file d-2.npy: it ends after 72 of 504 bytes of data"},
        {on("run.h5:ez[:,:,0]", "out/ez", "--set Option10=1 --frames all --animation missing/a.mp4"),
            "Cannot write missing/a.mp4"},
        {on("run.h5:ez[:,:,0]", "out/ez", "--set Option10=1 --frames all --animation out/d.mp4"),
            "Cannot write out/d.mp4: Is a directory"},
    };
    for (const auto& c : cases) {
        const auto before = snapshot();
        const BatchRun result = run(c.arguments);
        EXPECT_EQ(result.status, 1) << c.arguments << ": " << result.err;
        // Some messages go on after their start, such as the system's reason for a missing folder.
        EXPECT_EQ(result.err.substr(0, c.message.size()), c.message) << result.err;
        // Failures too are one line, ending in the only newline.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(snapshot(), before) << "no file written, no temporary file left: " << c.arguments;
    }
    EXPECT_EQ(TempFolder::read(folder.file("out/a.mp4")), "the video of an earlier run");
}

TEST_F(BatchFramesTest, AnimationAndFramePatternMistakesAreUsageErrorsBeforeTheRun)
{
    writeTimeSeries();
    // The run itself would work; each case adds one mistake to it.
    const std::string real = on("run.h5:ez[:,:,0]", "out/ez", "--set Option10=1");
    const struct {
        std::string arguments;
        std::string message; // the first line of standard error
    } cases[] = {
        {"--frames all --animation out/a.avi " + real,
            "kovane-batch: Cannot save out/a.avi: unknown animation type .avi; use .mp4, .webm or .gif"},
        {"--animation out/a.mp4 " + real, "kovane-batch: --animation needs --frames or --phases"},
        {"--frames all --size 640x480 " + real, "kovane-batch: --size needs --animation or --explorer-image"},
        {"--frames all --fps 5 " + real, "kovane-batch: --fps needs --animation"},
        {"--frames all --animation out/a.gif --size 640 " + real,
            "kovane-batch: --size takes WxH, each from 16 to 8192 pixels, as 1280x640, not \"640\""},
        {"--frames all --animation out/a.gif --size 10x480 " + real,
            "kovane-batch: --size takes WxH, each from 16 to 8192 pixels, as 1280x640, not \"10x480\""},
        {"--frames all --animation out/a.gif --fps 0 " + real,
            "kovane-batch: --fps takes a whole number from 1 to 240, not \"0\""},
        {"--image out/f-%04d.png " + real,
            "kovane-batch: --image out/f-%04d.png holds a frame number; number frames with --frames or "
            "--phases, or write %% for a %"},
        {"--frames all --image out/f-%d-%d.png " + real,
            "kovane-batch: --image out/f-%d-%d.png: a frame pattern holds one %d or %0Nd for the frame "
            "number, not 2"},
        {"--frames all --image out/f-%s-%d.png " + real,
            "kovane-batch: --image out/f-%s-%d.png: a % begins %d, %0Nd (N digits at least) or %% (a %)"},
    };
    for (const auto& c : cases) {
        const BatchRun result = run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments << ": " << result.err;
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.message) << c.arguments;
        EXPECT_TRUE(isOneLineUsageError(result.err)) << result.err;
        EXPECT_EQ(result.out, "");
        // out/ must still be empty: the refusal came before anything was written.
        EXPECT_TRUE(fs::is_empty(folder.path() / "out")) << c.arguments;
    }
    // Without frames a name with a % that numbers nothing is a name.
    const BatchRun percent = run("--draw-only --image 'out/50%.png' gaussian-2fig.kvx");
    EXPECT_EQ(percent.status, 0) << percent.err;
    EXPECT_EQ(percent.out, "out/50%.png\n");
}

// On a terminal standard error shows one line of progress, rewritten in
// place and cleared at the end.
TEST_F(BatchFramesTest, ATerminalShowsTheProgressOnOneLine)
{
    // Without script there is no terminal to run the tool on, so the test is skipped.
    if (std::system("command -v script > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "script (util-linux) is not installed: no terminal to run the tool on";
    }
    writeTimeSeries();
    // script runs the tool on a terminal and copies what the tool shows
    // there into screen.txt; the tool's standard output goes to a file.
    const std::string arguments = "--set chkNormalization=1 --frames all --animation out/a.gif --size 96x64 "
        + on("run.h5:ez[:,:,0]", "out/ez", "--draw-only --set Option10=1");
    // script -q hides its own messages, -e returns the tool's exit status, and -c runs the
    // command. The typescript goes to /dev/null, while what script shows goes to screen.txt and
    // the tool's standard output goes to printed.txt.
    const std::string command = "cd '" + folder.path().string() + "' && script -qec \"'" KVX_BATCH_TOOL "' "
        + arguments + " > printed.txt\" /dev/null > screen.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << TempFolder::read(folder.file("screen.txt"));
    const std::string screen = TempFolder::read(folder.file("screen.txt"));
    EXPECT_EQ(TempFolder::read(folder.file("printed.txt")), "out/a.gif\n");
    // With normalization on, a first pass over the frames finds the scale. "\r" returns to the
    // start of the line and ESC [K clears the rest of it, so each count overwrites the last.
    EXPECT_NE(screen.find("\rscale: frame 3 of 3\033[K"), std::string::npos) << screen;
    // The drawing pass shows the frame count, the rate and the time left, rewritten the same way.
    EXPECT_TRUE(std::regex_search(screen, std::regex("\rframe 3 of 3  [0-9.]+ frames/s  0:00 left\033\\[K")))
        << screen;
    // The run ends by clearing the line, leaving no stale progress text.
    EXPECT_TRUE(screen.ends_with("\r\033[K")) << "the line is cleared: " << screen;
}

// The values of the CSV lines after the header, by column.
std::vector<std::vector<double>> csvColumns(const std::string& text)
{
    // Four columns: distance, x, y and value.
    std::vector<std::vector<double>> columns(4);
    std::istringstream lines(text);
    std::string line;
    // The header line is read and dropped.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream items(line);
        std::string item;
        // Items past the fourth are ignored; a line with fewer leaves the later columns shorter.
        for (std::size_t k = 0; k < columns.size() && std::getline(items, item, ','); ++k) {
            columns[k].push_back(std::stod(item));
        }
    }
    return columns;
}

// --profile along row 4 of the planes (y = 6 with Scale Y 2) from i = 1 to
// 9 (x = 1 … 5 with Real Value X(0) 1 and Scale X 0.5): the grid's values.
TEST_F(BatchFramesTest, AProfileWritesTheValuesAlongItsLineOnceOrForEachFrame)
{
    writeTimeSeries();
    const std::string units = "--draw-only --set Option10=1 --set chkNormalization=0 --set txtRealValueX=1 "
                              "--set txtReducedRateX=0.5 --set txtRealValueY=0 --set txtReducedRateY=2 "
                              "--profile 1,6,5,6 ";
    const double weights[] = {1.0, 2.0, 1.5};
    // Inside the lambda, an ASSERT returns only from the lambda, so the checks for the next file
    // still run.
    const auto expectRow = [&](const std::string& csv, int plane) {
        EXPECT_EQ(csv.substr(0, csv.find('\n')), "distance,x,y,value");
        const std::vector<std::vector<double>> columns = csvColumns(csv);
        // One point for each of the 9 grid columns of the row.
        ASSERT_EQ(columns[0].size(), std::size_t{kX}) << csv;
        for (int i = 0; i < kX; ++i) {
            const auto k = static_cast<std::size_t>(i);
            // For 0-based i the distance is 0.5 i and x = 1 + 0.5 i: from 0 and 1 at i = 0 to 4
            // and 5 at i = 8.
            EXPECT_DOUBLE_EQ(columns[0][k], 0.5 * i) << csv;
            EXPECT_DOUBLE_EQ(columns[1][k], 1 + 0.5 * i) << csv;
            EXPECT_EQ(columns[2][k], 6) << csv;
            // y = 6 is 0-based row 3, so the value is plane k's bump at j = 3.
            EXPECT_DOUBLE_EQ(columns[3][k], weights[plane] * bump(i, 3, 0.2 * plane)) << csv;
        }
    };
    // A run on plane 1 alone writes the one file it names.
    const BatchRun one = run(on("run.h5:ez[:,:,1]", "out/ez", units + "--profile-csv out/row.csv"));
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, "out/row.csv\n");
    expectRow(TempFolder::read(folder.file("out/row.csv")), 1);

    // With --frames the file name needs %d, giving one CSV per frame: row-0, row-1 and row-2.
    const BatchRun frames
        = run("--frames all " + on("run.h5:ez[:,:,0]", "out/ez", units + "--profile-csv out/row-%d.csv"));
    EXPECT_EQ(frames.status, 0) << frames.err;
    EXPECT_EQ(frames.out, "out/row-0.csv\nout/row-1.csv\nout/row-2.csv\n");
    for (int plane = 0; plane < 3; ++plane) {
        expectRow(TempFolder::read(folder.file("out/row-" + std::to_string(plane) + ".csv")), plane);
    }
}

// The value at the point nearest (x, y) in every frame: (3.1, 5.8) in the
// units is i 5, j 4, with x = 1 + 0.5 (i − 1) and y = 2 (j − 1).
TEST_F(BatchFramesTest, ATraceWritesThePointsValueInEveryFrame)
{
    writeTimeSeries();
    const std::string units = "--draw-only --set Option10=1 --set chkNormalization=0 --set txtRealValueX=1 "
                              "--set txtReducedRateX=0.5 --set txtRealValueY=0 --set txtReducedRateY=2 ";
    const double weights[] = {1.0, 2.0, 1.5};
    const BatchRun traced = run(
        "--frames all " + on("run.h5:ez[:,:,0]", "out/ez", units + "--trace 3.1,5.8 --trace-csv out/t.csv"));
    ASSERT_EQ(traced.status, 0) << traced.err;
    // A trace alone writes no image, even with --draw-only.
    EXPECT_EQ(traced.out, "out/t.csv\n") << "a trace alone draws nothing";
    const std::string csv = TempFolder::read(folder.file("out/t.csv"));
    std::string expected = "frame,label,value\n";
    for (int plane = 0; plane < 3; ++plane) {
        // Each row is the frame number, the plane's label in quotes, then the value.
        const auto row = std::to_string(plane) + ",\"ez[:,:," + std::to_string(plane) + "]\",";
        expected += row;
        const std::size_t at = csv.find(row);
        ASSERT_NE(at, std::string::npos) << csv;
        // The value is checked as a number.
        const double value = std::stod(csv.substr(at + row.size()));
        EXPECT_DOUBLE_EQ(value, weights[plane] * bump(4, 3, 0.2 * plane)) << plane;
        // Its text is copied into expected, so the whole-file comparison checks the header, the
        // row order and that no other line is present.
        expected += csv.substr(at + row.size(), csv.find('\n', at) - at - row.size()) + "\n";
    }
    EXPECT_EQ(csv, expected);

    // Beside the frames' plot files, after them.
    const BatchRun beside = run("--frames 0:2 "
        + on("run.h5:ez[:,:,0]", "out/ez", "--set Option10=1 --trace 1,0 --trace-csv out/u.csv"));
    ASSERT_EQ(beside.status, 0) << beside.err;
    // "out/u.csv\n" is 10 characters, and it must be the last line printed.
    EXPECT_EQ(beside.out.substr(beside.out.size() - 10), "out/u.csv\n");
    EXPECT_GT(beside.out.size(), 10U) << "the plot files are listed first";
}

TEST_F(BatchFramesTest, ProfileAndTraceMistakesAreRefusedInOneLineAndWriteNothing)
{
    writeTimeSeries();
    const std::string real = on("run.h5:ez[:,:,0]", "out/ez", "--draw-only --set Option10=1 ");
    // With value 0 and scale 1 on both axes, x = i - 1 and y = j - 1.
    const std::string unitSteps = "--set txtRealValueX=0 --set txtReducedRateX=1 --set txtRealValueY=0 "
                                  "--set txtReducedRateY=1 ";
    const std::vector<Refusal> cases = {
        {"--profile 1,2,x,4 --profile-csv out/p.csv " + real, 2,
            "kovane-batch: --profile takes X0,Y0,X1,Y1, four numbers in the axes' units, not \"1,2,x,4\""},
        {"--profile 1,2,3 --profile-csv out/p.csv " + real, 2,
            "kovane-batch: --profile takes X0,Y0,X1,Y1, four numbers in the axes' units, not \"1,2,3\""},
        {"--profile 1,2,3,4,5 --profile-csv out/p.csv " + real, 2,
            "kovane-batch: --profile takes X0,Y0,X1,Y1, four numbers in the axes' units, not \"1,2,3,4,5\""},
        {"--profile 1,2,3,inf --profile-csv out/p.csv " + real, 2,
            "kovane-batch: --profile takes X0,Y0,X1,Y1, four numbers in the axes' units, not \"1,2,3,inf\""},
        {"--profile 1,2,3,4 " + real, 2,
            "kovane-batch: --profile and --profile-csv go together: the line and the file for its values"},
        {"--frames all --profile 1,2,3,4 --profile-csv out/p.csv " + real, 2,
            "kovane-batch: --profile-csv out/p.csv names one file; with --frames or --phases give a name "
            "with "
            "%d or %0Nd for the frame number, as profile-%04d.csv"},
        {"--profile -5,-5,-1,-1 --profile-csv out/p.csv " + real, 1,
            "The profile line from (-5, -5) to (-1, -1) misses the grid"},
        {"--frames all --trace 1 --trace-csv out/t.csv " + real, 2,
            "kovane-batch: --trace takes X,Y, two numbers in the axes' units, not \"1\""},
        {"--frames all --trace 1,2 " + real, 2,
            "kovane-batch: --trace and --trace-csv go together: the point and the file for its values"},
        {"--trace 1,2 --trace-csv out/t.csv " + real, 2, "kovane-batch: --trace needs --frames or --phases"},
        {"--frames all --shard 1/2 --trace 1,2 --trace-csv out/t.csv " + real, 2,
            "kovane-batch: --trace reads every frame in one run; it cannot be split with --shard or "
            "--scan-scale"},
        {"--frames all --trace -9,-9 --trace-csv out/t.csv " + unitSteps + real, 1,
            "The point (-9, -9) lies outside the grid"},
        {"--frames all --set txtReducedRateY=0 --trace 1,2 --trace-csv out/t.csv " + real, 1,
            "--trace needs the axes' units, but Scale Y (/point) must not be 0: \"0\"; the axes count grid "
            "points i and j"},
        {"--frames all --trace 99,0 --trace-csv out/t.csv " + unitSteps + real, 1,
            "Frame 0 has no point i 100, j 1: its grid has " + std::to_string(kX) + " x " + std::to_string(kY)
                + " points"},
        {"--set txtReducedRateX=0 --profile 1,2,3,4 --profile-csv out/p.csv " + real, 1,
            "--profile needs the axes' units, but Scale X (/point) must not be 0: \"0\"; the axes count grid "
            "points i and j"},
    };
    // Each refusal must leave out/ empty and print nothing on standard output.
    expectRefused(cases);
}

} // namespace
