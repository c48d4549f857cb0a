// NumPy files as data: the header reader, every layout and type giving the
// numbers the text file gives, and one-line messages for what cannot be a
// grid.
#include "data/LoadFieldData.h"
#include "data/NpyHeader.h"
#include "support/ArrayFiles.h"
#include "support/BatchToolRun.h"
#include "support/Failure.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kvx {
namespace {

using testing::appendValue;
using testing::npyBytes;
using testing::TempFolder;

using namespace std::string_literals;

// Example data is read from the source tree through the KVX_SOURCE_DIR macro, which is set when
// the tests are built.
const std::string kExamples = std::string(KVX_SOURCE_DIR) + "/examples/";

// Each case's name becomes its test name through the lambda given to INSTANTIATE_TEST_SUITE_P.
// When ok is set, typeOrMessage is the accepted type name; otherwise it is the exact refusal, and
// shape stays empty.
struct HeaderCase {
    const char* name;
    std::string bytes;
    bool ok;
    std::string typeOrMessage; // the type name when accepted, else the message
    std::vector<std::uint64_t> shape;
};

class NpyHeaders : public ::testing::TestWithParam<HeaderCase> { };

TEST_P(NpyHeaders, AreReadOrRefusedWithAReason)
{
    const HeaderCase& c = GetParam();
    const Result<NpyHeader> parsed = parseNpyHeader(c.bytes);
    ASSERT_EQ(parsed.has_value(), c.ok) << failureOf(parsed);
    if (c.ok) {
        EXPECT_EQ(parsed->typeName(), c.typeOrMessage);
        EXPECT_EQ(parsed->shape, c.shape);
        // Whatever version was written, an accepted header must put the start of the data on a
        // 64-byte boundary.
        EXPECT_EQ(parsed->dataOffset % 64, 0U);
    } else {
        EXPECT_EQ(failureOf(parsed), c.typeOrMessage);
    }
}

// npyBytes takes the type code, the Fortran-order flag, the shape, the data and, in some cases, a
// format version. Float16 is refused although it is a float. A list as descr means records. In
// ShapeBeyond64Bits the element count 2^40 × 2^30 = 2^70 does not fit in 64 bits.
INSTANTIATE_TEST_SUITE_P(Cases, NpyHeaders,
    ::testing::Values(
        HeaderCase{"Complex128", npyBytes("<c16", false, {61, 61}, ""), true, "complex128", {61, 61}},
        HeaderCase{
            "FortranFloat32BigEndianV2", npyBytes(">f4", true, {3, 4, 5}, "", 2), true, "float32", {3, 4, 5}},
        HeaderCase{"Int16V3", npyBytes("<i2", false, {2, 2}, "", 3), true, "int16", {2, 2}},
        HeaderCase{"Uint8OneAxis", npyBytes("|u1", false, {7}, ""), true, "uint8", {7}},
        HeaderCase{"Strings", npyBytes("<U8", false, {2, 2}, ""), false,
            "holds elements of type <U8, not integers, float32/64 or complex64/128", {}},
        HeaderCase{"Float16", npyBytes("<f2", false, {2, 2}, ""), false,
            "holds elements of type <f2, not integers, float32/64 or complex64/128", {}},
        HeaderCase{"Records",
            "\x93NUMPY\x01\x00\x40\x00{'descr': [('r', '<f8')], 'fortran_order': False, 'shape': (2,), }"s,
            false, "holds records of several fields, not numbers", {}},
        HeaderCase{"Version4", "\x93NUMPY\x04\x00\x10\x00{}              "s, false,
            "its NumPy format version 4 is not known", {}},
        HeaderCase{"HeaderCutShort", npyBytes("<f8", false, {2, 2}, "").substr(0, 40), false,
            "its header ends early", {}},
        HeaderCase{"NoShape", "\x93NUMPY\x01\x00\x28\x00{'descr': '<f8', 'fortran_order': False}"s, false,
            "its header lacks the type, the order or the shape", {}},
        HeaderCase{"ShapeBeyond64Bits", npyBytes("<f8", false, {1ULL << 40, 1ULL << 30}, ""), false,
            "its shape is too large", {}}),
    [](const ::testing::TestParamInfo<HeaderCase>& row) { return std::string(row.param.name); });

// The Gaussian beam example as text, and as NumPy files of every layout.
class NpyGrids : public ::testing::Test {
protected:
    static constexpr std::uint64_t kX = 61;
    static constexpr std::uint64_t kY = 61;

    // The items come in pairs of real and imaginary part, point by point, row after row. That is
    // why re and im index 2 × (i × kY + j): point (0, 1) has its real part at 2 and its imaginary
    // part at 3.
    void SetUp() override { m_items = testing::textDataItems(kExamples + "gaussian.ex"); }

    double re(std::uint64_t i, std::uint64_t j) const { return m_items[2 * (i * kY + j)]; }
    double im(std::uint64_t i, std::uint64_t j) const { return m_items[2 * (i * kY + j) + 1]; }

