// Frames along an array axis and over a series of files: which frames a
// range picks, the input text each frame is loaded from, and that loading a
// frame reads exactly the plane a one-frame run of that text reads.
#include "data/Frames.h"
#include "commands/FormCommands.h"
#include "data/FrameRange.h"
#include "data/LoadFieldData.h"
#include "explorer/ExplorerPicture.h"
#include "form/FormModel.h"
#include "frames/FramePlan.h"
#include "frames/FrameRequest.h"
#include "model/StatusReporter.h"
#include "overview/FormRequest.h"
#include "overview/GridLoading.h"
#include "overview/RunOverview.h"
#include "text/NaturalOrder.h"

#include "support/ArrayFiles.h"
#include "support/Failure.h"
#include "support/Hdf5Files.h"
#include "support/RecordingFigures.h"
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

// parseFrameRange takes the text, the axis length (12) and a description used in refusals, and
// gives start, step and count. "2:9:3" picks 2, 5 and 8, so the count is 3, while "2:8:3" stops at
// 5 because B is exclusive. "all" ignores case and surrounding spaces.
TEST(FrameRange, PicksFramesAsNumPyDoes)
{
    struct Case {
        const char* text;
        std::uint64_t start;
        std::uint64_t step;
        std::uint64_t count;
    };
    // A negative bound adds the length: "-3:" starts at 9, ":-1" ends before 11 and so holds 11
    // frames, and "-12:-11" is 0:1. A step wider than the range still picks the start, so
    // "0:12:100" gives one frame.
    const Case cases[] = {
        {"all", 0, 1, 12},
        {" ALL ", 0, 1, 12},
        {"0:12", 0, 1, 12},
        {"2:8:3", 2, 3, 2},
        {"2:9:3", 2, 3, 3},
        {"11:12", 11, 1, 1},
        {"-3:", 9, 1, 3},
        {":-1", 0, 1, 11},
        {"-12:-11", 0, 1, 1},
        {":", 0, 1, 12},
        {"::5", 0, 5, 3},
        {" +1 : 4 ", 1, 1, 3},
        {"0:12:100", 0, 100, 1},
    };
    for (const Case& c : cases) {
        const Result<FrameRange> range = parseFrameRange(c.text, 12, "ez has 12 along axis 2");
        ASSERT_TRUE(range.has_value()) << c.text << ": " << failureOf(range);
        EXPECT_EQ(range->start, c.start) << c.text;
        EXPECT_EQ(range->step, c.step) << c.text;
        EXPECT_EQ(range->count, c.count) << c.text;
    }
}

// Unlike NumPy slicing, which clamps bounds and allows empty slices and negative steps, a bound
// beyond the length, an empty range and a step below 1 are all refused here, each with a message
// that repeats the text.
TEST(FrameRange, RefusesInOneLine)
{
    // The tail of the message for texts that are not A:B or A:B:S at all; the quoted text goes
    // before it.
    const std::string form = " is not a range of frames: write A:B, A:B:S or all";
    // "5:5", "6:2" and "-1:-2" are empty. "1.5:3" is not whole, and "1:2:3:4" has four parts. The
    // 20-digit bound is over the largest 64-bit unsigned value, so it is refused as malformed text
    // rather than measured against the length.
    const std::pair<const char*, std::string> cases[] = {
        {"0:20", "frames 0:20, but ez has 12 along axis 2"},
        {"12:13", "frames 12:13, but ez has 12 along axis 2"},
        {"-13:", "frames -13:, but ez has 12 along axis 2"},
        {"0:-13", "frames 0:-13, but ez has 12 along axis 2"},
        {"5:5", "frames 5:5 hold no frame: B must lie beyond A"},
        {"6:2", "frames 6:2 hold no frame: B must lie beyond A"},
        {"-1:-2", "frames -1:-2 hold no frame: B must lie beyond A"},
        {"0:10:0", "frames 0:10:0: the step must be 1 or more"},
        {"0:10:-1", "frames 0:10:-1: the step must be 1 or more"},
        {"5", "\"5\"" + form},
        {"", "\"\"" + form},
        {"a:b", "\"a:b\"" + form},
        {"1.5:3", "\"1.5:3\"" + form},
        {"1:2:3:4", "\"1:2:3:4\"" + form},
        {"0:99999999999999999999", "\"0:99999999999999999999\"" + form},
    };
    // Each text is tried on its own against the same 12-long axis.
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(failureOf(parseFrameRange(text, 12, "ez has 12 along axis 2")), message) << text;
    }
}

