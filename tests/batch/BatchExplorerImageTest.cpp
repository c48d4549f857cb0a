// kovane-batch --explorer-image: the Explorer's picture of a run in each
// format and colour, of a crop, of each frame, and its refusals.
#include "support/ArrayFiles.h"
#include "support/BatchToolRun.h"
#include "support/FileSizeLimit.h"
#include "support/Hdf5Files.h"
#include "support/ImageFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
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

class BatchExplorerImageTest : public ::testing::Test {
protected:
    BatchExplorerImageTest()
    {
        // gaussian-2fig.kvx: 61 x 61 points of gaussian.ex, Write checked.
        for (const char* name : {"gaussian.ex", "gaussian-2fig.kvx"}) {
            fs::copy_file(fs::path(KVX_SOURCE_DIR) / "examples" / name, folder.path() / name);
        }
        fs::create_directory(folder.path() / "out");
    }

    BatchRun run(const std::string& arguments) const
    {
        return kvx::testing::runBatchTool(arguments, folder.path().string(), folder);
    }

    [[nodiscard]] std::string read(const std::string& name) const
    {
        return TempFolder::read(folder.file(name));
    }

    // Every entry under the folder with a file's bytes; what the tool printed left out.
    std::map<std::string, std::string> snapshot() const { return kvx::testing::folderSnapshot(folder); }

    TempFolder folder;
};

TEST_F(BatchExplorerImageTest, ThePictureIsWrittenAtItsSizeWithAxesInTheFieldsUnits)
{
    // Square cells: in the units' proportions x would be drawn 50 times
    // shorter than y, too short for its ticks.
    const std::string units = "--set txtReducedRateX=0.02 --set 'txtLegendX=x (um)' --square-cells ";
    const BatchRun png = run("--draw-only --explorer-image out/e.png gaussian-2fig.kvx");
    ASSERT_EQ(png.status, 0) << png.err;
    EXPECT_EQ(png.out, "out/e.png\n");
    EXPECT_EQ(png.err, "");
    EXPECT_EQ(pngSize(read("out/e.png")), std::make_pair(1280U, 640U));
    // A name without an extension is a PNG image; --image-scale enlarges it.
    const BatchRun scaled
        = run("--draw-only --size 320x200 --image-scale 2 --explorer-image out/s gaussian-2fig.kvx");
    ASSERT_EQ(scaled.status, 0) << scaled.err;
    EXPECT_EQ(pngSize(read("out/s")), std::make_pair(640U, 400U));

    // Lines and text stay vectors; colour is one embedded image under them
    // (and the colour bar another).
    const struct {
        const char* map;
        bool colour;
    } maps[] = {{"lines", false}, {"colour", true}, {"both", true}};
    for (const auto& m : maps) {
        const BatchRun svg = run(
            "--draw-only " + units + "--map " + m.map + " --explorer-image out/e.svg gaussian-2fig.kvx");
        ASSERT_EQ(svg.status, 0) << m.map << ": " << svg.err;
        const std::string text = read("out/e.svg");
        // Scale X 0.02 over 61 points: x from 0 to 1.2; z counts the points.
        for (const char* label :
            {">x (um)</text>", ">1.2</text>", ">0.6</text>", ">50</text>", ">gaussian.ex</text>"}) {
            EXPECT_NE(text.find(label), std::string::npos) << m.map << ": " << label;
        }
        EXPECT_EQ(text.find("<image") != std::string::npos, m.colour) << m.map;
        EXPECT_EQ(text.find("<polyline") != std::string::npos, true) << m.map;
    }
    const BatchRun pdf = run("--draw-only --map both --explorer-image out/e.pdf gaussian-2fig.kvx");
    ASSERT_EQ(pdf.status, 0) << pdf.err;
    EXPECT_EQ(read("out/e.pdf").substr(0, 5), "%PDF-");
}

