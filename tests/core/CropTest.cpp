// A region of a grid typed after the input's name ("run.h5:ez[50:150, :, 5]",
// "field.npy[100:400, 100:400]", "run1.dat[50:150, 20:80]"): how ranges are
// read, that a crop of each kind of file gives the plot files of a file
// holding just that region, and the one-line refusals of bad ranges.
#include "data/ArrayPlane.h"
#include "data/LoadFieldData.h"

#include "support/ArrayFiles.h"
#include "support/BatchToolRun.h"
#include "support/Failure.h"
#include "support/Hdf5Files.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kvx {
namespace {

using testing::appendValue;
using testing::TempFolder;
namespace fs = std::filesystem;

const std::string kExamples = std::string(KVX_SOURCE_DIR) + "/examples/";

TEST(Crop, RangesAreReadAsNumPyReadsThemAndWrittenBack)
{
    struct Case {
        const char* typed;
        const char* written; // sliceText of what was read
        std::uint64_t startI;
        std::uint64_t countI;
        std::uint64_t startJ;
        std::uint64_t countJ;
    };
    // On an array of 20 × 3 × 10.
    const Case cases[] = {
        {"[:, 1, :]", "[:,1,:]", 0, 20, 0, 10},
        {"[5:15, 1, :]", "[5:15,1,:]", 5, 10, 0, 10},
        {"[ 5 : 15 , -1 , 2: ]", "[5:15,-1,2:]", 5, 10, 2, 8},
        {"[:4, 0, :-1]", "[:4,0,:-1]", 0, 4, 0, 9},
        {"[-20:-19, 0, -10:10]", "[-20:-19,0,-10:10]", 0, 1, 0, 10},
        {"[+19:20, 2, 9:]", "[19:20,2,9:]", 19, 1, 9, 1},
        {"[0, 1:3, 4:6]", "[0,1:3,4:6]", 1, 2, 4, 2},
    };
    for (const Case& c : cases) {
        const Result<SliceSpec> slice = parseSlice(c.typed);
        ASSERT_TRUE(slice.has_value()) << c.typed << ": " << failureOf(slice);
        EXPECT_EQ(sliceText(*slice), c.written) << c.typed;
        const Result<ArrayPlane> plane = resolvePlane(*slice, {20, 3, 10}, "run.h5:ez", c.typed);
        ASSERT_TRUE(plane.has_value()) << c.typed << ": " << failureOf(plane);
        EXPECT_EQ(plane->startI, c.startI) << c.typed;
        EXPECT_EQ(plane->countI, c.countI) << c.typed;
        EXPECT_EQ(plane->startJ, c.startJ) << c.typed;
        EXPECT_EQ(plane->countJ, c.countJ) << c.typed;
    }
}

// The Gaussian beam example (61 × 61, complex) as the files a crop is taken
// of, and the region i 10 … 49, j 5 … 54 of it as a text data file alone.
class CropFiles : public ::testing::Test {
protected:
    static constexpr std::uint64_t kX = 61;
    static constexpr std::uint64_t kY = 61;