// Digit runs, a decimal fraction included, compare by value. So 0.25 comes before 0.5, though "25"
// is more than "5" as a run, and 2 comes before 10, though bytes put '1' first. The last pair
// shows that values beyond 64 bits still order correctly.
TEST(NaturalOrder, ComparesNumbersByValue)
{
    const std::pair<const char*, const char*> ordered[] = {
        {"ez-2.h5", "ez-10.h5"},
        {"ez-9.h5", "ez-10.h5"},
        {"ez-000010.00.h5", "ez-000020.00.h5"},
        {"t-0.25.h5", "t-0.5.h5"},
        {"t-1.5.h5", "t-2.h5"},
        {"ez-1.h5", "ez-1a.h5"},
        {"ez-1.h5", "ez.h5"}, // no digits meet: bytes decide, '-' before '.'
        {"a01", "a1"}, // equal values: bytes keep the order total
        {"ez-99999999999999999999999.h5", "ez-100000000000000000000000.h5"},
    };
    // Both directions are checked, so each pair shows the order is asymmetric, not merely true one
    // way.
    for (const auto& [before, after] : ordered) {
        EXPECT_TRUE(naturalLess(before, after)) << before << " before " << after;
        EXPECT_FALSE(naturalLess(after, before)) << after << " after " << before;
    }
    // Equal names are not less than each other, which a strict weak ordering for std::sort needs.
    EXPECT_FALSE(naturalLess("ez-5.h5", "ez-5.h5"));
}

// The values v(a, b, c) = 100a + 10b + c of an array of shape {4, 3, 5}, in C order.
std::vector<double> cube()
{
    // Each value encodes its own index, for example v(2, 1, 4) = 214. Since b < 3 and c < 5, no
    // digit carries into the next.
    std::vector<double> values;
    for (int a = 0; a < 4; ++a) {
        for (int b = 0; b < 3; ++b) {
            for (int c = 0; c < 5; ++c) {
                values.push_back(100.0 * a + 10.0 * b + c);
            }
        }
    }
    return values;
}

// Flattens with 1-based i and j up to maxI and maxJ, i outer. This matches cubePlane's a-outer,
// b-inner order, so the two vectors compare directly.
std::vector<double> cells(const RawValues& raw)
{
    std::vector<double> values;
    for (std::size_t i = 1; i <= raw.maxI(); ++i) {
        for (std::size_t j = 1; j <= raw.maxJ(); ++j) {
            values.push_back(raw(i, j));
        }
    }
    return values;
}

// The plane [:, :, c] of the cube.
std::vector<double> cubePlane(int c)
{
    // For c = 3 this gives 3, 13, 23, 103, 113, 123 and so on, 12 values in all.
    std::vector<double> values;
    for (int a = 0; a < 4; ++a) {
        for (int b = 0; b < 3; ++b) {
            values.push_back(100.0 * a + 10.0 * b + c);
        }
    }
    return values;
}

std::vector<double> load(const FieldSource& source)
{
    const Result<RawValues> raw = LoadFieldData(source);
    EXPECT_TRUE(raw.has_value()) << source.path << ": " << failureOf(raw);
    // A failed load gives an empty vector, so the caller's comparison fails as well, and no
    // missing value is read.
    return raw ? cells(*raw) : std::vector<double>();
}

TEST(ArrayFrames, EachFrameIsTheOneFrameLoadOfItsPlane)
{
    // The same cube goes into an HDF5 file and a float NumPy file. Every value is a whole number
    // below 400, which a float holds exactly, so both loads compare with the same doubles.
    TempFolder folder;
    const std::string h5 = folder.file("run.h5");
    ASSERT_TRUE(testing::writeHdf5File(h5, {{"fields/ez", {4, 3, 5}, cube(), {}}}));
    std::string bytes;
    for (const double value : cube()) {
        appendValue(bytes, static_cast<float>(value));
    }
    const std::string npy = folder.file("run.npy");
    testing::writeBytes(npy, testing::npyBytes("<f4", false, {4, 3, 5}, bytes));

    // Three spellings of an axis-2 slice. The second uses spaces and -1 for the last plane, yet
    // each frame's text and label come out in one compact form; an HDF5 label names the dataset
    // and a NumPy label names the file.
    struct Case {
        std::string input;
        std::string label; // of the frame at 3
    };
    const Case cases[] = {
        {h5 + ":fields/ez[:,:,0]", "fields/ez[:,:,3]"},
        {h5 + ":/fields/ez[ :, :, -1 ]", "fields/ez[:,:,3]"},
        {npy + "[:,:,2]", "run.npy[:,:,3]"},
    };
    for (const Case& c : cases) {
        // "1:5:2" on an axis of length 5 picks 1 and 3, whichever plane the typed slice fixed.
        const Result<FrameSeries> series = inputFrames(c.input, "1:5:2");
        ASSERT_TRUE(series.has_value()) << c.input << ": " << failureOf(series);
        EXPECT_EQ(series->source(), FrameSource::ArrayAxis);
        EXPECT_EQ(series->axis(), 2u);
        EXPECT_EQ(series->length(), 5u);
        ASSERT_EQ(series->size(), 2u);
        // Everything before the last '[' is the file and dataset part, which each frame's text
        // keeps.
        const std::string before = c.input.substr(0, c.input.rfind('['));
        for (std::uint64_t k = 0; k < 2; ++k) {
            const Frame frame = series->frame(k);
            // Frame k is plane 2k + 1: first 1, then 3.
            const int index = static_cast<int>(2 * k + 1);
            EXPECT_EQ(frame.number, static_cast<std::uint64_t>(index));
            EXPECT_EQ(frame.inputText, before + "[:,:," + std::to_string(index) + "]");
            // dataX 4 and dataY 3 give the size of the plane over the cube's first two axes.
            const FieldSource oneFrame{c.input, 4, 3, Quantity::RealValue};
            // frameSource puts the frame's text into the one-frame source, so this reads what a
            // single run of that frame reads.
            const std::vector<double> values = load(frameSource(oneFrame, frame));
            EXPECT_EQ(values, cubePlane(index)) << frame.inputText;
            FieldSource typed = oneFrame;
            // The same plane typed by hand, with spaces and a negative index: for plane 3 that is
            // -2, and adding the length 5 gives 3 again.
            typed.path = before + "[ : , : , " + std::to_string(index - 5) + " ]";
            EXPECT_EQ(values, load(typed)) << typed.path;
        }
        EXPECT_EQ(series->frame(1).label, c.label);
    }
}

