// Derived fields named by the input text: |E| and |E|² of several real or
// complex components from one file's datasets or from several files, the
// difference of two inputs, their refusals, their frames and crops, and a
// run of the batch tool that takes them as it takes any input.
#include "data/DerivedInput.h"
#include "data/Frames.h"
#include "data/LoadFieldData.h"
#include "explorer/ExplorerFrames.h"
#include "explorer/ExplorerRegion.h"
#include "support/ArrayFiles.h"
#include "support/BatchToolRun.h"
#include "support/Failure.h"
#include "support/Hdf5Files.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kvx {
namespace {

using testing::appendValue;
using testing::TempFolder;
namespace fs = std::filesystem;

// Six points, 2 × 3, in C order, small integers whose sums of squares are
// worked out by hand:
//   ex = 1+2i, 0, 3i, 2, 1−i, 3+4i    |ex|² = 5, 0, 9, 4, 2, 25
//   ey = 2, 1, 4i, i, 1+i, 0          |ey|² = 4, 1, 16, 1, 2, 0
//   ez = 2, 0, 0, 4, 4, 0 (real)      |ez|² = 4, 0, 0, 16, 16, 0
// 3i squared without its conjugate would give −9, not 9.
const std::vector<double> kExRe{1, 0, 0, 2, 1, 3};
const std::vector<double> kExIm{2, 0, 3, 0, -1, 4};
const std::vector<double> kEyRe{2, 1, 0, 0, 1, 0};
const std::vector<double> kEyIm{0, 0, 4, 1, 1, 0};
const std::vector<double> kEz{2, 0, 0, 4, 4, 0};

std::string complexBytes(const std::vector<double>& re, const std::vector<double>& im)
{
    std::string bytes;
    for (std::size_t k = 0; k < re.size(); ++k) {
        appendValue(bytes, re[k]);
        appendValue(bytes, im[k]);
    }
    return bytes;
}

std::string realBytes(const std::vector<double>& values)
{
    std::string bytes;
    for (const double value : values) {
        appendValue(bytes, value);
    }
    return bytes;
}

// A text data file of 2 × 3 complex records.
std::string complexText(const std::vector<double>& re, const std::vector<double>& im)
{
    std::string text = "2 3\n";
    for (std::size_t k = 0; k < re.size(); ++k) {
        text += std::to_string(re[k]) + " " + std::to_string(im[k]) + "\n";
    }
    return text;
}

class DerivedFieldTest : public ::testing::Test {
protected:
    DerivedFieldTest()
    {
        // ex as a pair of datasets, ey as a compound, ez real; and one of
        // another shape.
        EXPECT_TRUE(testing::writeHdf5File(folder.file("run.h5"),
            {{"ex.r", {2, 3}, kExRe, {}}, {"ex.i", {2, 3}, kExIm, {}}, {"ey", {2, 3}, kEyRe, kEyIm},
                {"ez", {2, 3}, kEz, {}}, {"wide", {2, 4}, std::vector<double>(8, 1.0), {}}}));
        testing::writeBytes(folder.file("field-ex.npy"),
            testing::npyBytes("<c16", false, {2, 3}, complexBytes(kExRe, kExIm)));
        testing::writeBytes(
            folder.file("field-ez.npy"), testing::npyBytes("<f8", false, {2, 3}, realBytes(kEz)));
        folder.write("text-ey.dat", complexText(kEyRe, kEyIm));
    }

    // The text with each @ standing for the folder.
    [[nodiscard]] std::string inFolder(const std::string& text) const
    {
        std::string out;
        for (const char c : text) {
            out += c == '@' ? folder.file("") : std::string(1, c);
        }
        return out;
    }

