// kovane-batch end to end: the example of each layout, the files it writes
// and prints, and its exit codes.
#include "support/BatchToolRun.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using kvx::testing::BatchRun;
using kvx::testing::TempFolder;
namespace fs = std::filesystem;

class BatchToolTest : public ::testing::Test {
protected:
    BatchToolTest()
    {
        for (const char* name : {"dipole.ez", "gaussian.ex", "waveguide.ey", "dipole-1fig.kvx",
                 "gaussian-2fig.kvx", "gaussian-contour.kvx", "waveguide-6fig.kvx"}) {
            fs::copy_file(fs::path(KVX_SOURCE_DIR) / "examples" / name, folder.path() / name);
        }
        fs::create_directory(folder.path() / "out");
    }

    // Runs the tool in the folder with the arguments as one shell text.
    BatchRun run(const std::string& arguments) const
    {
        return kvx::testing::runBatchTool(arguments, folder.path().string(), folder);
    }

    TempFolder folder;
};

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
        const BatchRun result = run(std::string("--image out/picture.png ") + c.parameters);
        EXPECT_EQ(result.status, 0) << c.parameters << ": " << result.err;
        EXPECT_EQ(result.out, c.printed) << c.parameters;
        EXPECT_EQ(result.err, "") << c.parameters;
        const std::string png = TempFolder::read(folder.file("out/picture.png"));
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << c.parameters;
    }
    const std::string xyb = TempFolder::read(folder.file("out/dipole.xyb"));
    EXPECT_EQ(xyb.substr(0, xyb.find("\r\n")), "xmin=-23,xmax=23,ymin=-23,ymax=23");
}

TEST_F(BatchToolTest, SettingsApplyAfterTheFileAndDrawOnlyWritesNoPlotFile)
{
    const BatchRun result
        = run("--draw-only --set Option2=1 --set txtHeightFactor=5 --image out/six.svg gaussian-2fig.kvx");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "out/six.svg\n");
    const std::string svg = TempFolder::read(folder.file("out/six.svg"));
    EXPECT_NE(svg.find("<title>Kovane WIn Six Figures</title>"), std::string::npos);
    EXPECT_NE(svg.find("stroke=\"#0000ff\""), std::string::npos);
    EXPECT_EQ(folder.listing(),
        "dipole-1fig.kvx dipole.ez gaussian-2fig.kvx gaussian-contour.kvx gaussian.ex out "
        "stderr.txt stdout.txt waveguide-6fig.kvx waveguide.ey ");
    EXPECT_FALSE(fs::exists(folder.file("out/gaussian.xyc")));
}

TEST_F(BatchToolTest, FailuresSayWhyAndExitWithTheirCodes)
{
    folder.write("short.kvx", "1,0,0\r\n");
    folder.write("nodata.kvx",
        "1,0,1,0,0,0,\"none.ex\",\"out/x\",\"p.kvx\",\"\",3,3,1,1,1,0,0,10,225,45,0.1,"
        "\"0\",\"\",\"\",1,1,0,0,1,0,0,0,1\r\n");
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
        {"--image out gaussian-2fig.kvx", 1, "Cannot write out: Is a directory"},
    };
    for (const auto& c : cases) {
        const BatchRun result = run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments << ": " << result.err;
        EXPECT_EQ(result.err.substr(0, std::string(c.errorStart).size()), c.errorStart) << c.arguments;
    }
    EXPECT_FALSE(fs::exists(folder.file("out/x.xyc")));
    const BatchRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: kovane-batch"), std::string::npos);
}

} // namespace
