// Loading the quantity chosen in the View frame from the field data file.
#include "data/LoadFieldData.h"

#include "data/ArraySource.h"
#include "data/FieldDataReader.h"
#include "data/InputText.h"
#include "text/ExactProduct.h"
#include "text/NumberText.h"
#include "text/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <span>
#include <unistd.h>

namespace kvx {
namespace {

// The imaginary part as the nearest single-precision value; beyond the
// single range it rounds to infinity, which the run's checks then refuse.
double toSinglePrecision(double value)
{
    constexpr double kSingleOverflow = 3.4028235677973366e38; // FLT_MAX + half an ulp
    if (std::fabs(value) >= kSingleOverflow) {
        return std::copysign(HUGE_VAL, value);
    }
    return static_cast<double>(static_cast<float>(value));
}

// `wanted` as all its digits: Data X × Data Y can pass every integer type.
std::string recordCountMessage(const std::string& name, std::uint64_t records, const std::string& wanted)
{
    return name + " ends after " + std::to_string(records) + " of " + wanted + " records";
}

// Counts the file's complete records without storing them, for the message
// about a file too short for the grid; stops at the first bad item.
std::string shortFileMessage(
    FieldDataReader& reader, const std::string& name, int perRecord, const std::string& wanted)
{
    double value = 0.0;
    FieldDataReader::Status status = FieldDataReader::Status::Item;
    while ((status = reader.next(value)) == FieldDataReader::Status::Item) { }
    if (status == FieldDataReader::Status::Error) {
        return reader.message();
    }
    const std::uint64_t items = reader.itemCount();
    if (items < 2) {
        return name + " ends before its two header items";
    }
    return recordCountMessage(name, (items - 2) / static_cast<std::uint64_t>(perRecord), wanted);
}

// How each record becomes its grid value: the quantity and, for the field at
// a phase, the weights of the two parts.
struct RecordRule {
    Quantity quantity = Quantity::None;
    bool modulus = false; // |E| instead of the field at a phase
    // Exact quarter periods (0 … 3) take the parts themselves; -1 weighs them.
    int quarter = -1;
    double realWeight = 1.0; // cos φ
    double imaginaryWeight = 0.0; // ±sin φ, the sign of the convention
};

Result<RecordRule> recordRule(const FieldSource& source)
{
    RecordRule rule;
    rule.quantity = source.quantity;
    if (source.quantity != Quantity::FieldAtPhase) {
        return rule;
    }
    if (!std::isfinite(source.phaseDegrees)) {
        return failure("The phase of " + source.path + " is not a finite number of degrees");
    }
    double degrees = std::fmod(source.phaseDegrees, 360.0);
    if (degrees < 0.0) {
        degrees += 360.0;
    }
    const double sign = source.convention == TimeConvention::MinusIOmegaT ? 1.0 : -1.0;
    if (degrees == 0.0 || degrees == 90.0 || degrees == 180.0 || degrees == 270.0) {
        rule.quarter = static_cast<int>(degrees / 90.0);
        // The convention turns the quarters the other way round.
        if (sign < 0.0 && rule.quarter % 2 == 1) {
            rule.quarter = 4 - rule.quarter;
        }
        return rule;
    }
    const double radians = degrees * (std::numbers::pi / 180.0);
    rule.realWeight = std::cos(radians);
    rule.imaginaryWeight = sign * std::sin(radians);
    return rule;
}

// Re(E·e^{∓iφ}) of the record's parts; the imaginary part is taken as given,
// as "Imaginary part" takes it.
double fieldAtPhase(const RecordRule& rule, double re, double im)
{
    switch (rule.quarter) {
    case 0:
        return re;
    case 1:
        return im;
    case 2:
        return -re;
    case 3:
        return -im;
    default:
        return re * rule.realWeight + im * rule.imaginaryWeight;
    }
}

// What the View frame shows of a record whose numbers are `first` and, for
// the complex quantities, `second`. The imaginary part is taken in single
// precision for Intensity and Amplitude, whichever kind of file it came from.
double recordValue(const RecordRule& rule, double first, double second)
{
    switch (rule.quantity) {
    case Quantity::RealValue:
    case Quantity::RealPart:
        return first;
    case Quantity::Intensity: {
        const double im = toSinglePrecision(second);
        return first * first + im * im;
    }
    case Quantity::Amplitude: {
        const double im = toSinglePrecision(second);
        return std::sqrt(first * first + im * im);
    }
    case Quantity::FieldAtPhase:
        return rule.modulus ? std::hypot(first, second) : fieldAtPhase(rule, first, second);
    default:
        return second;
    }
}

bool readRecord(FieldDataReader& reader, const RecordRule& rule, double& value)
{
    double first = 0.0;
    if (reader.next(first) != FieldDataReader::Status::Item) {
        return false;
    }
    double second = 0.0;
    if (rule.quantity != Quantity::RealValue && reader.next(second) != FieldDataReader::Status::Item) {
        return false;
    }
    value = recordValue(rule, first, second);
    return true;
}

// An array opened and the plane of it the slice keeps.
struct CheckedArray {
    OpenedArray opened;
    ArrayPlane plane;
};

// The array opened, and the plane the slice keeps as every reading of it
// checks it: Data X by Data Y points, and complex data for the complex
// views. Only the file's header is read.
Result<CheckedArray> openCheckedArray(const FieldSource& source, const InputText& input, DataKind kind)
{
    Result<OpenedArray> opened = openArraySource(input, kind);
    if (!opened) {
        return failure(std::move(opened.error()));
    }
    const ArraySource& array = *opened->source;
    const std::string& name = opened->name;
    std::optional<SliceSpec> slice;
    if (!input.slice.empty()) {
        Result<SliceSpec> parsed = parseSlice(input.slice);
        if (!parsed) {
            return failure(name + input.slice + ": " + parsed.error());
        }
        slice = std::move(*parsed);
    }
    Result<ArrayPlane> resolved = resolvePlane(slice, array.info().shape, name, input.slice);
    if (!resolved) {
        return failure(std::move(resolved.error()));
    }
    const Quantity quantity = source.quantity;
    if (quantity == Quantity::FieldAtPhase && !array.info().complex) {
        return failure(name + " holds real values; phases need complex data");
    }
    if (numbersPerRecord(quantity) == 2 && !array.info().complex) {
        return failure(name + " holds real values; choose Real value");
    }
    const ArrayPlane& plane = *resolved;
    const double dataX = roundHalfEven(source.dataX);
    const double dataY = roundHalfEven(source.dataY);
    if (static_cast<double>(plane.countI) != dataX || static_cast<double>(plane.countJ) != dataY) {
        return failure("Data X × Data Y is " + exactProductText(dataX, 1) + " × " + exactProductText(dataY, 1)
            + ", but " + name + input.slice + " is " + std::to_string(plane.countI) + " × "
            + std::to_string(plane.countJ));
    }
    return CheckedArray{std::move(*opened), plane};
}

// The grid from an array of an HDF5 or NumPy file.
Result<RawValues> loadArray(
    const FieldSource& source, const RecordRule& rule, const InputText& input, DataKind kind)
{
    Result<CheckedArray> checked = openCheckedArray(source, input, kind);
    if (!checked) {
        return failure(std::move(checked.error()));
    }
    ArraySource& array = *checked->opened.source;
    const Quantity quantity = source.quantity;
    const ArrayPlane& plane = checked->plane;
    const auto maxI = static_cast<std::size_t>(plane.countI);
    const auto maxJ = static_cast<std::size_t>(plane.countJ);
    if (quantity == Quantity::None) {
        return RawValues(maxI, maxJ);
    }
    RawValues raw(maxI, maxJ, ForOverwrite{});
    std::fill_n(raw.column(0), maxJ + 1, 0.0);
    const bool complex = array.info().complex;
    Result<void> read = array.readPlane(
        plane, [&](std::uint64_t i, std::span<const double> real, std::span<const double> imaginary) {
            double* column = raw.column(static_cast<std::size_t>(i) + 1);
            column[0] = 0.0;
            for (std::size_t j = 0; j < maxJ; ++j) {
                column[j + 1] = recordValue(rule, real[j], complex ? imaginary[j] : 0.0);
            }
        });
    if (!read) {
        return failure(std::move(read.error()));
    }
    return raw;
}

} // namespace

std::string quantityName(Quantity quantity)
{
    switch (quantity) {
    case Quantity::RealValue:
        return "Real value";
    case Quantity::Amplitude:
        return "Amplitude";
    case Quantity::Intensity:
        return "Intensity";
    case Quantity::RealPart:
        return "Real part";
    case Quantity::ImaginaryPart:
        return "Imaginary part";
    case Quantity::FieldAtPhase:
        return "Field at phase";
    case Quantity::None:
        break;
    }
    return "No quantity";
}

int numbersPerRecord(Quantity quantity)
{
    switch (quantity) {
    case Quantity::None:
        return 0;
    case Quantity::RealValue:
        return 1;
    default:
        return 2;
    }
}

namespace {

bool skipRecord(FieldDataReader& reader, int perRecord)
{
    double unused = 0.0;
    for (int k = 0; k < perRecord; ++k) {
        if (reader.next(unused) != FieldDataReader::Status::Item) {
            return false;
        }
    }
    return true;
}

// A region of a text data file: its header gives the grid's two sizes, the
// slice a range along i (the first) and along j; the records before the
// region's last are read and those outside it skipped, the rest never read.
Result<RawValues> loadTextRegion(const FieldSource& source, const RecordRule& rule, const InputText& input)
{
    const std::string& name = input.path;
    const std::string named = input.path + input.slice;
    Result<SliceSpec> slice = parseSlice(input.slice);
    if (!slice) {
        return failure(named + ": " + slice.error());
    }
    if (slice->size() != 2 || (*slice)[0].fixes() || (*slice)[1].fixes()) {
        return failure(name + " is a text data file of two axes; a slice of it takes a range of each, as "
            + name + "[50:150, 20:80]");
    }
    FieldDataReader reader;
    if (Result<void> opened = reader.open(name, name); !opened) {
        return failure(std::move(opened.error()));
    }
    double header[2] = {};
    for (double& item : header) {
        const FieldDataReader::Status status = reader.next(item);
        if (status != FieldDataReader::Status::Item) {
            return failure(status == FieldDataReader::Status::Error
                    ? reader.message()
                    : name + " ends before its two header items");
        }
    }
    // Whole numbers an unsigned count holds exactly.
    constexpr double kLargestSize = 9007199254740992.0; // 2^53
    for (const double size : header) {
        if (!(size >= 1.0 && size <= kLargestSize && std::floor(size) == size)) {
            return failure(named + ": its header gives a grid of " + numberText(header[0]) + " × "
                + numberText(header[1]) + " points; a crop needs whole numbers of at least 1");
        }
    }
    const std::vector<std::uint64_t> shape{
        static_cast<std::uint64_t>(header[0]), static_cast<std::uint64_t>(header[1])};
    Result<ArrayPlane> resolved = resolvePlane(*slice, shape, name, input.slice);
    if (!resolved) {
        return failure(std::move(resolved.error()));
    }
    const ArrayPlane& plane = *resolved;
    const double dataX = roundHalfEven(source.dataX);
    const double dataY = roundHalfEven(source.dataY);
    if (static_cast<double>(plane.countI) != dataX || static_cast<double>(plane.countJ) != dataY) {
        return failure("Data X × Data Y is " + exactProductText(dataX, 1) + " × " + exactProductText(dataY, 1)
            + ", but " + named + " is " + std::to_string(plane.countI) + " × "
            + std::to_string(plane.countJ));
    }
    // Records up to and including the region's last, i outer and j inner;
    // a file too short for them is refused before anything is allocated.
    const std::uint64_t stopI = plane.startI + plane.countI;
    const std::uint64_t stopJ = plane.startJ + plane.countJ;
    const int perRecord = numbersPerRecord(rule.quantity);
    const double through
        = static_cast<double>(stopI - 1) * static_cast<double>(shape[1]) + static_cast<double>(stopJ);
    const double neededItems = 2.0 + through * (perRecord == 0 ? 1 : perRecord);
    if (static_cast<double>(reader.fileSize()) < 2.0 * neededItems - 1.0) {
        const std::string records = exactProductText(through, 1);
        return failure(perRecord == 0
                ? named + " needs " + records + " records, more than " + name + " can hold"
                : shortFileMessage(reader, name, perRecord, records));
    }
    const auto maxI = static_cast<std::size_t>(plane.countI);
    const auto maxJ = static_cast<std::size_t>(plane.countJ);
    if (rule.quantity == Quantity::None) {
        return RawValues(maxI, maxJ);
    }
    RawValues raw(maxI, maxJ, ForOverwrite{});
    std::fill_n(raw.column(0), maxJ + 1, 0.0);
    std::uint64_t done = 0;
    for (std::uint64_t i = 0; i < stopI; ++i) {
        const bool inside = i >= plane.startI;
        double* column = inside ? raw.column(static_cast<std::size_t>(i - plane.startI) + 1) : nullptr;
        if (inside) {
            column[0] = 0.0;
        }
        const std::uint64_t lastJ = i + 1 == stopI ? stopJ : shape[1];
        for (std::uint64_t j = 0; j < lastJ; ++j) {
            const bool kept = inside && j >= plane.startJ && j < stopJ;
            const bool read = kept ? readRecord(reader, rule, column[j - plane.startJ + 1])
                                   : skipRecord(reader, perRecord);
            if (!read) {
                return failure(reader.message().empty()
                        ? recordCountMessage(name, done, exactProductText(through, 1))
                        : reader.message());
            }
            ++done;
        }
    }
    return raw;
}

Result<RawValues> load(const FieldSource& source, const RecordRule& rule)
{
    const InputText input = splitInputText(source.path);
    const DataKind kind = dataKindOf(input.path);
    if (kind != DataKind::Text) {
        return loadArray(source, rule, input, kind);
    }
    // A selector after a text file's name: the text file exists, the whole
    // text does not.
    if (input.hasSelector() && ::access(input.path.c_str(), F_OK) == 0) {
        if (!input.dataset.empty()) {
            return failure(input.path + " is a text data file; it has no datasets");
        }
        return loadTextRegion(source, rule, input);
    }
    const std::string& name = source.path;

    FieldDataReader reader;
    if (Result<void> opened = reader.open(source.path, name); !opened) {
        return failure(std::move(opened.error()));
    }
    const Quantity quantity = source.quantity;
    const int perRecord = numbersPerRecord(quantity);
    const double dataX = roundHalfEven(source.dataX);
    const double dataY = roundHalfEven(source.dataY);
    const double records = dataX * dataY;
    // Every item takes at least one character and one separator, so a file
    // of this size cannot fill the grid: refuse before allocating anything.
    // With no View option nothing is read, but the grid is still bounded so.
    const double neededItems = 2.0 + records * (perRecord == 0 ? 1 : perRecord);
    if (static_cast<double>(reader.fileSize()) < 2.0 * neededItems - 1.0) {
        const std::string points = exactProductText(dataX, dataY);
        return failure(perRecord == 0 ? name + " is too short for a grid of " + points + " points"
                                      : shortFileMessage(reader, name, perRecord, points));
    }

    double header = 0.0;
    for (int item = 0; item < 2; ++item) {
        const FieldDataReader::Status status = reader.next(header);
        if (status != FieldDataReader::Status::Item) {
            return failure(status == FieldDataReader::Status::Error
                    ? reader.message()
                    : name + " ends before its two header items");
        }
    }

    const auto maxI = static_cast<std::size_t>(dataX);
    const auto maxJ = static_cast<std::size_t>(dataY);
    if (quantity == Quantity::None) {
        return RawValues(maxI, maxJ);
    }
    // Every record is read into place; only row and column 0 stay 0.
    RawValues raw(maxI, maxJ, ForOverwrite{});
    std::fill_n(raw.column(0), maxJ + 1, 0.0);
    std::uint64_t done = 0;
    for (std::size_t i = 1; i <= maxI; ++i) {
        double* column = raw.column(i);
        column[0] = 0.0;
        for (std::size_t j = 1; j <= maxJ; ++j) {
            if (!readRecord(reader, rule, column[j])) {
                return failure(reader.message().empty()
                        ? recordCountMessage(name, done, exactProductText(dataX, dataY))
                        : reader.message());
            }
            ++done;
        }
    }
    return raw;
}

} // namespace

Result<void> checkArrayPlane(const FieldSource& source)
{
    const InputText input = splitInputText(source.path);
    const DataKind kind = dataKindOf(input.path);
    if (kind == DataKind::Text) {
        return {};
    }
    if (Result<CheckedArray> checked = openCheckedArray(source, input, kind); !checked) {
        return failure(std::move(checked.error()));
    }
    return {};
}

Result<RawValues> LoadFieldData(const FieldSource& source)
{
    Result<RecordRule> rule = recordRule(source);
    if (!rule) {
        return failure(std::move(rule.error()));
    }
    return load(source, *rule);
}

Result<RawValues> LoadFieldModulus(const FieldSource& source)
{
    FieldSource complex = source;
    complex.quantity = Quantity::FieldAtPhase;
    complex.phaseDegrees = 0.0;
    RecordRule rule;
    rule.quantity = Quantity::FieldAtPhase;
    rule.modulus = true;
    return load(complex, rule);
}

Result<ComplexParts> LoadComplexParts(const FieldSource& source)
{
    FieldSource complex = source;
    complex.quantity = Quantity::FieldAtPhase;
    RecordRule rule;
    rule.quantity = Quantity::FieldAtPhase;
    rule.quarter = 0; // Re E as it stands
    Result<RawValues> real = load(complex, rule);
    if (!real) {
        return failure(std::move(real.error()));
    }
    rule.quarter = 1; // Im E as it stands
    Result<RawValues> imaginary = load(complex, rule);
    if (!imaginary) {
        return failure(std::move(imaginary.error()));
    }
    return ComplexParts{std::move(*real), std::move(*imaginary)};
}

Result<RawValues> FieldAtPhaseOf(const ComplexParts& parts, const FieldSource& source)
{
    Result<RecordRule> rule = recordRule(source);
    if (!rule) {
        return failure(std::move(rule.error()));
    }
    RawValues values(parts.real.maxI(), parts.real.maxJ());
    for (std::size_t i = 1; i <= values.maxI(); ++i) {
        for (std::size_t j = 1; j <= values.maxJ(); ++j) {
            values(i, j) = fieldAtPhase(*rule, parts.real(i, j), parts.imaginary(i, j));
        }
    }
    return values;
}

} // namespace kvx