TEST_F(BatchExplorerImageTest, EachColourChoiceDrawsAPictureOfItsOwn)
{
    const char* const choices[] = {
        "",
        "--map colour",
        "--map both",
        "--map colour --colormap grey",
        "--map colour --colormap coolwarm",
        "--colour-wireframe",
        // Limits clip the colours, and the heights in lines too.
        "--map colour --limits 90%",
        "--map colour --limits symmetric",
        "--limits 90%",
    };
    std::set<std::string> pictures;
    for (const char* choice : choices) {
        const BatchRun result = run(std::string("--draw-only --size 320x160 ") + choice
            + " --explorer-image out/c.png gaussian-2fig.kvx");
        ASSERT_EQ(result.status, 0) << choice << ": " << result.err;
        EXPECT_TRUE(pictures.insert(read("out/c.png")).second) << choice << " draws what another choice drew";
    }
    // The amplitude's own map is the sequential one.
    const BatchRun viridis = run("--draw-only --size 320x160 --map colour --colormap viridis "
                                 "--explorer-image out/c.png gaussian-2fig.kvx");
    ASSERT_EQ(viridis.status, 0) << viridis.err;
    EXPECT_FALSE(pictures.insert(read("out/c.png")).second);
}

// Cells three times taller than wide are drawn so unless --square-cells
// asks for the Overview's square cells; equal scales draw them square anyway.
TEST_F(BatchExplorerImageTest, TheCellsAreDrawnInTheUnitsProportionsUnlessSquare)
{
    const auto picture = [this](const std::string& options) {
        const BatchRun result = run("--draw-only --size 320x160 " + options
            + " --map both --explorer-image out/a.png gaussian-2fig.kvx");
        EXPECT_EQ(result.status, 0) << options << ": " << result.err;
        return read("out/a.png");
    };
    const std::string tall = "--set txtReducedRateX=0.02 --set txtReducedRateY=0.06";
    const std::string even = "--set txtReducedRateX=0.02 --set txtReducedRateY=0.02";
    EXPECT_NE(picture(tall), picture(tall + " --square-cells"));
    EXPECT_EQ(picture(even), picture(even + " --square-cells"));
}

// With Write checked the Overview runs first and its plot files come first;
// without it, and without --image, only the picture is written.
TEST_F(BatchExplorerImageTest, ThePlotFilesOfTheRunComeBeforeThePicture)
{
    const BatchRun written = run("--size 160x96 --explorer-image out/e.png gaussian-2fig.kvx");
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(
        written.out, "out/gaussian.xyc\nout/gaussian.qvc\nout/gaussian.xya\nout/gaussian.qva\nout/e.png\n");
    const BatchRun alone = run("--set Check10=0 --size 160x96 --explorer-image out/f.png gaussian-2fig.kvx");
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(alone.out, "out/f.png\n");
    EXPECT_EQ(read("out/f.png"), read("out/e.png"));
}

TEST_F(BatchExplorerImageTest, ACropDrawsThePictureOfItsRegion)
{
    const BatchRun whole = run("--draw-only --size 320x160 --explorer-image out/whole.svg gaussian-2fig.kvx");
    ASSERT_EQ(whole.status, 0) << whole.err;
    const BatchRun crop
        = run("--draw-only --size 320x160 --set 'txtInputFileName=gaussian.ex[10:40, 20:50]' "
              "--set txtDataX=30 --set txtDataY=30 --explorer-image out/crop.svg gaussian-2fig.kvx");
    ASSERT_EQ(crop.status, 0) << crop.err;
    EXPECT_EQ(crop.out, "out/crop.svg\n");
    const std::string svg = read("out/crop.svg");
    EXPECT_NE(svg, read("out/whole.svg"));
    // Thirty points each way: the axes end at 29, the caption names the region.
    EXPECT_NE(svg.find(">gaussian.ex[10:40, 20:50]</text>"), std::string::npos);
    EXPECT_EQ(svg.find(">60</text>"), std::string::npos);
    // A region that does not match Data X and Data Y is the Overview's refusal.
    const BatchRun wrong = run("--draw-only --set 'txtInputFileName=gaussian.ex[10:40, 20:50]' "
                               "--explorer-image out/wrong.png gaussian-2fig.kvx");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(std::count(wrong.err.begin(), wrong.err.end(), '\n'), 1) << wrong.err;
    EXPECT_FALSE(fs::exists(folder.file("out/wrong.png")));
}

