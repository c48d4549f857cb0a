// The records of the plane one plain input text names, read row by row.
#include "data/PlaneRecords.h"

#include "data/ArraySource.h"
#include "data/FieldDataReader.h"
#include "data/InputText.h"
#include "text/ExactProduct.h"
#include "text/NumberText.h"
#include "text/Rounding.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unistd.h>
#include <vector>

namespace kvx {
namespace {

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

Result<void> readHeader(FieldDataReader& reader, const std::string& name, double (&header)[2])
{
    for (double& item : header) {
        const FieldDataReader::Status status = reader.next(item);
        if (status != FieldDataReader::Status::Item) {
            return failure(status == FieldDataReader::Status::Error
                    ? reader.message()
                    : name + " ends before its two header items");
        }
    }
    return {};
}

enum class Layout { Array, TextRegion, TextWhole };

} // namespace

struct PlaneRecords::State {
    Layout layout = Layout::Array;
    std::string name;
    std::size_t maxI = 0;
    std::size_t maxJ = 0;
    bool complex = false;
    bool wasRead = false;
    // An array's plane.
    std::optional<OpenedArray> opened;
    ArrayPlane plane;
    // A text data file: its reader after the header, the numbers a record,
    // the name of the file itself, and what a short file is said to lack.
    FieldDataReader reader;
    int perRecord = 1;
    std::string fileName;
    std::string wanted;
    std::uint64_t columns = 0; // a region: the points of the file's rows along j