    TempFolder folder;
};

ValueGrid sampling(double dataX, double dataY)
{
    ValueGrid grid;
    grid.DataX = dataX;
    grid.DataY = dataY;
    return grid;
}

std::vector<double> valuesOf(const RawValues& raw)
{
    std::vector<double> values;
    for (std::size_t i = 1; i <= raw.maxI(); ++i) {
        for (std::size_t j = 1; j <= raw.maxJ(); ++j) {
            values.push_back(raw(i, j));
        }
    }
    return values;
}

TEST_F(DerivedFieldTest, AmplitudeIntensityAndDifferencesAgainstValuesByHand)
{
    const double r13 = std::sqrt(13.0);
    const double r21 = std::sqrt(21.0);
    const double r20 = std::sqrt(20.0);
    const struct {
        std::string text; // @ for the folder
        Quantity quantity;
        std::vector<double> values;
        double dataX = 2;
        double dataY = 3;
    } cases[] = {
        // Σ|Fᵢ|² of a pair, a compound and a real dataset of one file.
        {"@run.h5:{ex,ey,ez}", Quantity::Intensity, {13, 1, 25, 21, 20, 25}},
        {"@run.h5:{ex,ey,ez}", Quantity::Amplitude, {r13, 1, 5, r21, r20, 5}},
        {"@run.h5:{ex,ey}[:,:]", Quantity::Amplitude, {3, 1, 5, std::sqrt(5.0), 2, 5}},
        {"@run.h5:{ez,ez}", Quantity::Intensity, {8, 0, 0, 32, 32, 0}},
        // Components from several files, of each kind.
        {"@field-{ex,ez}.npy", Quantity::Intensity, {9, 0, 9, 20, 18, 25}},
        {"{@field-ex.npy,@text-ey.dat}", Quantity::Intensity, {9, 1, 25, 5, 4, 25}},
        // A crop of every component.
        {"@run.h5:{ex,ey,ez}[1:2, 0:2]", Quantity::Intensity, {21, 20}, 1, 2},
        // ex − ey = −1+2i, −1, −i, 2−i, −2i, 3+4i: the quantity of the difference.
        {"@run.h5:ex - @run.h5:ey", Quantity::RealPart, {-1, -1, 0, 2, 0, 3}},
        {"@run.h5:ex - @run.h5:ey", Quantity::ImaginaryPart, {2, 0, -1, -1, -2, 4}},
        {"@run.h5:ex - @run.h5:ey", Quantity::Intensity, {5, 1, 1, 5, 4, 25}},
        {"@run.h5:ex - @text-ey.dat", Quantity::Amplitude, {std::sqrt(5.0), 1, 1, std::sqrt(5.0), 2, 5}},
        {"@run.h5:ex - @run.h5:ey", Quantity::FieldAtPhase, {-1, -1, 0, 2, 0, 3}},
        {"@field-ez.npy - @run.h5:ez", Quantity::RealValue, {0, 0, 0, 0, 0, 0}},
        // A difference of lists, component by component: 2|ex − ey|².
        {"@run.h5:{ex,ey} - @run.h5:{ey,ex}", Quantity::Intensity, {10, 2, 2, 10, 8, 50}},
    };
    for (const auto& c : cases) {
        const Result<RawValues> loaded = LoadFieldData({inFolder(c.text), c.dataX, c.dataY, c.quantity});
        ASSERT_TRUE(loaded) << c.text << ": " << failureOf(loaded);
        const std::vector<double> values = valuesOf(*loaded);
        ASSERT_EQ(values.size(), c.values.size()) << c.text;
        for (std::size_t k = 0; k < values.size(); ++k) {
            EXPECT_DOUBLE_EQ(values[k], c.values[k]) << c.text << " " << quantityName(c.quantity) << " " << k;
        }
    }
}

TEST_F(DerivedFieldTest, ADifferenceHasPhasesOfItsOwn)
{
    // The parts are read once, and the field at 90° is the imaginary part.
    const FieldSource source{
        folder.file("run.h5:ex") + " - " + folder.file("run.h5:ey"), 2, 3, Quantity::FieldAtPhase, 90.0};
    const Result<ComplexParts> parts = LoadComplexParts(source);
    ASSERT_TRUE(parts) << failureOf(parts);
    EXPECT_EQ(valuesOf(parts->imaginary), (std::vector<double>{2, 0, -1, -1, -2, 4}));
    const Result<RawValues> atPhase = FieldAtPhaseOf(*parts, source);
    ASSERT_TRUE(atPhase);
    EXPECT_EQ(valuesOf(*atPhase), valuesOf(*LoadFieldData(source)));
    EXPECT_EQ(valuesOf(*LoadFieldModulus(source))[5], 5.0);
    EXPECT_EQ(failureOf(LoadComplexParts({folder.file("run.h5:{ex,ey}"), 2, 3, Quantity::FieldAtPhase})),
        folder.file("run.h5:{ex,ey}") + " has 2 components; phases need a field of one");
}

TEST_F(DerivedFieldTest, RefusalsSayWhyInOneLine)
{
    const std::string run = folder.file("run.h5");
    const struct {
        std::string text;
        Quantity quantity;
        std::string message;
    } cases[] = {
        {run + ":{ex,wide}", Quantity::Amplitude,
            run + ":wide is 2 × 4, but " + run + ":ex is 2 × 3; components take one shape"},
        {run + ":ex - " + run + ":wide", Quantity::RealPart,
            run + ":wide is 2 × 4, but " + run + ":ex is 2 × 3; a difference takes inputs of one shape"},
        {run + ":{ex,ey,ez}", Quantity::RealPart,
            run
                + ":{ex,ey,ez} has 3 components; a field of several components shows Amplitude or Intensity, "
                  "not Real part"},
        {run + ":{ex,ey}", Quantity::FieldAtPhase,
            run
                + ":{ex,ey} has 2 components; a field of several components shows Amplitude or Intensity, "
                  "not Field at phase"},
        {run + ":{ex,ey", Quantity::Amplitude, run + ":{ex,ey: the brace list is not closed by a }"},
        {run + ":ex,ey}", Quantity::Amplitude, run + ":ex,ey}: a } closes no brace list"},
        {run + ":{ex,{ey,ez}}", Quantity::Amplitude,
            run
                + ":{ex,{ey,ez}}: a brace list holds another; name the components in one list, as "
                  "run.h5:{ex,ey,ez}"},
        {run + ":{ex,ey}{a,b}", Quantity::Amplitude,
            run
                + ":{ex,ey}{a,b}: more than one brace list; name the components in one, as "
                  "run.h5:{ex,ey,ez}"},
        {run + ":{}", Quantity::Amplitude, run + ":{}: the brace list {} names no components"},
        {run + ":{ex}", Quantity::Amplitude,
            run + ":{ex}: the brace list {ex} names one component; name two or more, as run.h5:{ex,ey,ez}"},
        {run + ":{ex,,ey}", Quantity::Amplitude,
            run + ":{ex,,ey}: the brace list {ex,,ey} has an empty item"},
        {run + ":{ex,ey} - " + run + ":ez", Quantity::Amplitude,
            run + ":{ex,ey} - " + run + ":ez: " + run + ":{ex,ey} names 2 components, but " + run
                + ":ez names 1; a difference takes as many from each side"},
        {" - " + run + ":ez", Quantity::RealValue,
            " - " + run + ":ez: a difference needs an input text on each side of \" - \""},
        // A real component needs no complex view; a real difference does.
        {run + ":ez - " + run + ":ez", Quantity::Amplitude, run + ":ez holds real values; choose Real value"},
    };
    for (const auto& c : cases) {
        const std::string message = failureOf(LoadFieldData({c.text, 2, 3, c.quantity}));
        EXPECT_EQ(message, c.message) << c.text;
        EXPECT_EQ(message.find('\n'), std::string::npos);
        // The frame plan's check of the input says the same before any frame.
        if (c.quantity != Quantity::FieldAtPhase) {
            EXPECT_EQ(failureOf(checkArrayPlane({c.text, 2, 3, c.quantity})), c.message) << c.text;
        }
    }
}

TEST_F(DerivedFieldTest, FilesNamedWithBracesOrAMinusAreThoseFiles)
{
    const std::string braces = folder.write("odd{a,b}.npy", "x");
    const std::string minus = folder.write("run - 2.npy", "x");
    for (const std::string& text : {braces, minus, minus + "[0:1,:]"}) {
        const Result<DerivedInput> input = parseDerivedInput(text);
        ASSERT_TRUE(input) << failureOf(input);
        EXPECT_EQ(input->components, std::vector<std::string>{text});
        EXPECT_FALSE(input->derived());
    }
    // A minus in a file name beside the one that splits: the split with a
    // file on each side wins.
    const Result<DerivedInput> input = parseDerivedInput(minus + " - " + folder.file("field-ez.npy"));
    ASSERT_TRUE(input);
    EXPECT_EQ(input->components, std::vector<std::string>{minus});
    EXPECT_EQ(input->subtracted, std::vector<std::string>{folder.file("field-ez.npy")});
    // Items with slices of their own, commas in brackets kept.
    const Result<DerivedInput> sliced = parseDerivedInput("a.h5:{ex[:,:,1],ey[0:2, :,2]}");
    ASSERT_TRUE(sliced);
    EXPECT_EQ(sliced->components, (std::vector<std::string>{"a.h5:ex[:,:,1]", "a.h5:ey[0:2, :,2]"}));
}

TEST_F(DerivedFieldTest, ComponentsAreNamedAgainAsOneText)
{
    const struct {
        DerivedInput input;
        std::string text;
    } cases[] = {
        {{{"out/ex-000100.h5:f", "out/ey-000100.h5:f", "out/ez-000100.h5:f"}, {}},
            "out/{ex,ey,ez}-000100.h5:f"},
        {{{"run.h5:ex[:,:,3]", "run.h5:ey[:,:,3]"}, {}}, "run.h5:{ex,ey}[:,:,3]"},
        {{{"total.h5:ez[:,:,3]"}, {"incident.h5:ez[:,:,3]"}}, "total.h5:ez[:,:,3] - incident.h5:ez[:,:,3]"},
        {{{"a.h5:ex", "a.h5:ex"}, {}}, "{a.h5:ex,a.h5:ex}"},
    };
    for (const auto& c : cases) {
        const Result<std::string> text = derivedInputText(c.input);
        EXPECT_EQ(text.value_or(failureOf(text)), c.text);
    }
}

TEST_F(DerivedFieldTest, ASeriesOfDerivedFieldsPlaysFrameByFrame)
{
    // Two frames of two components, each frame's ex the k-th of its series.
    fs::create_directories(folder.file("out"));
    for (int k = 0; k < 2; ++k) {
        std::vector<double> ex = kEz;
        ex[0] += k;
        testing::writeBytes(folder.file("out/ex-" + std::to_string(k) + ".npy"),
            testing::npyBytes("<f8", false, {2, 3}, realBytes(ex)));
        testing::writeBytes(folder.file("out/ey-" + std::to_string(k) + ".npy"),
            testing::npyBytes("<c16", false, {2, 3}, complexBytes(kEyRe, kEyIm)));
    }
    const std::string text = folder.file("out/{ex,ey}-*.npy");
    ASSERT_TRUE(namesFileSeries(text));
    const Result<FrameSeries> series = inputFrames(text, "all");
    ASSERT_TRUE(series) << failureOf(series);
    ASSERT_EQ(series->size(), 2U);
    EXPECT_TRUE(checkSeriesSizes(*series));
    const Frame second = series->frame(1);
    EXPECT_EQ(second.inputText, folder.file("out/{ex,ey}-1.npy"));
    EXPECT_EQ(second.label, "{ex,ey}-1.npy");
    const Result<RawValues> loaded = LoadFieldData({second.inputText, 2, 3, Quantity::Intensity});
    ASSERT_TRUE(loaded) << failureOf(loaded);
    EXPECT_EQ(valuesOf(*loaded), (std::vector<double>{13, 1, 16, 17, 18, 0}));

    // Frames along an axis of both inputs of a difference.
    std::vector<double> cube(2 * 3 * 4);
    for (std::size_t k = 0; k < cube.size(); ++k) {
        cube[k] = static_cast<double>(k);
    }
    ASSERT_TRUE(testing::writeHdf5File(folder.file("total.h5"), {{"ez", {2, 3, 4}, cube, {}}}));
    ASSERT_TRUE(testing::writeHdf5File(
        folder.file("incident.h5"), {{"ez", {2, 3, 4}, std::vector<double>(cube.size(), 1.0), {}}}));
    const std::string difference
        = folder.file("total.h5:ez[:,:,0]") + " - " + folder.file("incident.h5:ez[:,:,0]");
    const Result<FrameSeries> axis = inputFrames(difference, "all");
    ASSERT_TRUE(axis) << failureOf(axis);
    ASSERT_EQ(axis->size(), 4U);
    EXPECT_EQ(axis->frame(3).inputText,
        folder.file("total.h5:ez[:,:,3]") + " - " + folder.file("incident.h5:ez[:,:,3]"));
    EXPECT_EQ(axis->frame(3).label, "ez[:,:,3] - ez[:,:,3]");
    const Result<RawValues> third = LoadFieldData({axis->frame(3).inputText, 2, 3, Quantity::RealValue});
    ASSERT_TRUE(third) << failureOf(third);
    EXPECT_EQ(valuesOf(*third), (std::vector<double>{2, 6, 10, 14, 18, 22}));

    // A series whose inputs differ in shape is refused before any frame.
    testing::writeBytes(folder.file("out/ey-2.npy"), testing::npyBytes("<f8", false, {3, 2}, realBytes(kEz)));
    testing::writeBytes(folder.file("out/ex-2.npy"), testing::npyBytes("<f8", false, {2, 3}, realBytes(kEz)));
    const Result<FrameSeries> shapes = inputFrames(folder.file("out/{ex,ey}-*.npy"), "2:3");
    ASSERT_TRUE(shapes) << failureOf(shapes);
    EXPECT_EQ(failureOf(checkSeriesSizes(*shapes)),
        folder.file("out/ey-2.npy") + " is 3 × 2, but " + folder.file("out/ex-2.npy")
            + " is 2 × 3; components take one shape");

    // Inputs whose frames do not pair are refused.
    EXPECT_EQ(
        failureOf(inputFrames(folder.file("out/{ex,ey}-*.npy - ") + folder.file("out/{ex,ey}-1.npy"), "all")),
        folder.file("out/ex-1.npy")
            + " has no axis of frames: they run along an axis of an HDF5 or NumPy array "
              "that the slice fixes by index, as run.h5:ez[:,:,0]");
}

TEST_F(DerivedFieldTest, TheExplorerOffersPhasesOfADifferenceOnly)
{
    const auto sourcesOf = [&](const std::string& text) {
        OverviewRequest request;
        request.inputText = inFolder(text);
        request.data.source = {request.inputText, 2, 3, Quantity::Amplitude};
        const Result<std::vector<ExplorerFrameSource>> sources = explorerFrameSources(request);
        EXPECT_TRUE(sources) << failureOf(sources);
        return sources.value_or(std::vector<ExplorerFrameSource>());
    };
    EXPECT_TRUE(sourcesOf("@run.h5:{ex,ey}").empty());
    const std::vector<ExplorerFrameSource> difference = sourcesOf("@run.h5:ex - @run.h5:ey");
    ASSERT_EQ(difference.size(), 2U);
    EXPECT_EQ(difference[1].kind, FrameSourceKind::Phase);
}

TEST_F(DerivedFieldTest, ARegionCropsEveryInput)
{
    const ValueGrid grid = sampling(2, 3);
    const Result<RegionInput> region = regionInputText(folder.file("run.h5:{ex,ey}"), grid, {1, 2, 2, 3});
    ASSERT_TRUE(region) << failureOf(region);
    EXPECT_EQ(region->inputText, folder.file("run.h5:{ex,ey}[:,1:3]"));
    const Result<RawValues> loaded = LoadFieldData({region->inputText, 2, 2, Quantity::Intensity});
    ASSERT_TRUE(loaded) << failureOf(loaded);
    EXPECT_EQ(valuesOf(*loaded), (std::vector<double>{1, 25, 4, 25}));
}

// Every file a run wrote under out/, by name.
std::map<std::string, std::string> outputs(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder + "/out")) {
        files[entry.path().filename().string()] = TempFolder::read(entry.path().string());
    }
    return files;
}