// A crop stays in every frame, along an array axis and over a file series.
TEST(ArrayFrames, ACroppedSliceKeepsItsRegionInEveryFrame)
{
    TempFolder folder;
    const std::string h5 = folder.file("run.h5");
    ASSERT_TRUE(testing::writeHdf5File(h5, {{"ez", {4, 3, 5}, cube(), {}}}));
    // The crop [1:3, -2:] keeps a in 1..2 and b in 1..2, since -2: on length 3 starts at 1.
    const auto region = [](int c) {
        std::vector<double> values;
        for (int a = 1; a < 3; ++a) {
            for (int b = 1; b < 3; ++b) {
                values.push_back(100.0 * a + 10.0 * b + c);
            }
        }
        return values;
    };
    const std::string input = h5 + ":ez[1:3, -2:, 0]";
    // "2:5:2" picks planes 2 and 4 along the last index, the one fixed by index.
    const Result<FrameSeries> series = inputFrames(input, "2:5:2");
    ASSERT_TRUE(series.has_value()) << failureOf(series);
    EXPECT_EQ(series->axis(), 2u);
    ASSERT_EQ(series->size(), 2u);
    // The crop bounds stay as typed, with spaces dropped; only the fixed index changes from frame
    // to frame.
    EXPECT_EQ(series->frame(1).inputText, h5 + ":ez[1:3,-2:,4]");
    EXPECT_EQ(series->frame(1).label, "ez[1:3,-2:,4]");
    EXPECT_TRUE(checkSeriesSizes(*series).has_value());
    const FieldSource oneFrame{input, 2, 2, Quantity::RealValue};
    EXPECT_EQ(load(frameSource(oneFrame, series->frame(0))), region(2));
    EXPECT_EQ(load(frameSource(oneFrame, series->frame(1))), region(4));

    // Text data files of a series, each cropped the same.
    folder.write("t-1.dat", "2 3\n1 2 3\n4 5 6\n");
    folder.write("t-2.dat", "2 3\n7 8 9\n10 11 12\n");
    // The slice follows the file pattern and applies to each file. Cropping each 2 × 3 file to
    // [1:, 1:] keeps row 1 and columns 1 and 2, which gives {5, 6} and {11, 12}.
    const Result<FrameSeries> files = inputFrames(folder.file("t-*.dat") + "[1:, 1:]", "all");
    ASSERT_TRUE(files.has_value()) << failureOf(files);
    ASSERT_EQ(files->size(), 2u);
    // 1 × 2 is the size after the crop, not the file's 2 × 3.
    const FieldSource textFrame{folder.file("t-1.dat"), 1, 2, Quantity::RealValue};
    EXPECT_EQ(load(frameSource(textFrame, files->frame(0))), (std::vector<double>{5, 6}));
    EXPECT_EQ(load(frameSource(textFrame, files->frame(1))), (std::vector<double>{11, 12}));
}

