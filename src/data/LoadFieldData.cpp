// Loading the quantity chosen in the View frame from the field data file.
#include "data/LoadFieldData.h"

#include "data/FieldDataReader.h"
#include "text/ExactProduct.h"
#include "text/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

bool readRecord(FieldDataReader& reader, Quantity quantity, double& value)
{
    double first = 0.0;
    if (reader.next(first) != FieldDataReader::Status::Item) {
        return false;
    }
    if (quantity == Quantity::RealValue) {
        value = first;
        return true;
    }
    double second = 0.0;
    if (reader.next(second) != FieldDataReader::Status::Item) {
        return false;
    }
    switch (quantity) {
    case Quantity::Intensity: {
        const double im = toSinglePrecision(second);
        value = first * first + im * im;
        break;
    }
    case Quantity::Amplitude: {
        const double im = toSinglePrecision(second);
        value = std::sqrt(first * first + im * im);
        break;
    }
    case Quantity::RealPart:
        value = first;
        break;
    default:
        value = second;
        break;
    }
    return true;
}

} // namespace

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

LoadOutcome LoadFieldData(const FieldSource& source)
{
    LoadOutcome outcome;
    const std::string& name = source.path;

    FieldDataReader reader;
    if (!reader.open(source.path, name)) {
        outcome.message = reader.message();
        return outcome;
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
        outcome.message = perRecord == 0 ? name + " is too short for a grid of " + points + " points"
                                         : shortFileMessage(reader, name, perRecord, points);
        return outcome;
    }

    double header = 0.0;
    for (int item = 0; item < 2; ++item) {
        const FieldDataReader::Status status = reader.next(header);
        if (status != FieldDataReader::Status::Item) {
            outcome.message = status == FieldDataReader::Status::Error
                ? reader.message()
                : name + " ends before its two header items";
            return outcome;
        }
    }

    const auto maxI = static_cast<std::size_t>(dataX);
    const auto maxJ = static_cast<std::size_t>(dataY);
    if (quantity == Quantity::None) {
        outcome.raw = RawValues(maxI, maxJ);
    } else {
        // Every record is read into place; only row and column 0 stay 0.
        outcome.raw = RawValues(maxI, maxJ, ForOverwrite{});
        std::fill_n(outcome.raw.column(0), maxJ + 1, 0.0);
        std::uint64_t done = 0;
        for (std::size_t i = 1; i <= maxI; ++i) {
            double* column = outcome.raw.column(i);
            column[0] = 0.0;
            for (std::size_t j = 1; j <= maxJ; ++j) {
                if (!readRecord(reader, quantity, column[j])) {
                    outcome.message = reader.message().empty()
                        ? recordCountMessage(name, done, exactProductText(dataX, dataY))
                        : reader.message();
                    outcome.raw.release();
                    return outcome;
                }
                ++done;
            }
        }
    }
    outcome.ok = true;
    return outcome;
}

} // namespace kvx