// The batch tool's Overview takes a derived input as any other: |E| of two
// real components, and a difference 2E − E, give the plot files of E
// itself, byte for byte (the values are those of single precision, so that
// E's own Amplitude takes its imaginary part unchanged).
TEST(DerivedFieldRuns, TheBatchToolDrawsDerivedFieldsAsItDrawsAField)
{
    const std::string examples = std::string(KVX_SOURCE_DIR) + "/examples/";
    constexpr hsize_t kX = 61;
    constexpr hsize_t kY = 61;
    const std::vector<double> items = testing::textDataItems(examples + "gaussian.ex");
    ASSERT_EQ(items.size(), 2 * kX * kY);
    std::vector<double> re;
    std::vector<double> im;
    std::vector<double> twiceRe;
    std::vector<double> twiceIm;
    for (std::size_t r = 0; r < kX * kY; ++r) {
        re.push_back(static_cast<float>(items[2 * r]));
        im.push_back(static_cast<float>(items[2 * r + 1]));
        twiceRe.push_back(2 * re.back());
        twiceIm.push_back(2 * im.back());
    }
    TempFolder folder;
    const std::string parts = folder.file("parts.h5");
    ASSERT_TRUE(testing::writeHdf5File(parts, {{"a", {kX, kY}, re, {}}, {"b", {kX, kY}, im, {}}}));
    ASSERT_TRUE(testing::writeHdf5File(folder.file("field.h5"), {{"ex", {kX, kY}, re, im}}));
    ASSERT_TRUE(testing::writeHdf5File(folder.file("total.h5"), {{"ex", {kX, kY}, twiceRe, twiceIm}}));

    std::map<std::string, std::map<std::string, std::string>> runs;
    for (const std::string& input : {folder.file("field.h5"), parts + ":{a,b}",
             folder.file("total.h5") + " - " + folder.file("field.h5")}) {
        const std::string place = folder.file("run" + std::to_string(runs.size()));
        fs::create_directories(place + "/out");
        fs::copy_file(examples + "gaussian-2fig.kvx", place + "/gaussian-2fig.kvx");
        const testing::BatchRun result = testing::runBatchTool(
            "--set Option3=1 --set 'txtInputFileName=" + input + "' gaussian-2fig.kvx", place, folder);
        ASSERT_EQ(result.status, 0) << input << ": " << result.err;
        runs[input] = outputs(place);
        ASSERT_EQ(runs[input].size(), 4U);
    }
    for (const auto& [input, files] : runs) {
        EXPECT_TRUE(files == runs.begin()->second) << input;
    }
}

} // namespace
} // namespace kvx