TEST(ArrayFrames, RunAlongTheLastFixedAxisOrTheOneChosen)
{
    // v(a, b, c, d) = 1000d + 100a + 10b + c, of shape {4, 3, 5, 2}.
    std::vector<double> re;
    // Each imaginary part is its real part negated, so the sign tells an ImaginaryPart load from a
    // real one.
    std::vector<double> im;
    for (int a = 0; a < 4; ++a) {
        for (int b = 0; b < 3; ++b) {
            for (int c = 0; c < 5; ++c) {
                for (int d = 0; d < 2; ++d) {
                    re.push_back(1000.0 * d + 100.0 * a + 10.0 * b + c);
                    im.push_back(-re.back());
                }
            }
        }
    }
    TempFolder folder;
    const std::string h5 = folder.file("run.h5");
    ASSERT_TRUE(testing::writeHdf5File(h5, {{"ez", {4, 3, 5, 2}, re, im}}));
    // The slice fixes axis 0 at 2 and axis 3 at 1; the free axes 1 and 2 form the 3 × 5 plane.
    const std::string input = h5 + ":ez[2,:,:,1]";

    // With no axis given, frames run along the last axis fixed by index, axis 3, which has length
    // 2.
    const Result<FrameSeries> last = arrayFrames(input, "all");
    ASSERT_TRUE(last.has_value()) << failureOf(last);
    EXPECT_EQ(last->axis(), 3u);
    EXPECT_EQ(last->size(), 2u);
    EXPECT_EQ(last->frame(0).inputText, h5 + ":ez[2,:,:,0]");

    // With axis 0 chosen, "-2:" on length 4 gives indices 2 and 3. Frame 1 is index 3, and its
    // text changes only the axis-0 index, keeping 1 on axis 3.
    const Result<FrameSeries> first = arrayFrames(input, "-2:", 0);
    ASSERT_TRUE(first.has_value()) << failureOf(first);
    EXPECT_EQ(first->axis(), 0u);
    ASSERT_EQ(first->size(), 2u);
    const Frame frame = first->frame(1);
    EXPECT_EQ(frame.number, 3u);
    EXPECT_EQ(frame.inputText, h5 + ":ez[3,:,:,1]");
    EXPECT_EQ(frame.label, "ez[3,:,:,1]");
    // A complex quantity reads the frame's plane too.
    std::vector<double> plane;
    // With d = 1 and a = 3, each value is -(1000 + 300 + 10b + c).
    for (int b = 0; b < 3; ++b) {
        for (int c = 0; c < 5; ++c) {
            plane.push_back(-(1300.0 + 10.0 * b + c));
        }
    }
    EXPECT_EQ(load(frameSource({input, 3, 5, Quantity::ImaginaryPart}, frame)), plane);

    // Axis 1 is free, not fixed by an index, so it cannot carry frames. The range refusals name
    // the dataset and the length of the axis in use.
    EXPECT_EQ(failureOf(arrayFrames(input, "all", 1)),
        "Frames run along an axis the slice fixes by index; axis 1 of " + h5 + ":ez[2,:,:,1] is not one");
    EXPECT_EQ(failureOf(arrayFrames(input, "0:20")), "frames 0:20, but " + h5 + ":ez has 2 along axis 3");
    EXPECT_EQ(failureOf(arrayFrames(input, "0:5", 0)), "frames 0:5, but " + h5 + ":ez has 4 along axis 0");
    // The slice must make a plane before frames are taken along it.
    EXPECT_EQ(failureOf(arrayFrames(h5 + ":ez[2,:,:,9]", "all")),
        "Index 9 is out of range for axis 3 of " + h5 + ":ez, which has 2 entries");
}

TEST(ArrayFrames, NeedAnArrayWithAnAxisFixedByIndex)
{
    TempFolder folder;
    const std::string flat = folder.file("flat.h5");
    ASSERT_TRUE(testing::writeHdf5File(flat, {{"ez", {2, 3}, {1, 2, 3, 4, 5, 6}, {}}}));
    // A 2 × 1 text data file: a size line, then one value per line.
    const std::string text = folder.write("field.dat", "2 1\n1\n2\n");
    const std::string noAxis
        = " has no axis of frames: they run along an axis of an HDF5 or NumPy array that "
          "the slice fixes by index, as run.h5:ez[:,:,0]";
    EXPECT_EQ(failureOf(arrayFrames(text, "all")), text + noAxis);
    // A file that is not there is named, with the system's reason.
    EXPECT_EQ(failureOf(arrayFrames(folder.file("gone.h5") + ":ez[:,:,0]", "all")),
        "Cannot open data file " + folder.file("gone.h5") + ": No such file or directory");
    // A whole 2D dataset with no slice gets the same message as a text file.
    EXPECT_EQ(failureOf(arrayFrames(flat + ":ez", "all")), flat + ":ez" + noAxis);
    // A slice made only of ':' fixes no axis, so there is nothing to run along.
    EXPECT_EQ(failureOf(arrayFrames(flat + ":ez[:,:]", "all")),
        flat + ":ez[:,:] fixes no axis by index; frames run along one");
    EXPECT_FALSE(namesFileSeries(flat + ":ez[:,:]"));
}