    // A file of complex128 elements: `at` gives the element at each place
    // of the file's order, or nothing for filler.
    std::string write(const char* name, const std::string& bytes) const
    {
        // Returns the full path so that write() can sit inline in the inputs list, with a slice
        // appended where needed.
        testing::writeBytes(m_folder.file(name), bytes);
        return m_folder.file(name);
    }

    std::vector<double> m_items;
    TempFolder m_folder;
};

// Uses the same LoadFieldData call as for text files, so NumPy and text inputs go through one
// path.
RawValues load(const std::string& input, double dataX, double dataY, Quantity quantity)
{
    Result<RawValues> loaded = LoadFieldData({input, dataX, dataY, quantity});
    EXPECT_TRUE(loaded.has_value()) << input << ": " << failureOf(loaded);
    return std::move(*loaded);
}

// Compares the sizes and then every element bit for bit, row and column 0 included. Values must
// match exactly, and the sign of a zero counts.
bool sameValues(const RawValues& a, const RawValues& b)
{
    if (a.maxI() != b.maxI() || a.maxJ() != b.maxJ()) {
        return false;
    }
    for (std::size_t i = 0; i <= a.maxI(); ++i) {
        for (std::size_t j = 0; j <= a.maxJ(); ++j) {
            if (std::bit_cast<std::uint64_t>(a(i, j)) != std::bit_cast<std::uint64_t>(b(i, j))) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(NpyGrids, EveryLayoutGivesTheTextFilesNumbers)
{
    // The same 61 × 61 complex grid is built in five byte layouts. Little-endian C order,
    // big-endian C order, and Fortran order (j outer, i inner) come first; the sliced files follow
    // below.
    std::string cOrder;
    std::string bigEndian;
    for (std::uint64_t i = 0; i < kX; ++i) {
        for (std::uint64_t j = 0; j < kY; ++j) {
            appendValue(cOrder, re(i, j));
            appendValue(cOrder, im(i, j));
            appendValue(bigEndian, re(i, j), true);
            appendValue(bigEndian, im(i, j), true);
        }
    }
    std::string fortran;
    for (std::uint64_t j = 0; j < kY; ++j) {
        for (std::uint64_t i = 0; i < kX; ++i) {
            appendValue(fortran, re(i, j));
            appendValue(fortran, im(i, j));
        }
    }
    // The grid as the middle of three planes along a middle axis, and as the
    // last of two along the first; the other planes hold filler.
    std::string middle;
    for (std::uint64_t i = 0; i < kX; ++i) {
        for (int k = 0; k < 3; ++k) {
            for (std::uint64_t j = 0; j < kY; ++j) {
                // Only plane k = 1 holds the data. The others hold 7 and −7, so reading the wrong
                // plane gives other numbers.
                appendValue(middle, k == 1 ? re(i, j) : 7.0);
                appendValue(middle, k == 1 ? im(i, j) : -7.0);
            }
        }
    }
    // The first plane is filled with 0x11 bytes. "[-1, :, :]" counts from the end of the first
    // axis, so it picks plane 1, and the spaces in the slice must be accepted.
    const std::string last = std::string(cOrder.size(), '\x11') + cOrder;

    // For every quantity, all five files must give the text file's values bit for bit.
    const std::vector<std::string> inputs{
        write("c.npy", npyBytes("<c16", false, {kX, kY}, cOrder)),
        write("big.npy", npyBytes(">c16", false, {kX, kY}, bigEndian, 2)),
        write("fortran.npy", npyBytes("<c16", true, {kX, kY}, fortran)),
        write("middle.npy", npyBytes("<c16", false, {kX, 3, kY}, middle)) + "[:,1,:]",
        write("last.npy", npyBytes("<c16", false, {2, kX, kY}, last, 3)) + "[-1, :, :]",
    };
    for (const Quantity quantity :
        {Quantity::Amplitude, Quantity::Intensity, Quantity::RealPart, Quantity::ImaginaryPart}) {
        const RawValues text = load(kExamples + "gaussian.ex", kX, kY, quantity);
        for (const std::string& input : inputs) {
            EXPECT_TRUE(sameValues(load(input, kX, kY, quantity), text)) << input;
        }
    }
    // Real value takes the real part of complex data.
    EXPECT_TRUE(sameValues(
        load(inputs[0], kX, kY, Quantity::RealValue), load(inputs[0], kX, kY, Quantity::RealPart)));
}

TEST_F(NpyGrids, IntegersAndSinglePrecisionAreWidenedExactly)
{
    // The int16 values are k × 1000 − 2500, written big-endian. So (1, 1) is k = 0, giving −2500,
    // and (2, 3) is k = 5, giving 2500. For the floats, (1, 2) is k = 1, so the expected value is
    // 1/3 as a float, widened.
    std::string ints;
    std::string floats;
    for (int k = 0; k < 6; ++k) {
        appendValue(ints, static_cast<std::int16_t>(k * 1000 - 2500), true);
        appendValue(floats, static_cast<float>(k) / 3.0f);
    }
    const RawValues fromInts
        = load(write("i.npy", npyBytes(">i2", false, {2, 3}, ints)), 2, 3, Quantity::RealValue);
    EXPECT_EQ(fromInts(1, 1), -2500.0);
    EXPECT_EQ(fromInts(2, 3), 2500.0);
    const RawValues fromFloats
        = load(write("f.npy", npyBytes("<f4", false, {2, 3}, floats)), 2, 3, Quantity::RealValue);
    EXPECT_EQ(fromFloats(1, 2), static_cast<double>(1.0f / 3.0f));
}

// The suffix is joined to the folder's path and may carry a slice or a dataset. Unless a case says
// otherwise, the sizes are 61 × 61 and the quantity is Amplitude.
struct RefusalCase {
    const char* name;
    std::string suffix; // after the folder's path
    std::string message;
    double dataX = 61;
    double dataY = 61;
    Quantity quantity = Quantity::Amplitude;
};

class NpyRefusals : public NpyGrids, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(NpyRefusals, SayWhyInOneLine)
{
    const RefusalCase& c = GetParam();
    // Each run writes four files. cube.npy holds 2 × 61 × 61 complex128 zeros. real.npy holds 61 ×
    // 61 float64 zeros. short.npy keeps 100 of its 61 × 61 × 8 = 29768 data bytes.
    std::string complexPlanes(2 * kX * kY * 16, '\0');
    std::string real(kX * kY * 8, '\0');
    const std::string cube = write("cube.npy", npyBytes("<c16", false, {2, kX, kY}, complexPlanes));
    write("real.npy", npyBytes("<f8", false, {kX, kY}, real));
    write("short.npy", npyBytes("<f8", false, {kX, kY}, real.substr(0, 100)));
    // No values, but an axis longer than any signed index.
    write("huge.npy", npyBytes("<f8", false, {0, (std::uint64_t{1} << 63) + 1, 3}, ""));
    const std::string input = m_folder.file(c.suffix);
    const Result<RawValues> loaded = LoadFieldData({input, c.dataX, c.dataY, c.quantity});
    EXPECT_FALSE(loaded.has_value());
    std::string expected = c.message; // "@" stands for the folder
    // Each '@' in the expected message is swapped for the folder's path, as file("") gives it.
    for (std::size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@', at)) {
        expected.replace(at, 1, m_folder.file(""));
    }
    EXPECT_EQ(failureOf(loaded), expected);
}

// OtherSize sets Data X to 60 against a 61 × 61 slice. In HugeAxisCountedFromItsEnd, −2 on an axis
// of 2^63 + 1 entries must be resolved without a signed overflow, and the kept axes give 0 × 3.
INSTANTIATE_TEST_SUITE_P(Cases, NpyRefusals,
    ::testing::Values(
        RefusalCase{"NoSlice", "cube.npy",
            "@cube.npy has 3 axes (2 × 61 × 61); give a slice that keeps two, as @cube.npy[:,:,0]"},
        RefusalCase{"KeepsOneAxis", "cube.npy[0,0,:]",
            "The slice keeps 1 axis of @cube.npy; a grid needs exactly two (:)"},
        RefusalCase{"OutOfRange", "cube.npy[2,:,:]",
            "Index 2 is out of range for axis 0 of @cube.npy, which has 2 entries"},
        RefusalCase{
            "TooFewEntries", "cube.npy[:,:]", "The slice gives 2 axes, but @cube.npy has 3 (2 × 61 × 61)"},
        RefusalCase{"NotANumber", "cube.npy[a,:,:]",
            "@cube.npy[a,:,:]: \"a\" in a slice is neither : nor a whole number"},
        RefusalCase{"OtherSize", "cube.npy[0,:,:]",
            "Data X × Data Y is 60 × 61, but @cube.npy[0,:,:] is 61 × 61", 60},
        RefusalCase{"ComplexViewOfReal", "real.npy", "@real.npy holds real values; choose Real value"},
        RefusalCase{"Truncated", "short.npy",
            "Cannot read data file @short.npy: it ends after 100 of 29768 bytes of data", 61, 61,
            Quantity::RealValue},
        RefusalCase{"HugeAxisCountedFromItsEnd", "huge.npy[:,-2,:]",
            "Data X × Data Y is 61 × 61, but @huge.npy[:,-2,:] is 0 × 3", 61, 61, Quantity::RealValue},
        RefusalCase{"ADataset", "real.npy:ez", "@real.npy is a NumPy file of one array; it has no dataset ez",
            61, 61, Quantity::RealValue}),
    [](const ::testing::TestParamInfo<RefusalCase>& row) { return std::string(row.param.name); });

} // namespace
} // namespace kvx
