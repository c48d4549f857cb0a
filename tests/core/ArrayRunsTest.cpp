// A grid saved as text, as NumPy arrays and as HDF5 datasets gives the same
// plot files, byte for byte, through the whole Overview of the batch tool:
// complex and real data, C and Fortran order, planes along each axis.
#include "support/ArrayFiles.h"
#include "support/BatchToolRun.h"
#include "support/Hdf5Files.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kvx {
namespace {

using testing::appendValue;
using testing::Hdf5DatasetSpec;
using testing::TempFolder;
namespace fs = std::filesystem;

const std::string kExamples = std::string(KVX_SOURCE_DIR) + "/examples/";

// Every file a run wrote under out/, by name.
std::map<std::string, std::string> outputs(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder + "/out")) {
        files[entry.path().filename().string()] = TempFolder::read(entry.path().string());
    }
    return files;
}

// Runs an example's parameter file, writing, with the data from `input`
// and the View option `view`, in a folder of its own.
std::map<std::string, std::string> run(const TempFolder& folder, const std::string& name,
    const std::string& input, const std::string& view, const std::string& parameters = "gaussian-2fig.kvx")
{
    const std::string place = folder.file(name);
    fs::create_directories(place + "/out");
    fs::copy_file(kExamples + parameters, place + "/" + parameters);
    const testing::BatchRun result = testing::runBatchTool(
        "--set " + view + "=1 --set 'txtInputFileName=" + input + "' " + parameters, place, folder);
    EXPECT_EQ(result.status, 0) << input << ": " << result.err;
    return outputs(place);
}

TEST(ArrayRuns, TextNumPyAndHdf5GiveTheSamePlotFiles)
{
    constexpr hsize_t kX = 61;
    constexpr hsize_t kY = 61;
    const std::vector<double> items = testing::textDataItems(kExamples + "gaussian.ex");
    ASSERT_EQ(items.size(), 2 * kX * kY);
    std::vector<double> re;
    std::vector<double> im;
    std::string complex;
    for (std::size_t r = 0; r < kX * kY; ++r) {
        re.push_back(items[2 * r]);
        im.push_back(items[2 * r + 1]);
        appendValue(complex, items[2 * r]);
        appendValue(complex, items[2 * r + 1]);
    }
    // The grid as plane 2 of 3 along the middle axis of a pair of cubes.
    std::vector<double> cubeRe;
    std::vector<double> cubeIm;
    for (hsize_t i = 0; i < kX; ++i) {
        for (hsize_t k = 0; k < 3; ++k) {
            for (hsize_t j = 0; j < kY; ++j) {
                cubeRe.push_back(k == 2 ? re[i * kY + j] : 9.0);
                cubeIm.push_back(k == 2 ? im[i * kY + j] : -9.0);
            }
        }
    }
    TempFolder folder;
    testing::writeBytes(folder.file("beam.npy"), testing::npyBytes("<c16", false, {kX, kY}, complex));
    ASSERT_TRUE(testing::writeHdf5File(folder.file("pair.h5"),
        {{"fields/ex.r", {kX, kY}, re, {}}, {"fields/ex.i", {kX, kY}, im, {}}, {"hy", {kX, kY}, re, {}}}));
    ASSERT_TRUE(testing::writeHdf5File(folder.file("compound.h5"), {{"ex", {kX, kY}, re, im}}));
    ASSERT_TRUE(testing::writeHdf5File(
        folder.file("cube.h5"), {{"ex_re", {kX, 3, kY}, cubeRe, {}}, {"ex_im", {kX, 3, kY}, cubeIm, {}}}));

    const std::vector<std::string> inputs{folder.file("beam.npy"), folder.file("pair.h5") + ":/fields/ex",
        folder.file("compound.h5"), folder.file("cube.h5") + ":ex[:,-1,:]"};
    for (const char* view : {"Option3", "Option5"}) { // Amplitude, Imaginary part
        const auto text = run(folder, std::string("text") + view, kExamples + "gaussian.ex", view);
        ASSERT_EQ(text.size(), 4U);
        for (std::size_t k = 0; k < inputs.size(); ++k) {
            EXPECT_TRUE(run(folder, view + std::to_string(k), inputs[k], view) == text) << inputs[k];
        }
    }
}

// The real dipole field (41 points along i, 31 along j), as a Fortran-order
// NumPy array and as the second of two planes along the first axis of an
// HDF5 dataset.
TEST(ArrayRuns, RealDataInEitherOrderGivesTheSamePlotFiles)
{
    constexpr std::uint64_t kX = 41;
    constexpr std::uint64_t kY = 31;
    const std::vector<double> values = testing::textDataItems(kExamples + "dipole.ez");
    ASSERT_EQ(values.size(), kX * kY);
    std::string fortran;
    for (std::uint64_t j = 0; j < kY; ++j) {
        for (std::uint64_t i = 0; i < kX; ++i) {
            appendValue(fortran, values[i * kY + j]);
        }
    }
    std::vector<double> planes(kX * kY, 5.0);
    planes.insert(planes.end(), values.begin(), values.end());
    TempFolder folder;
    testing::writeBytes(folder.file("dipole.npy"), testing::npyBytes("<f8", true, {kX, kY}, fortran));
    ASSERT_TRUE(testing::writeHdf5File(folder.file("dipole.h5"), {{"ez", {2, kX, kY}, planes, {}}}));

    const auto text = run(folder, "text", kExamples + "dipole.ez", "Option10", "dipole-1fig.kvx");
    ASSERT_EQ(text.size(), 2U);
    EXPECT_TRUE(run(folder, "npy", folder.file("dipole.npy"), "Option10", "dipole-1fig.kvx") == text);
    EXPECT_TRUE(
        run(folder, "h5", folder.file("dipole.h5") + "[1,:,:]", "Option10", "dipole-1fig.kvx") == text);
}

} // namespace
} // namespace kvx