// A 3 × 4 × 2 cube of the file's values `base + 10b + c` at [a, b, c].
std::vector<double> seriesCube(double base, hsize_t rows = 3)
{
    // Gives base + 100a + 10b + c. rows sets the length of the first axis, so seriesCube(2000, 2)
    // builds a 2 × 4 × 2 array whose size differs from the others.
    std::vector<double> values;
    for (hsize_t a = 0; a < rows; ++a) {
        for (int b = 0; b < 4; ++b) {
            for (int c = 0; c < 2; ++c) {
                values.push_back(base + 100.0 * static_cast<double>(a) + 10.0 * b + c);
            }
        }
    }
    return values;
}

TEST(FileSeries, FilesInNaturalOrderEachReadWithTheSameSlice)
{
    TempFolder folder;
    // The files are written in the order 10, 2, 1, so neither write order nor byte order, which
    // puts "10" before "2", yields the expected 1, 2, 10.
    for (const int step : {10, 2, 1}) {
        ASSERT_TRUE(testing::writeHdf5File(folder.file("ez-" + std::to_string(step) + ".h5"),
            {{"ez", {3, 4, 2}, seriesCube(1000.0 * step), {}}}));
    }
    // Neither matches: another stem, and a hidden file.
    ASSERT_TRUE(testing::writeHdf5File(folder.file("hz-3.h5"), {{"ez", {3, 4, 2}, seriesCube(0), {}}}));
    ASSERT_TRUE(testing::writeHdf5File(folder.file(".ez-4.h5"), {{"ez", {3, 4, 2}, seriesCube(0), {}}}));
    // The wildcard sits in the file name, and the slice after it is applied to every matching
    // file.
    const std::string input = folder.file("ez-*.h5") + ":ez[:,:,1]";
    ASSERT_TRUE(namesFileSeries(input));

    const Result<FrameSeries> series = inputFrames(input, "all");
    ASSERT_TRUE(series.has_value()) << failureOf(series);
    EXPECT_EQ(series->source(), FrameSource::FileSeries);
    ASSERT_EQ(series->size(), 3u);
    EXPECT_TRUE(checkSeriesSizes(*series).has_value());
    // The natural order of the matched files.
    const int steps[] = {1, 2, 10};
    for (std::uint64_t k = 0; k < 3; ++k) {
        const Frame frame = series->frame(k);
        const std::string name = "ez-" + std::to_string(steps[k]) + ".h5";
        // File-series frames are numbered by position, starting at 0.
        EXPECT_EQ(frame.number, k);
        EXPECT_EQ(frame.label, name);
        EXPECT_EQ(frame.inputText, folder.file(name) + ":ez[:,:,1]");
        std::vector<double> plane;
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 4; ++b) {
                // The slice [:,:,1] reads c = 1, so the first value of ez-10.h5 is 10001.
                plane.push_back(1000.0 * steps[k] + 100.0 * a + 10.0 * b + 1);
            }
        }
        EXPECT_EQ(load(frameSource({input, 3, 4, Quantity::RealValue}, frame)), plane) << name;
    }

    // Positions in the series, not in the range, number the frames.
    const Result<FrameSeries> later = fileSeriesFrames(folder.file("ez-?.h5") + ":ez[:,:,0]", "1:");
    ASSERT_TRUE(later.has_value()) << failureOf(later);
    ASSERT_EQ(later->size(), 1u);
    EXPECT_EQ(later->frame(0).number, 1u);
    EXPECT_EQ(later->frame(0).label, "ez-2.h5");
    // The range is checked against the 3 files the pattern lists.
    EXPECT_EQ(failureOf(fileSeriesFrames(input, "0:4")),
        "frames 0:4, but the series " + folder.file("ez-*.h5") + " has 3 files");
}