    void SetUp() override
    {
        const std::vector<double> items = testing::textDataItems(kExamples + "gaussian.ex");
        ASSERT_EQ(items.size(), 2 * kX * kY);
        std::string cOrder;
        std::string fortran;
        std::vector<double> cubeRe;
        std::vector<double> cubeIm;
        for (std::uint64_t i = 0; i < kX; ++i) {
            for (std::uint64_t j = 0; j < kY; ++j) {
                appendValue(cOrder, items[2 * (i * kY + j)]);
                appendValue(cOrder, items[2 * (i * kY + j) + 1]);
                appendValue(fortran, items[2 * (j * kX + i)]);
                appendValue(fortran, items[2 * (j * kX + i) + 1]);
            }
            // The grid as the second of two planes along the middle axis.
            for (std::uint64_t k = 0; k < 2; ++k) {
                for (std::uint64_t j = 0; j < kY; ++j) {
                    cubeRe.push_back(k == 1 ? items[2 * (i * kY + j)] : 9.0);
                    cubeIm.push_back(k == 1 ? items[2 * (i * kY + j) + 1] : -9.0);
                }
            }
        }
        testing::writeBytes(folder.file("c.npy"), testing::npyBytes("<c16", false, {kX, kY}, cOrder));
        // Fortran order holds (i, j) at j × 61 + i, so the place i × 61 + j holds (j, i).
        testing::writeBytes(folder.file("f.npy"), testing::npyBytes("<c16", true, {kX, kY}, fortran));
        ASSERT_TRUE(testing::writeHdf5File(folder.file("cube.h5"), {{"ex", {kX, 2, kY}, cubeRe, cubeIm}}));

        std::string region = "40 50\n";
        char line[80];
        for (std::uint64_t i = 10; i < 50; ++i) {
            for (std::uint64_t j = 5; j < 55; ++j) {
                std::snprintf(
                    line, sizeof line, "%.17g,%.17g\n", items[2 * (i * kY + j)], items[2 * (i * kY + j) + 1]);
                region += line;
            }
        }
        folder.write("region.dat", region);
    }

    // Every file an Overview of the Gaussian example's two figures wrote,
    // by name, with the data from `input` and the View option `view`.
    std::map<std::string, std::string> run(const std::string& name, const std::string& input,
        const std::string& view, int dataX = 40, int dataY = 50) const
    {
        const std::string place = folder.file(name);
        fs::create_directories(place + "/out");
        fs::copy_file(kExamples + "gaussian-2fig.kvx", place + "/gaussian-2fig.kvx");
        const testing::BatchRun result = testing::runBatchTool("--set " + view
                + "=1 --set 'txtInputFileName=" + input + "' --set txtDataX=" + std::to_string(dataX)
                + " --set txtDataY=" + std::to_string(dataY) + " gaussian-2fig.kvx",
            place, folder);
        EXPECT_EQ(result.status, 0) << input << ": " << result.err;
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(place + "/out")) {
            files[entry.path().filename().string()] = TempFolder::read(entry.path().string());
        }
        return files;
    }

    TempFolder folder;
};

TEST_F(CropFiles, ACropGivesThePlotFilesOfAFileOfItsRegion)
{
    // The same region written in several ways, for each kind of file.
    const std::vector<std::string> crops{
        kExamples + "gaussian.ex[10:50, 5:-6]",
        folder.file("c.npy") + "[10:50,5:55]",
        folder.file("f.npy") + "[-51:-11, 5:-6]",
        folder.file("cube.h5") + ":ex[10:50, -1, 5:55]",
    };
    for (const char* view : {"Option3", "Option5"}) { // Amplitude, Imaginary part
        const auto region = run(std::string("region") + view, folder.file("region.dat"), view);
        ASSERT_EQ(region.size(), 4U);
        for (std::size_t k = 0; k < crops.size(); ++k) {
            EXPECT_TRUE(run(view + std::to_string(k), crops[k], view) == region) << crops[k];
        }
    }
}