// A 61 × 61 structure (or another shape) of two materials: a block of
// 4 in a background of 1.
std::string structureNpy(std::uint64_t countI, std::uint64_t countJ)
{
    std::string values;
    for (std::uint64_t i = 0; i < countI; ++i) {
        for (std::uint64_t j = 0; j < countJ; ++j) {
            kvx::testing::appendValue(values, i >= 20 && i < 40 && j >= 25 && j < 35 ? 4.0 : 1.0);
        }
    }
    return kvx::testing::npyBytes("<f8", false, {countI, countJ}, values);
}

TEST_F(BatchExplorerImageTest, TheStructureIsOutlinedOnThePictureAsVectorPaths)
{
    folder.write("eps.npy", structureNpy(61, 61));
    folder.write("narrow.npy", structureNpy(60, 61));
    const std::string common = "--draw-only --size 320x160 --map colour ";
    const BatchRun plain = run(common + "--explorer-image out/plain.png gaussian-2fig.kvx");
    const BatchRun outlined
        = run(common + "--structure eps.npy --explorer-image out/eps.png gaussian-2fig.kvx");
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(outlined.status, 0) << outlined.err;
    EXPECT_NE(read("out/plain.png"), read("out/eps.png"));
    // Levels between the two values draw an outline of their own.
    const BatchRun levelled = run(
        common + "--structure eps.npy --structure-levels 2.5 --explorer-image out/lev.png gaussian-2fig.kvx");
    ASSERT_EQ(levelled.status, 0) << levelled.err;
    EXPECT_NE(read("out/lev.png"), read("out/eps.png"));
    EXPECT_NE(read("out/lev.png"), read("out/plain.png"));

    // In SVG the outline is a path in its orange, in both figures.
    const BatchRun svg = run(common + "--structure eps.npy --explorer-image out/eps.svg gaussian-2fig.kvx");
    ASSERT_EQ(svg.status, 0) << svg.err;
    const BatchRun plainSvg = run(common + "--explorer-image out/plain.svg gaussian-2fig.kvx");
    ASSERT_EQ(plainSvg.status, 0) << plainSvg.err;
    const std::regex orangePath(R"(<g [^>]*stroke="#ff8000"[^>]*>\s*<path)");
    const std::string text = read("out/eps.svg");
    EXPECT_EQ(
        std::distance(std::sregex_iterator(text.begin(), text.end(), orangePath), std::sregex_iterator()), 2)
        << text.substr(0, 4000);
    EXPECT_EQ(read("out/plain.svg").find("#ff8000"), std::string::npos);

    // Another shape is refused naming both; nothing is written.
    const BatchRun wrong
        = run(common + "--structure narrow.npy --explorer-image out/n.png gaussian-2fig.kvx");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(std::count(wrong.err.begin(), wrong.err.end(), '\n'), 1) << wrong.err;
    EXPECT_NE(wrong.err.find("60 × 61"), std::string::npos) << wrong.err;
    EXPECT_NE(wrong.err.find("61 × 61"), std::string::npos) << wrong.err;
    EXPECT_FALSE(fs::exists(folder.file("out/n.png")));
}

TEST_F(BatchExplorerImageTest, MistakesAreUsageErrorsBeforeTheRun)
{
    const auto before = snapshot();
    const struct {
        const char* arguments;
        const char* message; // the first line of standard error
    } cases[] = {
        {"--colormap jet --explorer-image out/e.png",
            "kovane-batch: --colormap takes viridis, coolwarm or grey, not \"jet\""},
        {"--map dots --explorer-image out/e.png",
            "kovane-batch: --map takes lines, colour or both, not \"dots\""},
        {"--explorer-image out/e.xyz",
            "kovane-batch: Cannot save out/e.xyz: unknown image type .xyz; use .png, "},
        {"--map colour",
            "kovane-batch: --map, --colormap and --colour-wireframe need --explorer-image or --animation"},
        {"--colour-wireframe --image out/f.png",
            "kovane-batch: --map, --colormap and --colour-wireframe need --explorer-image or --animation"},
        {"--size 640x480", "kovane-batch: --size needs --animation or --explorer-image"},
        {"--square-cells", "kovane-batch: --square-cells needs --explorer-image or --animation"},
        {"--limits 2:1 --explorer-image out/e.png",
            "kovane-batch: --limits: The lower limit 2 is not below the upper limit 1"},
        {"--limits 150% --explorer-image out/e.png",
            "kovane-batch: --limits: The limits' percentile \"150%\" is not above 0 % and at most 100 %"},
        {"--limits wide --explorer-image out/e.png",
            "kovane-batch: --limits: Limits \"wide\" are not LOW:HIGH, symmetric, a percentile such as 99.5% "
            "or none"},
        {"--limits symmetric", "kovane-batch: --limits needs --explorer-image, --animation or --scan-scale"},
        {"--structure eps.npy", "kovane-batch: --structure needs --explorer-image or --animation"},
        {"--structure-levels 1,2 --explorer-image out/e.png",
            "kovane-batch: --structure-levels needs --structure"},
        {"--structure eps.npy --structure-levels 1,x --explorer-image out/e.png",
            "kovane-batch: --structure-levels: The structure's level \"x\" is not a number"},
        {"--structure eps.npy --frames all --explorer-image out/e-%d.png",
            "kovane-batch: --structure is drawn on --animation with --frames or --phases"},
        {"--explorer-image out/e-%d.png",
            "kovane-batch: --explorer-image out/e-%d.png holds a frame number; number frames with --frames "
            "or "
            "--phases, or write %% for a %"},
        {"--frames all --explorer-image out/e.png",
            "kovane-batch: --explorer-image out/e.png names one file; with --frames or --phases give a name "
            "with %d or %0Nd for the frame number, as frame-%04d.png"},
    };
    for (const auto& c : cases) {
        // Write is checked: a run that began would write plot files.
        const BatchRun result = run(std::string(c.arguments) + " gaussian-2fig.kvx");
        EXPECT_EQ(result.status, 2) << c.arguments << ": " << result.err;
        EXPECT_EQ(result.err.substr(0, std::string(c.message).size()), c.message) << c.arguments;
        EXPECT_TRUE(isOneLineUsageError(result.err)) << result.err;
        EXPECT_EQ(result.out, "") << c.arguments;
        EXPECT_EQ(snapshot(), before) << c.arguments;
    }
}

TEST_F(BatchExplorerImageTest, APictureThatCannotBeWrittenLeavesTheOldFileWhole)
{
    folder.write("out/e.png", "the picture of an earlier run");
    struct Case {
        std::string target;
        std::string error;
        bool fullDisk = false; // files may grow no larger than a few bytes
        bool readOnly = false;
    };
    std::vector<Case> cases = {
        {"missing/e.png", "Cannot write missing/e.png: No such file or directory\n"},
        {"out", "Cannot write out: Is a directory\n"},
        {"out/e.png", "Cannot write out/e.png: File too large\n", true},
        // Refused by its mode, by root too.
        {"out/e.png", "Cannot write out/e.png: Permission denied\n", false, true},
    };
    for (const Case& c : cases) {
        if (c.readOnly) {
            fs::permissions(folder.file("out/e.png"), fs::perms::owner_read);
        }
        const auto before = snapshot();
        const std::string arguments
            = "--draw-only --size 160x96 --explorer-image " + c.target + " gaussian-2fig.kvx";
        const BatchRun result = [&] {
            if (!c.fullDisk) {
                return run(arguments);
            }
            const FileSizeLimit limit(256);
            return run(arguments);
        }();
        EXPECT_EQ(result.status, 1) << c.target;
        EXPECT_EQ(result.err, c.error) << c.target;
        EXPECT_EQ(result.out, "") << c.target;
        EXPECT_EQ(snapshot(), before) << c.target;
    }
    EXPECT_EQ(read("out/e.png"), "the picture of an earlier run");
}

// Frames of an array axis: run.h5 holds ez, kX x kY x 3, a bump moving
// along i whose largest values are 1, 2 and 1.5.
class BatchExplorerFramesTest : public BatchExplorerImageTest {
protected:
    static constexpr int kX = 9;
    static constexpr int kY = 7;

    void SetUp() override
    {
        const double weights[] = {1.0, 2.0, 1.5};
        std::vector<double> values;
        for (int i = 0; i < kX; ++i) {
            for (int j = 0; j < kY; ++j) {
                for (int k = 0; k < 3; ++k) {
                    const double x = i / 8.0 - 0.3 - 0.2 * k;
                    const double y = j / 6.0 - 0.5;
                    values.push_back(weights[k] * std::exp(-8 * (x * x + y * y)));
                }
            }
        }
        ASSERT_TRUE(kvx::testing::writeHdf5File(folder.file("run.h5"), {{"ez", {kX, kY, 3}, values, {}}}));
    }

    // The settings of a draw-only run on frame `k` of run.h5, as one shell text.
    static std::string on(int k, const std::string& more)
    {
        return "--draw-only --set 'txtInputFileName=run.h5:ez[:,:," + std::to_string(k)
            + "]' --set txtDataX=" + std::to_string(kX) + " --set txtDataY=" + std::to_string(kY)
            + " --set Option10=1 --set chkNormalization=0 --set chkDBTransformation=0 --size 320x160 " + more
            + " gaussian-2fig.kvx";
    }

    // The SVG's text without its caption, the lines of text left of the figures.
    static std::string withoutCaption(std::string svg)
    {
        return std::regex_replace(svg, std::regex(">run\\.h5:ez[^<]*</text>"), "></text>");
    }
};

TEST_F(BatchExplorerFramesTest, EachFrameIsWrittenNamedByItsNumber)
{
    const BatchRun frames = run(on(0, "--frames 1:3 --map both --explorer-image out/e-%02d.png"));
    ASSERT_EQ(frames.status, 0) << frames.err;
    EXPECT_EQ(frames.err, "");
    EXPECT_EQ(frames.out, "out/e-01.png\nout/e-02.png\n");
    EXPECT_FALSE(fs::exists(folder.file("out/e-00.png")));
    for (const char* name : {"out/e-01.png", "out/e-02.png"}) {
        EXPECT_EQ(pngSize(read(name)), std::make_pair(320U, 160U)) << name;
    }
    EXPECT_NE(read("out/e-01.png"), read("out/e-02.png"));
}

// Every frame is drawn in the square and colour scale of the whole series,
// as the Explorer shows a frame of the input: apart from the caption, the
// picture of frame k is the Explorer's picture of the input that shows it.
TEST_F(BatchExplorerFramesTest, FramesAreDrawnInTheSeriesScaleAsTheExplorerShowsThem)
{
    const BatchRun frames = run(on(0, "--frames all --map both --explorer-image out/f%d.svg"));
    ASSERT_EQ(frames.status, 0) << frames.err;
    EXPECT_EQ(frames.out, "out/f0.svg\nout/f1.svg\nout/f2.svg\n");
    for (int k = 0; k < 3; ++k) {
        const BatchRun still = run(on(k, "--map both --explorer-image out/still.svg"));
        ASSERT_EQ(still.status, 0) << still.err;
        const std::string frame = read("out/f" + std::to_string(k) + ".svg");
        EXPECT_NE(frame.find("frame " + std::to_string(k) + " (" + std::to_string(k + 1) + " of 3)"),
            std::string::npos);
        EXPECT_TRUE(withoutCaption(frame) == withoutCaption(read("out/still.svg"))) << "frame " << k;
    }
}

// A slice whose plane does not match Data X and Data Y is refused for the
// input as typed, in the Overview's words, whichever picture or frames are
// asked for; nothing is written.
TEST_F(BatchExplorerFramesTest, AGridOfAnotherSizeIsRefusedForTheInputAsTyped)
{
    const std::string input = "--set 'txtInputFileName=run.h5:ez[2:7, :, 2]' ";
    const std::string message = "Data X × Data Y is 9 × 7, but run.h5:ez[2:7, :, 2] is 5 × 7\n";
    for (const char* asked : {"--image out/x.png --explorer-image out/y.png", "--explorer-image out/x.png",
             "--frames all --explorer-image out/x-%d.png", "--frames all --animation out/x.gif"}) {
        const BatchRun result = run(on(0, input + asked));
        EXPECT_EQ(result.status, 1) << asked;
        EXPECT_EQ(result.err, message) << asked;
        EXPECT_EQ(result.out, "") << asked;
        EXPECT_TRUE(fs::is_empty(folder.path() / "out")) << asked;
    }
}

} // namespace