TEST(FileSeries, RefusesAFileOfAnotherSizeByName)
{
    TempFolder folder;
    ASSERT_TRUE(testing::writeHdf5File(folder.file("ez-1.h5"), {{"ez", {3, 4, 2}, seriesCube(1000), {}}}));
    ASSERT_TRUE(testing::writeHdf5File(folder.file("ez-2.h5"), {{"ez", {2, 4, 2}, seriesCube(2000, 2), {}}}));
    ASSERT_TRUE(testing::writeHdf5File(folder.file("ez-3.h5"), {{"ez", {3, 4, 2}, seriesCube(3000), {}}}));
    const std::string input = folder.file("ez-*.h5") + ":ez[:,:,0]";
    // Listing the series reads no sizes; the odd file is found only by checkSeriesSizes or by
    // loading it.
    const Result<FrameSeries> series = inputFrames(input, "all");
    ASSERT_TRUE(series.has_value()) << failureOf(series);
    const std::string other = folder.file("ez-2.h5");

    // Each file is compared with the first file of the series, here ez-1.h5.
    EXPECT_EQ(failureOf(checkSeriesSizes(*series)),
        other + ":ez[:,:,0] is 2 × 4, but the series began with " + folder.file("ez-1.h5")
            + ":ez[:,:,0], 3 × 4");
    // Loading frame by frame, the first loads and the other is refused when reached.
    const FieldSource oneFrame{input, 3, 4, Quantity::RealValue};
    // LoadFieldData checks each frame against Data X × Data Y (3 × 4), but only when that frame is
    // loaded.
    EXPECT_TRUE(LoadFieldData(frameSource(oneFrame, series->frame(0))).has_value());
    EXPECT_EQ(failureOf(LoadFieldData(frameSource(oneFrame, series->frame(1)))),
        "Data X × Data Y is 3 × 4, but " + other + ":ez[:,:,0] is 2 × 4");
    // A file that is no array among arrays is refused by name too.
    const std::string damaged = folder.write("ez-4.h5", "not an HDF5 file");
    // "2:" over the four files picks ez-3 and ez-4, so ez-3 is the series' first here and the file
    // others are checked against.
    const Result<FrameSeries> withDamaged = inputFrames(input, "2:");
    ASSERT_TRUE(withDamaged.has_value()) << failureOf(withDamaged);
    EXPECT_EQ(failureOf(checkSeriesSizes(*withDamaged)),
        damaged + " is not an HDF5 or NumPy file, as the series' first, " + folder.file("ez-3.h5")
            + ":ez[:,:,0], is");
    // The damaged file is read as a text data file, and it is refused because the input names a
    // dataset.
    EXPECT_EQ(failureOf(LoadFieldData(frameSource(oneFrame, withDamaged->frame(1)))),
        damaged + " is a text data file; it has no datasets");
    // A range that leaves them out passes.
    const Result<FrameSeries> skipping = inputFrames(input, "0:3:2");
    ASSERT_TRUE(skipping.has_value()) << failureOf(skipping);
    EXPECT_TRUE(checkSeriesSizes(*skipping).has_value()) << failureOf(checkSeriesSizes(*skipping));
    // A file gone since the series was listed: the system's reason, not its kind.
    std::filesystem::remove(folder.file("ez-3.h5"));
    // The check passed before and now fails on opening, so it reads the files each time it runs
    // rather than keeping what it listed.
    EXPECT_EQ(failureOf(checkSeriesSizes(*skipping)),
        "Cannot open data file " + folder.file("ez-3.h5") + ": No such file or directory");
}

TEST(FileSeries, TextDataFilesAndNamesThatMatchNothing)
{
    TempFolder folder;
    folder.write("field-1.dat", "2 1\n1\n2\n");
    // "02" counts as 2, so field-02.dat comes after field-1.dat and is frame 1, with values 3 and
    // 4.
    folder.write("field-02.dat", "2 1\n3\n4\n");
    const std::string input = folder.file("field-*.dat");
    const Result<FrameSeries> series = inputFrames(input, "all");
    ASSERT_TRUE(series.has_value()) << failureOf(series);
    ASSERT_EQ(series->size(), 2u);
    EXPECT_TRUE(checkSeriesSizes(*series).has_value());
    EXPECT_EQ(load(frameSource({input, 2, 1, Quantity::RealValue}, series->frame(1))),
        (std::vector<double>{3.0, 4.0}));

    // A text file and an HDF5 file under one pattern: the .dat ending does not decide the kind,
    // and the second file is refused against the first.
    folder.write("mixed-1.dat", "2 1\n1\n2\n");
    ASSERT_TRUE(testing::writeHdf5File(folder.file("mixed-2.dat"), {{"ez", {2, 1}, {3, 4}, {}}}));
    const Result<FrameSeries> mixed = inputFrames(folder.file("mixed-?.dat"), "all");
    ASSERT_TRUE(mixed.has_value()) << failureOf(mixed);
    EXPECT_EQ(failureOf(checkSeriesSizes(*mixed)),
        folder.file("mixed-2.dat") + " is an HDF5 or NumPy file, but the series' first, "
            + folder.file("mixed-1.dat") + ", is a text data file");

    EXPECT_FALSE(namesFileSeries(folder.file("field-1.dat")));
    // A pattern that matches nothing gives the same message whether or not its folder exists.
    EXPECT_EQ(failureOf(inputFrames(folder.file("zz-*.h5") + ":ez[:,:,0]", "all")),
        "No file matches " + folder.file("zz-*.h5"));
    EXPECT_EQ(failureOf(inputFrames(folder.file("missing/ez-*.h5"), "all")),
        "No file matches " + folder.file("missing/ez-*.h5"));
    // A file whose own name holds * is a file, not a series.
    folder.write("star*.dat", "2 1\n5\n6\n");
    EXPECT_FALSE(namesFileSeries(folder.file("star*.dat")));
}