TEST_F(CropFiles, BadRangesAreRefusedInOneLineNamingTheInputAndTheAxis)
{
    struct Source {
        std::string before; // the input up to its slice
        std::string middle; // the fixed entries between the two ranges
        int axisJ;
    };
    const Source sources[] = {
        {kExamples + "gaussian.ex", "", 1},
        {folder.file("c.npy"), "", 1},
        {folder.file("cube.h5") + ":ex", "-1, ", 2},
    };
    struct Case {
        const char* rangeI;
        const char* rangeJ;
        std::string reason; // after "input: "; {j} stands for axis j's number
    };
    const Case cases[] = {
        {"10:10", ":", "10:10 holds no point of axis 0; a crop keeps at least one"},
        {"50:10", "5:-6", "50:10 runs backwards along axis 0; write the lower end first, as 10:50"},
        {"-5:-10", ":", "-5:-10 runs backwards along axis 0; write the lower end first, as -10:-5"},
        {"10:100", ":", "10:100 lies beyond axis 0, which has 61 points"},
        {"-70:", ":", "-70: lies beyond axis 0, which has 61 points"},
        {":", "0:62", "0:62 lies beyond axis {j}, which has 61 points"},
        {"10:50:2", ":", "10:50:2 on axis 0 takes a step; a crop keeps every point, as 10:50"},
        {"1:x", ":", "\"1:x\" in a slice is not a range of whole numbers, like 50:150"},
    };
    for (const Source& source : sources) {
        for (const Case& c : cases) {
            const std::string input = source.before + "[" + c.rangeI + ", " + source.middle + c.rangeJ + "]";
            std::string reason = c.reason;
            if (const std::size_t at = reason.find("{j}"); at != std::string::npos) {
                reason.replace(at, 3, std::to_string(source.axisJ));
            }
            EXPECT_EQ(failureOf(LoadFieldData({input, 40, 50, Quantity::Amplitude})), input + ": " + reason);
        }
        // Data X and Data Y must be the region's size.
        const std::string input = source.before + "[10:50, " + source.middle + "5:-6]";
        EXPECT_EQ(failureOf(LoadFieldData({input, 61, 50, Quantity::Amplitude})),
            "Data X × Data Y is 61 × 50, but " + input + " is 40 × 50");
        EXPECT_TRUE(LoadFieldData({input, 40, 50, Quantity::Amplitude}).has_value()) << input;
    }
    // More ranges than the file has axes.
    const std::string text = kExamples + "gaussian.ex";
    EXPECT_EQ(failureOf(LoadFieldData({text + "[0:5, 0:5, 0:5]", 5, 5, Quantity::Amplitude})),
        text + " is a text data file of two axes; a slice of it takes a range of each, as " + text
            + "[50:150, 20:80]");
    EXPECT_EQ(failureOf(LoadFieldData({folder.file("c.npy") + "[0:5, 0:5, 0:5]", 5, 5, Quantity::Amplitude})),
        "The slice gives 3 axes, but " + folder.file("c.npy") + " has 2 (61 × 61)");
}

TEST(Crop, ATextFileIsReadNoFurtherThanTheRegionsLastRecord)
{
    TempFolder folder;
    // Records after (1, 2), the region's last, are not numbers and never read.
    const std::string path = folder.write("run1.dat", "3 4\n1 2 3 4\n5 6 7 x\nx x x x\n");
    const Result<RawValues> raw = LoadFieldData({path + "[0:2, 1:3]", 2, 2, Quantity::RealValue});
    ASSERT_TRUE(raw.has_value()) << failureOf(raw);
    EXPECT_EQ(raw->maxI(), 2u);
    EXPECT_EQ(raw->maxJ(), 2u);
    EXPECT_EQ((std::vector<double>{(*raw)(1, 1), (*raw)(1, 2), (*raw)(2, 1), (*raw)(2, 2)}),
        (std::vector<double>{2, 3, 6, 7}));
    // A bad item before the region's end is named as in a whole load.
    EXPECT_EQ(failureOf(LoadFieldData({path + "[1:3, 0:4]", 2, 4, Quantity::RealValue})),
        path + ": item 10 (\"x\") on line 3 is not a number");
    // A file that ends inside the region, and a header that gives no grid.
    const std::string shortFile = folder.write("short.dat", "3 4\n1 2 3 4 5 6\n");
    EXPECT_EQ(failureOf(LoadFieldData({shortFile + "[1:2, :]", 1, 4, Quantity::RealValue})),
        shortFile + " ends after 6 of 8 records");
    const std::string odd = folder.write("odd.dat", "2.5 4\n1 2 3 4 5 6 7 8 9 10\n");
    EXPECT_EQ(failureOf(LoadFieldData({odd + "[0:2, 1:3]", 2, 2, Quantity::RealValue})),
        odd
            + "[0:2, 1:3]: its header gives a grid of 2.5 × 4 points; a crop needs whole numbers of at least "
              "1");
}

} // namespace
} // namespace kvx
