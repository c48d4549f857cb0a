// HDF5 files as a source of grids: which arrays a file offers, how a
// selector picks one, and planes read from them, on files written here.
#include "data/Hdf5Source.h"

#include "data/Hdf5Handle.h"
#include "data/Hdf5Lock.h"
#include "data/InputText.h"
#include "support/Failure.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kvx {
namespace {

using testing::TempFolder;

// Writes an HDF5 file through the library, closing it when destroyed.
class Hdf5Writer {
public:
    // H5F_ACC_TRUNC replaces any file of that name, which lets a loop rewrite one file for each
    // case. m_file is declared before m_links, as the initializer list has them, and is closed
    // after it.
    explicit Hdf5Writer(const std::string& path, hid_t creation = H5P_DEFAULT)
        : m_file(H5Fcreate(path.c_str(), H5F_ACC_TRUNC, creation, H5P_DEFAULT))
        , m_links(H5Pcreate(H5P_LINK_CREATE))
    {
        // Every link made through m_links creates its missing parent groups, so a name like
        // fields/deep/hx needs no group made first.
        H5Pset_create_intermediate_group(m_links.get(), 1);
    }

    // `values` in row-major order, stored as `fileType`.
    void numbers(const std::string& name, const std::vector<hsize_t>& shape, hid_t fileType,
        const std::vector<double>& values, hid_t creation = H5P_DEFAULT)
    {
        const Hdf5Handle dataset = create(name, shape, fileType, creation);
        // The values are handed over as native doubles, and the library converts them to fileType
        // on writing. values must hold count(shape) doubles in row-major order.
        H5Dwrite(dataset.get(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
    }

    // A compound of two floating members; `values` holds (first, second) pairs.
    void compound(const std::string& name, const std::vector<hsize_t>& shape, const char* first,
        const char* second, const std::vector<double>& values, hid_t partType = H5T_IEEE_F64LE)
    {
        // The file's compound packs both members with no gap, part bytes each. The memory compound
        // holds two doubles, and the library matches members by name when it converts between the
        // two.
        const std::size_t part = H5Tget_size(partType);
        const Hdf5Handle fileType(H5Tcreate(H5T_COMPOUND, 2 * part));
        H5Tinsert(fileType.get(), first, 0, partType);
        H5Tinsert(fileType.get(), second, part, partType);
        const Hdf5Handle memoryType(H5Tcreate(H5T_COMPOUND, 2 * sizeof(double)));
        H5Tinsert(memoryType.get(), first, 0, H5T_NATIVE_DOUBLE);
        H5Tinsert(memoryType.get(), second, sizeof(double), H5T_NATIVE_DOUBLE);
        const Hdf5Handle dataset = create(name, shape, fileType.get());
        // values alternates the first and second member for each cell in row-major order, so it
        // holds twice count(shape) doubles.
        H5Dwrite(dataset.get(), memoryType.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
    }

    void strings(const std::string& name, const std::vector<hsize_t>& shape)
    {
        // These are fixed-length strings of 4 bytes, each filled with 'a'; only their string class
        // matters to the tests that use them.
        const Hdf5Handle type(H5Tcopy(H5T_C_S1));
        H5Tset_size(type.get(), 4);
        const Hdf5Handle dataset = create(name, shape, type.get());
        const std::vector<char> text(4 * count(shape), 'a');
        H5Dwrite(dataset.get(), type.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, text.data());
    }

    // A dataset whose extent is set but whose values were never written.
    void unwritten(const std::string& name, const std::vector<hsize_t>& shape)
    {
        // The returned handle is dropped at once, which closes the dataset with no values written.
        create(name, shape, H5T_IEEE_F64LE);
    }

    void group(const std::string& name)
    {
        // The handle is held only so that the new group is closed when it leaves scope.
        const Hdf5Handle made(
            H5Gcreate2(m_file.get(), name.c_str(), m_links.get(), H5P_DEFAULT, H5P_DEFAULT));
    }
    void hardLink(const std::string& target, const std::string& name)
    {
        // Hard linking "/" under a group makes a cycle, which is what the loop test needs.
        H5Lcreate_hard(m_file.get(), target.c_str(), m_file.get(), name.c_str(), m_links.get(), H5P_DEFAULT);
    }
    void softLink(const std::string& target, const std::string& name)
    {
        // A soft link stores the target's path as text, and the path is resolved when the link is
        // opened.
        H5Lcreate_soft(target.c_str(), m_file.get(), name.c_str(), m_links.get(), H5P_DEFAULT);
    }

    // An empty shape gives 1, the single value written for shape {}; any zero length gives 0.
    static std::size_t count(const std::vector<hsize_t>& shape)
    {
        std::size_t values = 1;
        for (const hsize_t length : shape) {
            values *= static_cast<std::size_t>(length);
        }
        return values;
    }

private:
    Hdf5Handle create(
        const std::string& name, const std::vector<hsize_t>& shape, hid_t type, hid_t creation = H5P_DEFAULT)
    {
        // For shape {} the rank is 0, which makes the single-value dataset that the selector test
        // refuses. No maximum lengths are given, so the extent stays as created.
        const Hdf5Handle space(H5Screate_simple(static_cast<int>(shape.size()), shape.data(), nullptr));
        // creation carries chunking, filters or layout when a test asks for them, and m_links
        // supplies the intermediate groups.
        return Hdf5Handle(
            H5Dcreate2(m_file.get(), name.c_str(), type, space.get(), m_links.get(), creation, H5P_DEFAULT));
    }

    Hdf5Handle m_file;
    Hdf5Handle m_links;
};

// The value at a multi-index: its digits, so that every cell differs and
// a misplaced one is easy to tell from the message.
double digitValue(const std::vector<std::uint64_t>& index)
{
    // For example, index {1, 2, 3} gives 123. Cells stay distinct while every axis is at most 10
    // long, as in the cube and hyper shapes.
    double value = 0;
    for (const std::uint64_t k : index) {
        value = 10 * value + static_cast<double>(k);
    }
    return value;
}

std::vector<double> digitValues(const std::vector<hsize_t>& shape)
{
    std::vector<double> values;
    std::vector<std::uint64_t> index(shape.size(), 0);
    // The index walks the shape like an odometer, last axis fastest, so values come out in the
    // row-major order that H5Dwrite takes. For shape {2, 3} they are 0, 1, 2, 10, 11, 12.
    for (std::size_t n = 0; n < Hdf5Writer::count(shape); ++n) {
        values.push_back(digitValue(index));
        // axis-- > 0 visits the axes from last to first. An axis that reaches its length resets to
        // 0 and carries into the one before; after the last cell every axis resets, and the bound
        // on n ends the loop.
        for (std::size_t axis = shape.size(); axis-- > 0;) {
            if (++index[axis] < shape[axis]) {
                break;
            }
            index[axis] = 0;
        }
    }
    return values;
}

// (value, value + 0.5) for each cell, as a compound or pair stores them.
std::vector<double> complexValues(const std::vector<double>& real)
{
    std::vector<double> values;
    for (const double value : real) {
        // Each cell's pair is written as first, then second, the layout that compound() and its
        // memory type expect.
        values.push_back(value);
        values.push_back(value + 0.5);
    }
    return values;
}

std::vector<double> shifted(std::vector<double> values, double by)
{
    for (double& value : values) {
        value += by;
    }
    return values;
}

// Holds everything readPlane hands to its callback, together with the outcome and its message.
struct PlaneRead {
    bool ok = false;
    std::string message;
    std::vector<std::uint64_t> rows; // i as handed over, in order
    std::vector<double> real; // row after row
    // Stays empty for real arrays, which hand over no imaginary values, as the typed test checks.
    std::vector<double> imaginary;
};

PlaneRead readWhole(Hdf5Array& array, const ArrayPlane& plane)
{
    PlaneRead read;
    // readPlane calls back once per row with that row's values, and each span is copied out while
    // the callback runs.
    const Result<void> done = array.readPlane(
        plane, [&](std::uint64_t i, std::span<const double> real, std::span<const double> imaginary) {
            read.rows.push_back(i);
            read.real.insert(read.real.end(), real.begin(), real.end());
            read.imaginary.insert(read.imaginary.end(), imaginary.begin(), imaginary.end());
        });
    read.ok = done.has_value();
    // On success failureOf gives an empty text, which the unreadable-planes test compares against.
    read.message = failureOf(done);
    return read;
}

ArrayPlane planeOf(const std::string& slice, const std::vector<std::uint64_t>& shape)
{
    // A failed parse or resolve records a test failure but still returns a default plane, so the
    // calling test goes on and reports its own mismatch.
    const Result<SliceSpec> parsed = parseSlice(slice);
    EXPECT_TRUE(parsed.has_value()) << slice << ": " << failureOf(parsed);
    const Result<ArrayPlane> resolved = resolvePlane(parsed.value_or(SliceSpec()), shape, "array");
    EXPECT_TRUE(resolved.has_value()) << slice << ": " << failureOf(resolved);
    return resolved.value_or(ArrayPlane());
}

class Hdf5SourceTest : public ::testing::Test {
protected:
    // Every test leaves no file, dataset or other identifier open.
    void TearDown() override { EXPECT_EQ(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL), 0); }

    // The file's own name is passed as the display name, so messages read like run.h5:ez. Every
    // call overwrites message, with the failure text or with an empty text on success, and a
    // failed open returns null.
    std::unique_ptr<Hdf5Array> open(const std::string& file, const std::string& selector)
    {
        Result<std::unique_ptr<Hdf5Array>> array = Hdf5Array::open(folder.file(file), selector, file);
        message = failureOf(array);
        return array ? std::move(*array) : nullptr;
    }

    TempFolder folder;
    std::string message;
};

TEST_F(Hdf5SourceTest, ListsEveryArrayAGridCanBeLoadedFrom)
{
    const std::string path = folder.file("run.h5");
    {
        // The writer lives in its own block, so the file is closed before it is listed.
        Hdf5Writer file(path);
        const std::vector<double> square(6, 1.0);
        file.numbers("ez", {2, 3}, H5T_IEEE_F64LE, square);
        file.numbers("fields/deep/hx", {2, 3, 4}, H5T_STD_I32LE, std::vector<double>(24, 1.0));
        // Compounds count as complex when their members are named r/i, im/re or real/imag, in
        // either order. Members named a and b do not, so records is left out.
        file.compound("c_ri", {2, 3}, "r", "i", complexValues(square));
        file.compound("c_reim", {2, 3}, "im", "re", complexValues(square));
        // Float32 members make complex64; the other compounds, of float64 members, make
        // complex128.
        file.compound("c_realimag", {2, 3}, "real", "imag", complexValues(square), H5T_IEEE_F32LE);
        file.compound("records", {2, 3}, "a", "b", complexValues(square));
        // Two ways to one stem each: the first in the order .r/.i, .re/.im,
        // _re/_im, _real/_imag makes the pair, the other two stay apart.
        for (const char* name : {"pairs/dot.r", "pairs/dot.re", "under_re", "under_real"}) {
            file.numbers(name, {2, 3}, H5T_IEEE_F64LE, square);
        }
        for (const char* name : {"pairs/dot.i", "pairs/dot.im", "under_im", "under_imag"}) {
            // The imaginary parts are float32, yet the joined pairs are listed as complex128,
            // while the parts left apart keep their own types.
            file.numbers(name, {2, 3}, H5T_IEEE_F32LE, square);
        }
        // lonely_re has no partner, uneven_re and uneven_im differ in shape, and counts_re and
        // counts_im hold integers. All of these stay separate real arrays.
        file.numbers("lonely_re", {2, 3}, H5T_IEEE_F64LE, square);
        file.numbers("uneven_re", {2, 3}, H5T_IEEE_F64LE, square);
        file.numbers("uneven_im", {3, 2}, H5T_IEEE_F64LE, square);
        file.numbers("counts_re", {2, 3}, H5T_STD_I16LE, square);
        file.numbers("counts_im", {2, 3}, H5T_STD_I16LE, square);
        // Strings, a one-axis line and an empty group are not candidates, and none of them appears
        // in the expected list.
        file.strings("title", {2, 3});
        file.numbers("line", {6}, H5T_IEEE_F64LE, square);
        file.group("empty");
    }
    const Result<std::vector<Hdf5Candidate>> listing = listHdf5Candidates(path, "run.h5");
    ASSERT_TRUE(listing.has_value()) << failureOf(listing);
    const struct {
        const char* name;
        std::vector<std::uint64_t> shape;
        bool complex;
        const char* typeName;
    } expected[] = {
        {"c_realimag", {2, 3}, true, "complex64"},
        {"c_reim", {2, 3}, true, "complex128"},
        {"c_ri", {2, 3}, true, "complex128"},
        {"counts_im", {2, 3}, false, "int16"},
        {"counts_re", {2, 3}, false, "int16"},
        {"ez", {2, 3}, false, "float64"},
        {"fields/deep/hx", {2, 3, 4}, false, "int32"},
        {"lonely_re", {2, 3}, false, "float64"},
        {"pairs/dot", {2, 3}, true, "complex128"},
        {"pairs/dot.im", {2, 3}, false, "float32"},
        {"pairs/dot.re", {2, 3}, false, "float64"},
        {"under", {2, 3}, true, "complex128"},
        {"under_imag", {2, 3}, false, "float32"},
        {"under_real", {2, 3}, false, "float64"},
        {"uneven_im", {3, 2}, false, "float64"},
        {"uneven_re", {2, 3}, false, "float64"},
    };
    std::vector<std::string> got;
    for (const Hdf5Candidate& candidate : *listing) {
        // Each candidate becomes one line of name, shape, kind and type, so a mismatch shows the
        // whole entry.
        got.push_back(candidate.name + " " + shapeText(candidate.info.shape) + " "
            + (candidate.info.complex ? "complex " : "real ") + candidate.info.typeName);
    }
    std::vector<std::string> wanted;
    for (const auto& e : expected) {
        wanted.push_back(std::string(e.name) + " " + shapeText(e.shape) + " "
            + (e.complex ? "complex " : "real ") + e.typeName);
    }
    // Only wanted is sorted. got keeps the listing's own order, so the listing must come out in
    // the sorted order of these lines.
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(got, wanted);
}

TEST_F(Hdf5SourceTest, EachPairSuffixMakesOneComplexArray)
{
    const struct {
        const char* real;
        const char* imaginary;
    } suffixes[] = {{"X.r", "X.i"}, {"X.re", "X.im"}, {"X_re", "X_im"}, {"X_real", "X_imag"}};
    for (const auto& suffix : suffixes) {
        SCOPED_TRACE(suffix.real);
        {
            // The same file name is recreated for each suffix, and the writer truncates the
            // previous file.
            Hdf5Writer file(folder.file("pair.h5"));
            file.numbers(std::string("g/") + suffix.real, {2, 2}, H5T_IEEE_F64LE, {1, 2, 3, 4});
            file.numbers(std::string("g/") + suffix.imaginary, {2, 2}, H5T_IEEE_F64LE, {5, 6, 7, 8});
        }
        // With no selector the joined pair is the only candidate, so it opens under the shared
        // stem g/X.
        const std::unique_ptr<Hdf5Array> array = open("pair.h5", "");
        ASSERT_TRUE(array) << message;
        EXPECT_EQ(array->name(), "g/X");
        const PlaneRead read = readWhole(*array, planeOf("[:,:]", {2, 2}));
        ASSERT_TRUE(read.ok) << read.message;
        EXPECT_EQ(read.real, (std::vector<double>{1, 2, 3, 4}));
        EXPECT_EQ(read.imaginary, (std::vector<double>{5, 6, 7, 8}));
    }
}

TEST_F(Hdf5SourceTest, AGroupLinkedBackUpIsWalkedOnce)
{
    {
        Hdf5Writer file(folder.file("loop.h5"));
        file.numbers("ez", {2, 2}, H5T_IEEE_F64LE, {1, 2, 3, 4});
        file.numbers("g/hx", {2, 2}, H5T_IEEE_F64LE, {1, 2, 3, 4});
        // g/up leads back to the root, so a walk that followed it would find ez and g/hx again
        // without end. Each must be listed once, and nothing may be listed under g/up.
        file.hardLink("/", "g/up");
    }
    const Result<std::vector<Hdf5Candidate>> listing = listHdf5Candidates(folder.file("loop.h5"), "loop.h5");
    ASSERT_TRUE(listing.has_value()) << failureOf(listing);
    std::vector<std::string> names;
    for (const Hdf5Candidate& candidate : *listing) {
        names.push_back(candidate.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ez", "g/hx"}));
}

TEST_F(Hdf5SourceTest, ASelectorNamesACandidateOrSaysWhyNot)
{
    {
        Hdf5Writer file(folder.file("run.h5"));
        file.numbers("ez", {2, 3}, H5T_IEEE_F64LE, std::vector<double>(6, 1.0));
        file.numbers("hx", {2, 3}, H5T_STD_I32LE, std::vector<double>(6, 1.0));
        file.numbers("fields/hy", {2, 3, 4}, H5T_IEEE_F32LE, std::vector<double>(24, 1.0));
        file.numbers("p_re", {2, 3}, H5T_IEEE_F64LE, std::vector<double>(6, 1.0));
        file.numbers("p_im", {2, 3}, H5T_IEEE_F64LE, std::vector<double>(6, 1.0));
        // latest is a soft link to fields/hy. It opens under its own name, but the candidate lists
        // in the messages do not include it.
        file.softLink("/fields/hy", "latest");
        file.strings("title", {2, 3});
        file.numbers("line", {5}, H5T_IEEE_F64LE, std::vector<double>(5, 1.0));
        file.numbers("single", {}, H5T_IEEE_F64LE, {1.0});
        file.compound("records", {2, 3}, "a", "b", std::vector<double>(12, 1.0));
        // A float64 type padded to 32 bytes per value, which the selector refuses as not numbers.
        const Hdf5Handle padded(H5Tcopy(H5T_IEEE_F64LE));
        H5Tset_size(padded.get(), 32);
        file.numbers("padded", {2, 3}, padded.get(), std::vector<double>(6, 1.0));
        file.group("empty");
    }
    const struct {
        const char* selector;
        const char* name; // of the array opened, or nothing
        const char* message; // when nothing opens
    } cases[] = {
        {"ez", "ez", ""},
        {"/ez", "ez", ""},
        {"fields/hy", "fields/hy", ""},
        {"/fields/hy", "fields/hy", ""},
        {"//fields/hy/", "fields/hy", ""},
        {"p", "p", ""},
        {"p_re", "p_re", ""}, // one part of a pair on its own
        {"latest", "latest", ""},
        {"", nullptr, "run.h5 holds several datasets (ez, fields/hy, hx, p); name one, as run.h5:ez"},
        {"hz", nullptr, "run.h5 has no dataset hz; it holds ez, fields/hy, hx, p"},
        {"fields/hz", nullptr, "run.h5 has no dataset fields/hz; it holds ez, fields/hy, hx, p"},
        {"ez/x", nullptr, "run.h5 has no dataset ez/x; it holds ez, fields/hy, hx, p"},
        {"title", nullptr, "run.h5:title holds strings, not numbers"},
        {"records", nullptr, "run.h5:records holds records of fields (a, b), not numbers"},
        {"padded", nullptr, "run.h5:padded holds values of 32 bytes each, not numbers"},
        {"line", nullptr, "run.h5:line has 1 axis (5); a grid needs two"},
        {"single", nullptr, "run.h5:single holds a single value; a grid needs two axes"},
        {"fields", nullptr, "run.h5:fields is a group; name a dataset in it, as run.h5:fields/hy"},
        {"/empty/", nullptr,
            "run.h5:empty is a group, and holds no dataset of numbers with two or more axes"},
    };
    // Leading, trailing and doubled slashes are dropped before matching. p names the joined pair
    // while p_re still opens on its own. The candidate lists show p, not its parts, and leave out
    // everything that cannot be a grid.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selector);
        const std::unique_ptr<Hdf5Array> array = open("run.h5", c.selector);
        // A null name marks a case that must fail with exactly its message.
        if (c.name == nullptr) {
            EXPECT_FALSE(array);
            EXPECT_EQ(message, c.message);
        } else {
            ASSERT_TRUE(array) << message;
            EXPECT_EQ(array->name(), c.name);
        }
    }
}

TEST_F(Hdf5SourceTest, WithoutASelectorTheOnlyCandidateIsTaken)
{
    {
        Hdf5Writer one(folder.file("one.h5"));
        // one.h5 holds a single grid candidate among non-candidates, and none.h5 has only a
        // one-axis array. Both writers close together at the end of the block.
        one.numbers("data/ez", {2, 2}, H5T_IEEE_F64LE, {1, 2, 3, 4});
        one.numbers("axis", {2}, H5T_IEEE_F64LE, {1, 2});
        one.strings("note", {2, 2});
        Hdf5Writer none(folder.file("none.h5"));
        none.numbers("axis", {2}, H5T_IEEE_F64LE, {1, 2});
    }
    const std::unique_ptr<Hdf5Array> array = open("one.h5", "");
    ASSERT_TRUE(array) << message;
    EXPECT_EQ(array->name(), "data/ez");
    EXPECT_EQ(array->info().shape, (std::vector<std::uint64_t>{2, 2}));

    // message is checked right after each open, since the next open overwrites it.
    EXPECT_FALSE(open("none.h5", ""));
    EXPECT_EQ(message, "none.h5 holds no dataset of numbers with two or more axes");
    EXPECT_FALSE(open("none.h5", "ez"));
    EXPECT_EQ(message, "none.h5 has no dataset ez; it holds no dataset of numbers with two or more axes");
}

TEST_F(Hdf5SourceTest, ALongListOfCandidatesIsCutShort)
{
    {
        Hdf5Writer file(folder.file("many.h5"));
        // Twelve one-by-one datasets, a to l. The message names the first ten, counts the other 2,
        // and uses the first as its example.
        for (char name = 'a'; name <= 'l'; ++name) {
            file.numbers(std::string(1, name), {1, 1}, H5T_IEEE_F64LE, {1});
        }
    }
    EXPECT_FALSE(open("many.h5", ""));
    EXPECT_EQ(message,
        "many.h5 holds several datasets (a, b, c, d, e, f, g, h, i, j and 2 more); name one, as many.h5:a");
}

// Each way of keeping two axes of a three- or four-axis array, for real
// values, a pair and compounds; value = the digits of the cell's index.
TEST_F(Hdf5SourceTest, ReadsThePlaneASliceKeeps)
{
    const std::vector<hsize_t> cube{3, 4, 5};
    const std::vector<hsize_t> hyper{2, 3, 4, 5};
    {
        Hdf5Writer file(folder.file("cube.h5"));
        // real and pair_re hold the same digits, while pair_im and the compounds add 0.5. So every
        // complex array's imaginary part is its real part plus 0.5.
        file.numbers("real", cube, H5T_IEEE_F64LE, digitValues(cube));
        file.numbers("pair_re", cube, H5T_IEEE_F64LE, digitValues(cube));
        file.numbers("pair_im", cube, H5T_IEEE_F64LE, shifted(digitValues(cube), 0.5));
        file.compound("compound", cube, "r", "i", complexValues(digitValues(cube)));
        // Members stored imaginary first: they are matched by name.
        std::vector<double> swapped = complexValues(digitValues(cube));
        for (std::size_t k = 0; k < swapped.size(); k += 2) {
            // After the swap each cell is (value + 0.5, value), written as members im and re, so
            // reading by name must give re = value.
            std::swap(swapped[k], swapped[k + 1]);
        }
        file.compound("swapped", cube, "im", "re", swapped);
        file.numbers("hyper", hyper, H5T_IEEE_F64LE, digitValues(hyper));
    }
    const struct {
        const char* dataset;
        const char* slice;
    } cases[] = {
        {"real", "[:,:,2]"},
        {"real", "[:,1,:]"},
        {"real", "[2,:,:]"},
        {"real", "[:,:,-1]"},
        {"pair", "[:,:,4]"},
        {"pair", "[:,3,:]"},
        {"pair", "[1,:,:]"},
        {"compound", "[:,:,0]"},
        {"compound", "[:,2,:]"},
        {"compound", "[2,:,:]"},
        {"swapped", "[:,1,:]"},
        {"hyper", "[1,:,2,:]"},
        {"hyper", "[:,2,3,:]"},
        {"real", "[1:3,:,2]"},
        {"real", "[-2:,1,1:-1]"},
        {"pair", "[:2,3,3:4]"},
        {"compound", "[2,1:3,:4]"},
        {"hyper", "[1,1:,2,-3:-1]"},
    };
    // The expected values are built from the plane as resolvePlane gives it, so these cases check
    // the read, not the parsing of the slice.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dataset) + c.slice);
        const std::unique_ptr<Hdf5Array> array = open("cube.h5", c.dataset);
        ASSERT_TRUE(array) << message;
        const ArrayPlane plane = planeOf(c.slice, array->info().shape);
        const PlaneRead read = readWhole(*array, plane);
        ASSERT_TRUE(read.ok) << read.message;
        std::vector<std::uint64_t> rows;
        std::vector<double> real;
        // index keeps the fixed positions of the dropped axes; only the two kept axes, axisI and
        // axisJ, are set for each cell.
        std::vector<std::uint64_t> index = plane.index;
        for (std::uint64_t i = 0; i < plane.countI; ++i) {
            // Rows are handed over counted from 0 within the plane, not by their position in the
            // array.
            rows.push_back(i);
            for (std::uint64_t j = 0; j < plane.countJ; ++j) {
                index[plane.axisI] = plane.startI + i;
                index[plane.axisJ] = plane.startJ + j;
                real.push_back(digitValue(index));
            }
        }
        EXPECT_EQ(read.rows, rows);
        EXPECT_EQ(read.real, real);
        // Real arrays give no imaginary values at all, not zeros.
        EXPECT_EQ(read.imaginary, array->info().complex ? shifted(real, 0.5) : std::vector<double>());
    }
}

// Planes larger than one read, in one piece and in compressed chunks,
// arrive whole and in order.
TEST_F(Hdf5SourceTest, APlaneOfManyReadsArrivesWhole)
{
    // A plane over axes 0 and 2 holds 1100 × 600 = 660000 values. The layer k = 0 is filled with
    // -1, so a read of the wrong layer shows at once.
    const std::vector<hsize_t> shape{1100, 2, 600};
    // For example, i 3, j 45 gives 3045. j stays below 1000, so every value in a plane differs.
    const auto valueAt = [](std::uint64_t i, std::uint64_t j) { return static_cast<double>(i * 1000 + j); };
    std::vector<double> values;
    for (std::uint64_t i = 0; i < shape[0]; ++i) {
        for (std::uint64_t k = 0; k < shape[1]; ++k) {
            for (std::uint64_t j = 0; j < shape[2]; ++j) {
                values.push_back(k == 1 ? valueAt(i, j) : -1.0);
            }
        }
    }
    {
        Hdf5Writer file(folder.file("big.h5"));
        file.numbers("flat", shape, H5T_IEEE_F64LE, values);
        const Hdf5Handle chunked(H5Pcreate(H5P_DATASET_CREATE));
        // Chunks of 70 rows by 128 columns, deflated at level 1, so a plane spans many chunks and
        // ends in partial ones: 1100 is not a multiple of 70, nor is 600 a multiple of 128.
        const std::array<hsize_t, 3> chunk{70, 1, 128};
        H5Pset_chunk(chunked.get(), 3, chunk.data());
        H5Pset_deflate(chunked.get(), 1);
        file.numbers("packed", shape, H5T_IEEE_F64LE, values, chunked.get());
        file.numbers("pair_re", shape, H5T_IEEE_F64LE, values);
        file.numbers("pair_im", shape, H5T_IEEE_F64LE, shifted(values, 0.5));
        file.compound("compound", shape, "re", "im", complexValues(values));
    }
    // Whole, and cropped to start inside a chunk of 70 rows and end inside another.
    for (const char* slice : {"[:,1,:]", "[75:1030,1,100:550]"}) {
        for (const char* dataset : {"flat", "packed", "pair", "compound"}) {
            SCOPED_TRACE(std::string(dataset) + slice);
            const std::unique_ptr<Hdf5Array> array = open("big.h5", dataset);
            ASSERT_TRUE(array) << message;
            const ArrayPlane plane = planeOf(slice, array->info().shape);
            std::uint64_t nextRow = 0;
            std::uint64_t wrong = 0;
            const Result<void> read = array->readPlane(
                plane, [&](std::uint64_t i, std::span<const double> real, std::span<const double> imaginary) {
                    // Mismatches are counted rather than asserted one by one, so a bad read gives
                    // one failure, not hundreds of thousands. i must arrive as 0, 1, 2 and so on,
                    // and each row must be countJ long.
                    wrong += i != nextRow++ || real.size() != plane.countJ;
                    for (std::uint64_t j = 0; j < real.size(); ++j) {
                        const double value = valueAt(plane.startI + i, plane.startJ + j);
                        wrong += real[j] != value || (array->info().complex && imaginary[j] != value + 0.5);
                    }
                });
            ASSERT_TRUE(read.has_value()) << failureOf(read);
            // nextRow equals countI only if every row came and none came twice.
            EXPECT_EQ(nextRow, plane.countI);
            EXPECT_EQ(wrong, 0u);
        }
    }
}

TEST_F(Hdf5SourceTest, NumbersOfEveryStoredTypeArriveAsDoubles)
{
    const struct {
        hid_t fileType;
        const char* typeName;
        std::vector<double> values;
    } cases[] = {
        {H5T_STD_I16LE, "int16", {-32768, -1, 0, 1, 2, 32767}},
        {H5T_STD_U8LE, "uint8", {0, 1, 2, 127, 128, 255}},
        {H5T_STD_I32BE, "int32", {-2147483648.0, -7, 0, 7, 65536, 2147483647}},
        {H5T_STD_U64LE, "uint64", {0, 1, 9007199254740992.0, 3, 4, 5}},
        {H5T_IEEE_F32LE, "float32",
            {static_cast<double>(0.1f), -2.5, static_cast<double>(1e30f), 0, -0.0, 3}},
        {H5T_IEEE_F64BE, "float64", {0.1, -2.5, 1e300, 3.141592653589793, -1e-300, 7}},
    };
    // Each stored type is written from doubles and must read back exactly. Every listed value,
    // including -32768, 255, 2147483647 and 2^53, is one a double holds exactly, and the float32
    // values are floats widened. typeName gives the width, not the byte order. -0.0 compares equal
    // to 0, so its sign is not checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeName);
        {
            // typed.h5 is rewritten for each type.
            Hdf5Writer file(folder.file("typed.h5"));
            file.numbers("values", {2, 3}, c.fileType, c.values);
        }
        const std::unique_ptr<Hdf5Array> array = open("typed.h5", "");
        ASSERT_TRUE(array) << message;
        EXPECT_EQ(array->info().typeName, c.typeName);
        const PlaneRead read = readWhole(*array, planeOf("[:,:]", array->info().shape));
        ASSERT_TRUE(read.ok) << read.message;
        EXPECT_EQ(read.real, c.values);
        EXPECT_TRUE(read.imaginary.empty());
    }
}

TEST_F(Hdf5SourceTest, AFileAfterAUserBlockIsKnownAsHdf5AndRead)
{
    {
        const Hdf5Handle creation(H5Pcreate(H5P_FILE_CREATE));
        // A 2048-byte user block comes before the HDF5 data. The format lets the signature start
        // at 0, 512, 1024, 2048 and so on, so dataKindOf has to look past the start.
        H5Pset_userblock(creation.get(), 2048);
        Hdf5Writer file(folder.file("block.h5"), creation.get());
        file.numbers("ez", {2, 2}, H5T_IEEE_F64LE, {1, 2, 3, 4});
    }
    EXPECT_EQ(dataKindOf(folder.file("block.h5")), DataKind::Hdf5);
    // A text file longer than 2048 bytes, so a search at those offsets reads only text, finds no
    // signature, and the file is taken as text.
    EXPECT_EQ(dataKindOf(folder.write("long.dat", std::string(5000, '1'))), DataKind::Text);
    const std::unique_ptr<Hdf5Array> array = open("block.h5", "");
    ASSERT_TRUE(array) << message;
    const PlaneRead read = readWhole(*array, planeOf("[:,:]", {2, 2}));
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(read.real, (std::vector<double>{1, 2, 3, 4}));
}

// The byte offset of the first `needle` in the file, which must hold one.
std::size_t offsetOf(const std::string& bytes, const std::string& needle)
{
    // A missing needle fails the test and yields offset 0, so the patching that follows stays
    // inside the string.
    const std::size_t at = bytes.find(needle);
    EXPECT_NE(at, std::string::npos) << "no " << needle;
    return at == std::string::npos ? 0 : at;
}

std::string doubleBytes(double value)
{
    // These are the double's bytes as this machine stores them. The file holds little-endian
    // float64, so they match on a little-endian host.
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

TEST_F(Hdf5SourceTest, AFileThatCannotBeReadIsNamedInOneLine)
{
    const std::string good = folder.file("good.h5");
    {
        Hdf5Writer file(good);
        file.numbers("ez", {4, 4}, H5T_IEEE_F64LE, std::vector<double>(16, 2.0));
    }
    const std::string bytes = TempFolder::read(good);
    std::string badTree = bytes;
    // TREE and HEAP are the format's signatures for the B-tree and local heap nodes that hold a
    // group's links, so renaming one damages the list of datasets.
    badTree.replace(offsetOf(bytes, "TREE"), 4, "TRIE");
    std::string badHeap = bytes;
    badHeap.replace(offsetOf(bytes, "HEAP"), 4, "HEEP");
    // Half the bytes. The message gives both the size found and the full size the file should
    // have.
    folder.write("cut.h5", bytes.substr(0, bytes.size() / 2));
    folder.write("tree.h5", badTree);
    folder.write("heap.h5", badHeap);
    folder.write("notes.h5", "ez 1 2 3\n");
    const struct {
        const char* file;
        std::string message; // ending in "(": the library's own words follow
    } cases[] = {
        {"gone.h5", "Cannot open data file gone.h5: No such file or directory"},
        {"cut.h5",
            "Cannot read cut.h5: the file is cut short: it has " + std::to_string(bytes.size() / 2)
                + " of its " + std::to_string(bytes.size()) + " bytes"},
        {"notes.h5", "Cannot read notes.h5: not a readable HDF5 file ("},
        {"tree.h5", "Cannot read tree.h5: its list of datasets is damaged ("},
        {"heap.h5", "Cannot read heap.h5: its list of datasets is damaged ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Result<std::vector<Hdf5Candidate>> listing = listHdf5Candidates(folder.file(c.file), c.file);
        EXPECT_FALSE(listing.has_value());
        EXPECT_FALSE(open(c.file, "ez"));
        // Listing and opening must give the same text. Where the library's words follow, only the
        // prefix, the closing parenthesis and the absence of line breaks are checked.
        for (const std::string& got : {failureOf(listing), message}) {
            if (c.message.ends_with("(")) {
                EXPECT_TRUE(got.starts_with(c.message) && got.ends_with(")")) << got;
                EXPECT_EQ(got.find('\n'), std::string::npos) << got;
            } else {
                EXPECT_EQ(got, c.message);
            }
        }
    }
}

TEST_F(Hdf5SourceTest, DamageInADatasetIsFoundOnOpeningOrReading)
{
    // Every value is 1234.5678, in 64 × 64 chunked as 16 × 48 with a Fletcher32 checksum per
    // chunk.
    const std::vector<double> values = shifted(std::vector<double>(64 * 64, 0.0), 1234.5678);
    {
        Hdf5Writer file(folder.file("good.h5"));
        const Hdf5Handle checked(H5Pcreate(H5P_DATASET_CREATE));
        const std::array<hsize_t, 2> chunk{16, 48};
        H5Pset_chunk(checked.get(), 2, chunk.data());
        H5Pset_fletcher32(checked.get());
        file.numbers("checked", {64, 64}, H5T_IEEE_F64LE, values, checked.get());
        file.numbers("counts", {4, 4}, H5T_STD_I16LE, std::vector<double>(16, 1.0));
    }
    const std::string bytes = TempFolder::read(folder.file("good.h5"));
    // One value changed under its chunk's checksum.
    std::string badValue = bytes;
    const std::size_t value = offsetOf(bytes, doubleBytes(1234.5678));
    // One bit is flipped in the first stored copy of the value. Opening still works, and the read
    // reports the checksum failure.
    badValue[value + 3] = static_cast<char>(badValue[value + 3] ^ 0x10);
    folder.write("value.h5", badValue);
    // Chunks of 16 x 72, wider than the dataset, which the library would
    // unpack past the end of its buffer.
    std::string badChunk = bytes;
    const std::string chunkDims("\x10\0\0\0\x30\0\0\0\x08\0\0\0", 12);
    // Only one byte of the matched pattern changes, and the refusal comes on opening, before any
    // read.
    badChunk[offsetOf(bytes, chunkDims) + 4] = '\x48';
    folder.write("chunk.h5", badChunk);
    // 16-bit integers of 239 bits, which the library would convert past
    // the end of its buffer.
    std::string badType = bytes;
    const std::string int16Type("\x10\x08\0\0\x02\0\0\0\0\0\x10\0", 12);
    badType[offsetOf(bytes, int16Type) + 10] = '\xef';
    folder.write("type.h5", badType);

    const std::unique_ptr<Hdf5Array> array = open("value.h5", "checked");
    ASSERT_TRUE(array) << message;
    const PlaneRead read = readWhole(*array, planeOf("[:,:]", {64, 64}));
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.message,
        "Cannot read value.h5:checked: the data is damaged (data error detected by Fletcher32 checksum)");

    EXPECT_FALSE(open("chunk.h5", "checked"));
    EXPECT_EQ(
        message, "Cannot read chunk.h5:checked: the data is damaged (its chunks do not fit the dataset)");

    const Result<std::vector<Hdf5Candidate>> listing = listHdf5Candidates(folder.file("type.h5"), "type.h5");
    ASSERT_TRUE(listing.has_value()) << failureOf(listing);
    // The damaged type keeps counts out of the listing while checked is still offered, and opening
    // counts by name is refused.
    ASSERT_EQ(listing->size(), 1u);
    EXPECT_EQ((*listing)[0].name, "checked");
    EXPECT_FALSE(open("type.h5", "counts"));
    EXPECT_EQ(message,
        "Cannot read type.h5:counts: the data is damaged (its type of numbers does not fit in its bytes)");
}

// The file's bytes with the third length of a dataset of `shape` set to `length`.
std::string withThirdLength(const std::string& bytes, const std::vector<hsize_t>& shape, std::uint64_t length)
{
    // Each length becomes 8 little-endian bytes, joined in axis order. For {40, 30, 8} the pattern
    // is 24 bytes, and the offset plus 16 skips the first two lengths to reach the third.
    std::string lengths;
    for (const hsize_t axis : shape) {
        for (int k = 0; k < 8; ++k) {
            lengths += static_cast<char>(axis >> (8 * k) & 0xff);
        }
    }
    std::string patched = bytes;
    const std::size_t at = offsetOf(bytes, lengths) + 16;
    for (int k = 0; k < 8; ++k) {
        patched[at + static_cast<std::size_t>(k)] = static_cast<char>(length >> (8 * k) & 0xff);
    }
    return patched;
}

// A length patched beyond what the file holds is refused on opening,
// before the library reads: chunked, it crashed (2^52 and more) or ran for
// minutes (2^51); in one piece, its offsets wrapped and every point read
// one value. A chunked dataset far larger than its file, within 63 bits,
// is sound: its unwritten chunks read as the fill value.
TEST_F(Hdf5SourceTest, AShapeBeyondItsStorageIsRefusedOnOpening)
{
    const std::vector<hsize_t> shape{40, 30, 8};
    const std::vector<double> values = digitValues(shape);
    {
        Hdf5Writer file(folder.file("chunked.h5"));
        const Hdf5Handle chunked(H5Pcreate(H5P_DATASET_CREATE));
        // Chunks of 20 × 15 × 4 divide 40 × 30 × 8 exactly, so all eight chunks are full and
        // written.
        const std::array<hsize_t, 3> chunk{20, 15, 4};
        H5Pset_chunk(chunked.get(), 3, chunk.data());
        file.numbers("ez", shape, H5T_IEEE_F64LE, values, chunked.get());
    }
    {
        Hdf5Writer file(folder.file("contiguous.h5"));
        file.numbers("ez", shape, H5T_IEEE_F64LE, values);
        file.numbers("tail", {40, 30}, H5T_IEEE_F64LE, std::vector<double>(40 * 30, 1.0));
    }
    {
        // Values kept in the dataset's header.
        Hdf5Writer file(folder.file("compact.h5"));
        const Hdf5Handle compact(H5Pcreate(H5P_DATASET_CREATE));
        H5Pset_layout(compact.get(), H5D_COMPACT);
        file.numbers("ez", {4, 5, 8}, H5T_IEEE_F64LE, std::vector<double>(4 * 5 * 8, 1.0), compact.get());
    }
    const std::string compact = TempFolder::read(folder.file("compact.h5"));
    const std::string chunked = TempFolder::read(folder.file("chunked.h5"));
    const std::string contiguous = TempFolder::read(folder.file("contiguous.h5"));
    const std::string values8 = " values of 8 bytes";
    const struct {
        const std::string* bytes;
        std::uint64_t length;
        std::string message;
    } cases[] = {
        {&chunked, std::uint64_t{1} << 51, "(40 × 30 × 2251799813685248" + values8 + ")"},
        {&chunked, std::uint64_t{1} << 52, "(40 × 30 × 4503599627370496" + values8 + ")"},
        {&chunked, std::uint64_t{1} << 62, "(40 × 30 × 4611686018427387904" + values8 + ")"},
        {&contiguous, std::uint64_t{1} << 62, "(40 × 30 × 4611686018427387904" + values8 + ")"},
        {&contiguous, std::uint64_t{1} << 40,
            "(40 × 30 × 1099511627776" + values8 + ", but the file has " + std::to_string(contiguous.size())
                + " bytes)"},
        {&contiguous, 9, "(40 × 30 × 9" + values8 + ", but 76800 bytes are stored)"},
        {&compact, 9, "(4 × 5 × 9" + values8 + ", but 1280 bytes are stored)"},
    };
    // Worked sizes: 40 × 30 × 9 values of 8 bytes need 86400 bytes where 76800 are stored, and 4 ×
    // 5 × 9 need 1440 where 1280 are stored. The 2^40 case is set against the file's size, while
    // the 2^62 and chunked cases name no size.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The compact file was written with {4, 5, 8}, so its pattern is searched for with that
        // shape.
        const std::vector<hsize_t> written = c.bytes == &compact ? std::vector<hsize_t>{4, 5, 8} : shape;
        folder.write("patched.h5", withThirdLength(*c.bytes, written, c.length));
        EXPECT_FALSE(open("patched.h5", "ez"));
        EXPECT_EQ(message, "Cannot read patched.h5:ez: its shape is too large " + c.message);
    }

    // With 2^49, 40 × 30 × 2^49 values of 8 bytes come to about 5.4e18 bytes, under 2^63 ≈ 9.2e18;
    // 2^51 comes to about 2.2e19. The file still holds only its eight chunks.
    const std::uint64_t sparse = std::uint64_t{1} << 49;
    folder.write("sparse.h5", withThirdLength(chunked, shape, sparse));
    const std::unique_ptr<Hdf5Array> array = open("sparse.h5", "ez");
    ASSERT_TRUE(array) << message;
    // Plane 5 of the third axis lies in the written chunks and reads back as stored.
    const PlaneRead written = readWhole(*array, planeOf("[:,:,5]", array->info().shape));
    ASSERT_TRUE(written.ok) << written.message;
    std::vector<double> plane5;
    // In row-major order with a third length of 8, every eighth value from index 5 belongs to the
    // plane at k = 5.
    for (std::size_t k = 5; k < values.size(); k += 8) {
        plane5.push_back(values[k]);
    }
    EXPECT_EQ(written.real, plane5);
    // -1 is the last index, 2^49 - 1, which lies in chunks never written, so the whole plane reads
    // as the fill value 0.
    const PlaneRead unwritten = readWhole(*array, planeOf("[:,:,-1]", array->info().shape));
    ASSERT_TRUE(unwritten.ok) << unwritten.message;
    EXPECT_EQ(unwritten.real, std::vector<double>(40 * 30, 0.0));
}

TEST_F(Hdf5SourceTest, PlanesThatCannotBeHeldOrDoNotFitAreRefused)
{
    {
        Hdf5Writer file(folder.file("odd.h5"));
        // 2 × 2^31 doubles, never written. A row of it holds more values than the reader will take
        // at once.
        file.unwritten("wide", {2, hsize_t{1} << 31});
        // Datasets with a zero-length axis, whose planes read with no rows and no error.
        file.unwritten("empty", {0, 3});
        file.unwritten("hollow", {3, 0});
    }
    const struct {
        const char* dataset;
        ArrayPlane plane;
        const char* message; // empty when the read succeeds, with no rows
    } cases[] = {
        {"wide", {0, 1, {0, 0}, 2, std::uint64_t{1} << 31},
            "Cannot read odd.h5:wide: its rows of 2147483648 values are too long to read"},
        {"wide", {0, 2, {0, 0, 0}, 2, 2},
            "Cannot read odd.h5:wide: the plane asked for does not fit its shape (2 × 2147483648)"},
        {"wide", {0, 1, {0, 0}, 3, 2},
            "Cannot read odd.h5:wide: the plane asked for does not fit its shape (2 × 2147483648)"},
        {"wide", {0, 1, {0, 0}, 2, 2, 1, 0},
            "Cannot read odd.h5:wide: the plane asked for does not fit its shape (2 × 2147483648)"},
        {"empty", {0, 1, {0, 0}, 0, 3}, ""},
        {"hollow", {0, 1, {0, 0}, 3, 0}, ""},
    };
    // The failing planes are refused before any row is handed over. The empty ones succeed with no
    // rows, and their message is then empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const std::unique_ptr<Hdf5Array> array = open("odd.h5", c.dataset);
        ASSERT_TRUE(array) << message;
        const PlaneRead read = readWhole(*array, c.plane);
        EXPECT_EQ(read.ok, std::string(c.message).empty());
        EXPECT_EQ(read.message, c.message);
        EXPECT_TRUE(read.rows.empty());
    }
}

// The library is called one thread at a time exactly when it says it has
// no lock of its own; the same thread may take the guard again.
TEST_F(Hdf5SourceTest, CallsAreSerialisedWhenTheLibraryIsNotThreadSafe)
{
    hbool_t threadSafe = false;
    // The library's own answer is the reference: a guard holds the lock exactly when the library
    // is not thread-safe.
    ASSERT_GE(H5is_library_threadsafe(&threadSafe), 0);
    EXPECT_EQ(Hdf5Lock::libraryIsThreadSafe(), static_cast<bool>(threadSafe));
    const Hdf5Lock outer;
    // A second guard on the same thread while the first is held must not block, so the holder can
    // take the lock again.
    const Hdf5Lock inner;
    EXPECT_EQ(outer.holdsLock(), !threadSafe);
    EXPECT_EQ(inner.holdsLock(), !threadSafe);
}

// Two threads, as the Explorer's worker and the window, open, list and
// read files at once and each gets its own values.
TEST_F(Hdf5SourceTest, TwoThreadsReadAtOnce)
{
    const std::vector<hsize_t> shape{30, 20, 4};
    for (const char* name : {"a.h5", "b.h5"}) {
        Hdf5Writer file(folder.file(name));
        // b.h5 holds the same digits shifted by 0.25, so a value read from the wrong file shows.
        file.numbers("ez", shape, H5T_IEEE_F64LE, shifted(digitValues(shape), name[0] == 'a' ? 0 : 0.25));
    }
    // Each round lists, opens and reads a whole plane, cycling through the four planes. good
    // counts rounds in which every value matched, and a failed listing or open ends the loop,
    // leaving good below 40.
    const auto reader = [&](const std::string& name, double offset, int& good) {
        for (int round = 0; round < 40; ++round) {
            const Result<std::vector<Hdf5Candidate>> listing = listHdf5Candidates(folder.file(name), name);
            const Result<std::unique_ptr<Hdf5Array>> opened = Hdf5Array::open(folder.file(name), "ez", name);
            if (!listing || !opened) {
                return;
            }
            const std::unique_ptr<Hdf5Array>& array = *opened;
            const int plane = round % 4;
            const PlaneRead read
                = readWhole(*array, planeOf("[:,:," + std::to_string(plane) + "]", array->info().shape));
            bool same = read.ok && read.real.size() == 30 * 20;
            for (std::size_t k = 0; same && k < read.real.size(); ++k) {
                // k / 20 and k % 20 recover the row and column of a 30 × 20 plane read row after
                // row.
                same = read.real[k]
                    == digitValue({k / 20, k % 20, static_cast<std::uint64_t>(plane)}) + offset;
            }
            good += same ? 1 : 0;
        }
    };
    int goodA = 0;
    int goodB = 0;
    // goodB is passed through std::ref so the thread writes the caller's counter, and it is read
    // only after join.
    std::thread other(reader, "b.h5", 0.25, std::ref(goodB));
    reader("a.h5", 0.0, goodA);
    other.join();
    EXPECT_EQ(goodA, 40);
    EXPECT_EQ(goodB, 40);
}

// A filter that leaves the bytes as they are, standing in for a
// compression the library has only through a plug-in.
std::size_t passThrough(unsigned, std::size_t, const unsigned[], std::size_t bytes, std::size_t*, void**)
{
    // Returning the byte count unchanged tells the library the filter succeeded and leaves the
    // buffer as it was.
    return bytes;
}

TEST_F(Hdf5SourceTest, DataPackedWithAFilterTheLibraryLacksIsRefusedOnOpening)
{
    constexpr H5Z_filter_t kFilter = 32100;
    // Version, id, encoder and decoder present, the name stored with the data, no can-apply or
    // set-local callback, then the filter function.
    const H5Z_class2_t filter{H5Z_CLASS_T_VERS, kFilter, 1, 1, "pass-through", nullptr, nullptr, passThrough};
    ASSERT_GE(H5Zregister(&filter), 0);
    {
        Hdf5Writer file(folder.file("plugged.h5"));
        const Hdf5Handle packed(H5Pcreate(H5P_DATASET_CREATE));
        const std::array<hsize_t, 2> chunk{2, 2};
        H5Pset_chunk(packed.get(), 2, chunk.data());
        // H5Z_FLAG_MANDATORY makes the write go through the filter or fail, so the chunks are
        // recorded as filtered.
        H5Pset_filter(packed.get(), kFilter, H5Z_FLAG_MANDATORY, 0, nullptr);
        file.numbers("ez", {4, 4}, H5T_IEEE_F64LE, std::vector<double>(16, 1.0), packed.get());
    }
    // Once unregistered before opening, the filter is one the library no longer has. The message
    // names it by its number and by the name written with it.
    ASSERT_GE(H5Zunregister(kFilter), 0);
    EXPECT_FALSE(open("plugged.h5", "ez"));
    EXPECT_EQ(message,
        "Cannot read plugged.h5:ez: its data is packed with filter 32100 (pass-through), which this program "
        "cannot unpack");
}

} // namespace
} // namespace kvx