TEST(FrameRequest, IsTheOneFrameRequestWithTheFramesInputText)
{
    OverviewRequest oneFrame;
    oneFrame.data.source = {"run.h5:ez[:,:,0]", 301, 301, Quantity::RealValue};
    oneFrame.inputText = "run.h5:ez[:,:,0]";
    oneFrame.outputStem = "out/ez";
    oneFrame.writes = true;
    const Frame frame{"run.h5:ez[:,:,5]", 5, "ez[:,:,5]"};
    // The frame's text replaces both the source path and inputText; sizes, quantity and writes are
    // kept.
    const OverviewRequest request = frameOverviewRequest(oneFrame, frame);
    EXPECT_EQ(request.data.source.path, "run.h5:ez[:,:,5]");
    EXPECT_EQ(request.data.source.dataX, 301.0);
    EXPECT_EQ(request.data.source.quantity, Quantity::RealValue);
    EXPECT_EQ(request.inputText, "run.h5:ez[:,:,5]");
    // The output stem gets the frame's number suffix: 5 gives "-0005".
    EXPECT_EQ(request.outputStem, "out/ez-0005");
    EXPECT_TRUE(request.writes);
    // Numbers are padded with zeros to four digits, and wider ones are written in full, not cut.
    EXPECT_EQ(frameNumberSuffix(12345), "-12345");
    EXPECT_EQ(frameNumberSuffix(0), "-0000");
}

// Every file of the folder whose name starts with `stem`, by the rest of its name.
std::map<std::string, std::string> filesOf(const TempFolder& folder, const std::string& stem)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        // rfind from position 0 can only match at the start, so this is a starts-with test. Each
        // key is the rest of the name, such as ".xya", so the files of two stems can be compared
        // key by key.
        if (name.rfind(stem, 0) == 0) {
            files[name.substr(stem.size())] = TempFolder::read(entry.path().string());
        }
    }
    return files;
}

TEST(FrameRequest, WritesThePlotFilesOfTheOneFrameRunOfItsPlane)
{
    // A bump that moves and grows from plane to plane, 9 x 7 x 3.
    std::vector<double> values;
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 7; ++j) {
            for (int k = 0; k < 3; ++k) {
                // x shifts by 0.2 per plane and the height is 1 + k, so each plane's peak differs
                // in both place and size.
                const double x = i / 8.0 - 0.3 - 0.2 * k;
                const double y = j / 6.0 - 0.5;
                values.push_back((1.0 + k) * std::exp(-8 * (x * x + y * y)));
            }
        }
    }
    TempFolder folder;
    const std::string h5 = folder.file("run.h5");
    ASSERT_TRUE(testing::writeHdf5File(h5, {{"ez", {9, 7, 3}, values, {}}}));
    SilentStatus status;
    FormModel form{status};
    startUp(form);
    form.setText(TextField::DataX, "9");
    form.setText(TextField::DataY, "7");
    form.setChecked(CheckBox::Write, true);
    // Rebuilds the request from the form each time; only the input and output names change between
    // runs.
    const auto runWith = [&](const std::string& input, const std::string& stem) {
        form.setText(TextField::InputFileName, input);
        form.setText(TextField::OutputFileName, folder.file(stem));
        return overviewRequest(form, OverviewMode::OverviewWithOutput);
    };
    const RequestOutcome oneFrame = runWith(h5 + ":ez[:,:,0]", "frames");
    ASSERT_TRUE(oneFrame.has_value()) << failureOf(oneFrame);
    // All three frames along the axis fixed by index in the first request's input text.
    const Result<FrameSeries> series = arrayFrames(oneFrame->inputText, "all");
    ASSERT_TRUE(series.has_value()) << failureOf(series);
    ASSERT_EQ(series->size(), 3u);
    std::string previous;
    for (std::uint64_t k = 0; k < series->size(); ++k) {
        const Frame frame = series->frame(k);
        RecordingWindows windows;
        const OverviewOutcome framed = RunOverview(frameOverviewRequest(*oneFrame, frame), windows, nullptr);
        ASSERT_TRUE(framed.ok) << framed.message;
        // frameNumberSuffix(k) is "-000k" for k below 10, so "frames" plus that suffix is the
        // framed run's stem.
        const std::string stem = "frames-000" + std::to_string(k);
        // The same plane run as its own input to a separate stem, giving the files the framed run
        // must match.
        const RequestOutcome alone = runWith(frame.inputText, "alone-000" + std::to_string(k));
        ASSERT_TRUE(alone.has_value()) << failureOf(alone);
        RecordingWindows aloneWindows;
        const OverviewOutcome single = RunOverview(*alone, aloneWindows, nullptr);
        ASSERT_TRUE(single.ok) << single.message;
        // The plotter parameter files name their plot data file; the rest is the same.
        std::map<std::string, std::string> framedFiles = filesOf(folder, stem);
        std::map<std::string, std::string> aloneFiles = filesOf(folder, "alone-000" + std::to_string(k));
        // Four files per frame, and each must match the alone run's file with the same ending.
        ASSERT_EQ(framedFiles.size(), 4u) << stem;
        for (auto& [extension, bytes] : framedFiles) {
            std::string expected = aloneFiles[extension];
            // The plotter parameter files hold their data file's name, so "alone-000" (9
            // characters) becomes "frames-000", and the search skips the 10 inserted characters
            // rather than scanning them again.
            for (std::size_t at = 0; (at = expected.find("alone-000", at)) != std::string::npos;) {
                expected.replace(at, 9, "frames-000");
                at += 10;
            }
            EXPECT_EQ(bytes, expected) << stem << extension;
        }
        // Consecutive frames must differ, so the match above cannot come from drawing one plane
        // every time.
        EXPECT_NE(framedFiles[".xya"], previous) << "each frame draws its own plane";
        previous = framedFiles[".xya"];
        EXPECT_EQ(framed.maxValue, single.maxValue);
    }
}