    Result<void> openArray(
        const FieldSource& source, const InputText& input, DataKind kind, ArrayValues values);
    Result<void> openTextRegion(const FieldSource& source, const InputText& input);
    Result<void> openTextWhole(const FieldSource& source);
    Result<void> readTextRegion(const PlaneRowSink& sink);
    Result<void> readTextWhole(const PlaneRowSink& sink);
};

// The array opened, and the plane the slice keeps as every reading of it
// checks it: Data X by Data Y points, and complex data for the complex
// views. Only the file's header is read.
Result<void> PlaneRecords::State::openArray(
    const FieldSource& source, const InputText& input, DataKind kind, ArrayValues values)
{
    Result<OpenedArray> array = openArraySource(input, kind);
    if (!array) {
        return failure(std::move(array.error()));
    }
    const ArrayInfo& info = array->source->info();
    const std::string& arrayName = array->name;
    std::optional<SliceSpec> slice;
    if (!input.slice.empty()) {
        Result<SliceSpec> parsed = parseSlice(input.slice);
        if (!parsed) {
            return failure(arrayName + input.slice + ": " + parsed.error());
        }
        slice = std::move(*parsed);
    }
    Result<ArrayPlane> resolved = resolvePlane(slice, info.shape, arrayName, input.slice);
    if (!resolved) {
        return failure(std::move(resolved.error()));
    }
    const Quantity quantity = source.quantity;
    if (values == ArrayValues::AsQuantity) {
        if (quantity == Quantity::FieldAtPhase && !info.complex) {
            return failure(arrayName + " holds real values; phases need complex data");
        }
        if (numbersPerRecord(quantity) == 2 && !info.complex) {
            return failure(arrayName + " holds real values; choose Real value");
        }
    }
    const double dataX = roundHalfEven(source.dataX);
    const double dataY = roundHalfEven(source.dataY);
    if (static_cast<double>(resolved->countI) != dataX || static_cast<double>(resolved->countJ) != dataY) {
        return failure("Data X × Data Y is " + exactProductText(dataX, 1) + " × " + exactProductText(dataY, 1)
            + ", but " + arrayName + input.slice + " is " + std::to_string(resolved->countI) + " × "
            + std::to_string(resolved->countJ));
    }
    layout = Layout::Array;
    name = arrayName + input.slice;
    plane = *resolved;
    maxI = static_cast<std::size_t>(plane.countI);
    maxJ = static_cast<std::size_t>(plane.countJ);
    complex = info.complex;
    opened = std::move(*array);
    return {};
}

// A region of a text data file: its header gives the grid's two sizes, the
// slice a range along i (the first) and along j; the records before the
// region's last are read and those outside it skipped, the rest never read.
Result<void> PlaneRecords::State::openTextRegion(const FieldSource& source, const InputText& input)
{
    const std::string& file = input.path;
    const std::string named = input.path + input.slice;
    Result<SliceSpec> slice = parseSlice(input.slice);
    if (!slice) {
        return failure(named + ": " + slice.error());
    }
    if (slice->size() != 2 || (*slice)[0].fixes() || (*slice)[1].fixes()) {
        return failure(file + " is a text data file of two axes; a slice of it takes a range of each, as "
            + file + "[50:150, 20:80]");
    }
    if (Result<void> opening = reader.open(file, file); !opening) {
        return failure(std::move(opening.error()));
    }
    double header[2] = {};
    if (Result<void> head = readHeader(reader, file, header); !head) {
        return head;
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
    Result<ArrayPlane> resolved = resolvePlane(*slice, shape, file, input.slice);
    if (!resolved) {
        return failure(std::move(resolved.error()));
    }
    const double dataX = roundHalfEven(source.dataX);
    const double dataY = roundHalfEven(source.dataY);
    if (static_cast<double>(resolved->countI) != dataX || static_cast<double>(resolved->countJ) != dataY) {
        return failure("Data X × Data Y is " + exactProductText(dataX, 1) + " × " + exactProductText(dataY, 1)
            + ", but " + named + " is " + std::to_string(resolved->countI) + " × "
            + std::to_string(resolved->countJ));
    }
    // Records up to and including the region's last, i outer and j inner;
    // a file too short for them is refused before anything is allocated.
    const std::uint64_t stopI = resolved->startI + resolved->countI;
    const std::uint64_t stopJ = resolved->startJ + resolved->countJ;
    perRecord = numbersPerRecord(source.quantity);
    const double through
        = static_cast<double>(stopI - 1) * static_cast<double>(shape[1]) + static_cast<double>(stopJ);
    const double neededItems = 2.0 + through * (perRecord == 0 ? 1 : perRecord);
    wanted = exactProductText(through, 1);
    if (static_cast<double>(reader.fileSize()) < 2.0 * neededItems - 1.0) {
        return failure(perRecord == 0
                ? named + " needs " + wanted + " records, more than " + file + " can hold"
                : shortFileMessage(reader, file, perRecord, wanted));
    }
    layout = Layout::TextRegion;
    name = named;
    fileName = file;
    plane = *resolved;
    columns = shape[1];
    maxI = static_cast<std::size_t>(plane.countI);
    maxJ = static_cast<std::size_t>(plane.countJ);
    complex = perRecord == 2;
    return {};
}

Result<void> PlaneRecords::State::openTextWhole(const FieldSource& source)
{
    const std::string& file = source.path;
    if (Result<void> opening = reader.open(file, file); !opening) {
        return failure(std::move(opening.error()));
    }
    perRecord = numbersPerRecord(source.quantity);
    const double dataX = roundHalfEven(source.dataX);
    const double dataY = roundHalfEven(source.dataY);
    const double records = dataX * dataY;
    // Every item takes at least one character and one separator, so a file
    // of this size cannot fill the grid: refuse before allocating anything.
    // With no View option nothing is read, but the grid is still bounded so.
    const double neededItems = 2.0 + records * (perRecord == 0 ? 1 : perRecord);
    wanted = exactProductText(dataX, dataY);
    if (static_cast<double>(reader.fileSize()) < 2.0 * neededItems - 1.0) {
        return failure(perRecord == 0 ? file + " is too short for a grid of " + wanted + " points"
                                      : shortFileMessage(reader, file, perRecord, wanted));
    }
    double header[2] = {};
    if (Result<void> head = readHeader(reader, file, header); !head) {
        return head;
    }
    layout = Layout::TextWhole;
    name = file;
    fileName = file;
    maxI = static_cast<std::size_t>(dataX);
    maxJ = static_cast<std::size_t>(dataY);
    complex = perRecord == 2;
    return {};
}

Result<void> PlaneRecords::State::readTextRegion(const PlaneRowSink& sink)
{
    const std::uint64_t stopI = plane.startI + plane.countI;
    const std::uint64_t stopJ = plane.startJ + plane.countJ;
    std::vector<double> first(maxJ);
    std::vector<double> second(complex ? maxJ : 0);
    const int numbers = perRecord == 0 ? 1 : perRecord;
    std::uint64_t done = 0;
    for (std::uint64_t i = 0; i < stopI; ++i) {
        const bool inside = i >= plane.startI;
        const std::uint64_t lastJ = i + 1 == stopI ? stopJ : columns;
        for (std::uint64_t j = 0; j < lastJ; ++j) {
            bool read = true;
            if (inside && j >= plane.startJ && j < stopJ) {
                const auto at = static_cast<std::size_t>(j - plane.startJ);
                read = reader.next(first[at]) == FieldDataReader::Status::Item
                    && (!complex || reader.next(second[at]) == FieldDataReader::Status::Item);
            } else {
                read = skipRecord(reader, numbers);
            }
            if (!read) {
                return failure(
                    reader.message().empty() ? recordCountMessage(fileName, done, wanted) : reader.message());
            }
            ++done;
        }
        if (inside) {
            sink(i - plane.startI, first, second);
        }
    }
    return {};
}

Result<void> PlaneRecords::State::readTextWhole(const PlaneRowSink& sink)
{
    std::vector<double> first(maxJ);
    std::vector<double> second(complex ? maxJ : 0);
    std::uint64_t done = 0;
    for (std::size_t i = 0; i < maxI; ++i) {
        for (std::size_t j = 0; j < maxJ; ++j) {
            const bool read = reader.next(first[j]) == FieldDataReader::Status::Item
                && (!complex || reader.next(second[j]) == FieldDataReader::Status::Item);
            if (!read) {
                return failure(
                    reader.message().empty() ? recordCountMessage(fileName, done, wanted) : reader.message());
            }
            ++done;
        }
        sink(i, first, second);
    }
    return {};
}

PlaneRecords::PlaneRecords(std::unique_ptr<State> state)
    : m_state(std::move(state))
{
}

PlaneRecords::PlaneRecords(PlaneRecords&&) noexcept = default;
PlaneRecords& PlaneRecords::operator=(PlaneRecords&&) noexcept = default;
PlaneRecords::~PlaneRecords() = default;

Result<PlaneRecords> PlaneRecords::open(const FieldSource& source, ArrayValues values)
{
    auto state = std::make_unique<State>();
    const InputText input = splitInputText(source.path);
    const DataKind kind = dataKindOf(input.path);
    Result<void> opened;
    if (kind != DataKind::Text) {
        opened = state->openArray(source, input, kind, values);
    } else if (input.hasSelector() && ::access(input.path.c_str(), F_OK) == 0) {
        // A selector after a text file's name: the text file exists, the
        // whole text does not.
        opened = input.dataset.empty() ? state->openTextRegion(source, input)
                                       : failure(input.path + " is a text data file; it has no datasets");
    } else {
        opened = state->openTextWhole(source);
    }
    if (!opened) {
        return failure(std::move(opened.error()));
    }
    return PlaneRecords(std::move(state));
}

std::size_t PlaneRecords::maxI() const
{
    return m_state->maxI;
}

std::size_t PlaneRecords::maxJ() const
{
    return m_state->maxJ;
}

bool PlaneRecords::complex() const
{
    return m_state->complex;
}

const std::string& PlaneRecords::name() const
{
    return m_state->name;
}

Result<void> PlaneRecords::read(const PlaneRowSink& sink)
{
    State& state = *m_state;
    assert(!state.wasRead && "a plane's records are read once");
    state.wasRead = true;
    switch (state.layout) {
    case Layout::Array:
        return state.opened->source->readPlane(state.plane, sink);
    case Layout::TextRegion:
        return state.readTextRegion(sink);
    case Layout::TextWhole:
        return state.readTextWhole(sink);
    }
    return {};
}

} // namespace kvx