TEST(FramePlan, FindsTheSeriesRangeOnceAndFramesShareOneSquare)
{
    // Signed planes whose extremes differ from plane to plane: plane k runs
    // from −(k + 1) to 2·(k + 1) at different points.
    std::vector<double> values;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 3; ++k) {
                const double unit = k + 1.0;
                // Plane 2 has 6 at (2, 1) and -3 at (2, 2), which are the series extremes. The
                // other cells are 0.1ij, at most 1.2.
                values.push_back(i == k && j == 1 ? 2 * unit : (i == 4 - k && j == 2 ? -unit : 0.1 * i * j));
            }
        }
    }
    TempFolder folder;
    const std::string h5 = folder.file("run.h5");
    ASSERT_TRUE(testing::writeHdf5File(h5, {{"ez", {5, 4, 3}, values, {}}}));
    SilentStatus status;
    FormModel form{status};
    startUp(form);
    form.setText(TextField::DataX, "5");
    form.setText(TextField::DataY, "4");
    form.setText(TextField::InputFileName, h5 + ":ez[:,:,0]");
    struct Case {
        bool normalized;
        bool ownScale;
        std::optional<double> scale; // given to each frame
    };
    // Without normalization no scale is given. With a shared scale each frame gets the series
    // maximum, 6. With its own scale the plan gives none, leaving each frame to its own.
    const Case cases[] = {{false, false, std::nullopt}, {true, false, 6.0}, {true, true, std::nullopt}};
    for (const Case& c : cases) {
        form.setChecked(CheckBox::Normalization, c.normalized);
        const RequestOutcome oneFrame = overviewRequest(form, OverviewMode::OverviewDrawOnly);
        ASSERT_TRUE(oneFrame.has_value()) << failureOf(oneFrame);
        FrameChoice choice;
        choice.range = "all";
        choice.ownScale = c.ownScale;
        Result<std::unique_ptr<FramePlan>> plan = framePlan(*oneFrame, choice);
        ASSERT_TRUE(plan.has_value()) << failureOf(plan);
        int passes = 0;
        // Adds one only when a pass reports done == count, so it counts finished passes.
        const auto counted = [&passes](std::size_t done, std::size_t count) { passes += done == count; };
        const Result<SampledRange> range = (*plan)->findRange(counted);
        ASSERT_TRUE(range.has_value()) << failureOf(range);
        // The series range is -3 to 6 in every case, normalized or not.
        EXPECT_EQ(range->minimum, -3.0);
        EXPECT_EQ(range->maximum, 6.0);
        ASSERT_TRUE((*plan)->findScale(counted).has_value());
        EXPECT_EQ(passes, 1) << "the range and the scale come from one pass";
        EXPECT_EQ((*plan)->scale(), c.scale);
        std::optional<UserCoordinates> first;
        for (std::uint64_t k = 0; k < (*plan)->size(); ++k) {
            const OverviewRequest request = (*plan)->request(k);
            EXPECT_EQ(request.data.options.scaleMaximum, c.scale);
            Result<ValueGrid> grid = loadGrid(request.data);
            ASSERT_TRUE(grid.has_value()) << failureOf(grid);
            // The frame projected within the series range, compared with its projection from its
            // own values alone.
            const UserCoordinates square = seriesCoordinates(
                *grid, kvx::ProjectionOptions{.heightFactor = 10}, *range, request.data.options);
            const UserCoordinates own = explorerCoordinates(
                *grid, kvx::ProjectionOptions{.heightFactor = 10}, shownPerHeight(request.data.options));
            // The relative tolerance of 1e-12 allows for rounding in the two projections.
            EXPECT_GE(square.x2, own.x2 * (1 - 1e-12)) << "frame " << k << " fits its series' square";
            if (!first) {
                first = square;
            }
            // Every frame gets the first frame's square, so all frames of one series are drawn in
            // one frame of reference.
            EXPECT_EQ(square.x2, first->x2) << "frame " << k << " keeps the first frame's square";
        }
    }
}

} // namespace
} // namespace kvx
