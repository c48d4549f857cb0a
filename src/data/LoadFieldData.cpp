// Loading the quantity chosen in the View frame from the field data file.
#include "data/LoadFieldData.h"

#include "data/DerivedField.h"
#include "data/DerivedInput.h"
#include "data/InputText.h"
#include "data/PlaneRecords.h"
#include "data/RecordValue.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace kvx {
namespace {

// The grid of a plain input text, each record's value put in place as its
// row comes.
Result<RawValues> loadPlain(const FieldSource& source, const RecordRule& rule)
{
    // Opening the records fails before the grid below is allocated, so a bad file costs no memory
    // for the values.
    Result<PlaneRecords> records = PlaneRecords::open(source);
    if (!records) {
        return failure(std::move(records.error()));
    }
    const std::size_t maxI = records->maxI();
    const std::size_t maxJ = records->maxJ();
    // With no quantity the grid comes back all zero at the right size, and no record is read.
    if (rule.quantity == Quantity::None) {
        return RawValues(maxI, maxJ);
    }
    // Every record is read into place; only row and column 0 stay 0.
    RawValues raw(maxI, maxJ, ForOverwrite{});
    std::fill_n(raw.column(0), maxJ + 1, 0.0);
    Result<void> read = records->read(
        [&](std::uint64_t i, std::span<const double> real, std::span<const double> imaginary) {
            // Record rows arrive with i counted from 0 while the grid counts from 1: row i = 0
            // fills column 1, and value j goes to row j + 1.
            double* column = raw.column(static_cast<std::size_t>(i) + 1);
            column[0] = 0.0;
            // An empty imaginary span marks real data; each value is then passed with an imaginary
            // part of 0.
            const bool complex = !imaginary.empty();
            for (std::size_t j = 0; j < maxJ; ++j) {
                column[j + 1] = recordValue(rule, real[j], complex ? imaginary[j] : 0.0);
            }
        });
    // Rows already stored are dropped with the grid when the read fails part way.
    if (!read) {
        return failure(std::move(read.error()));
    }
    return raw;
}

} // namespace

// The names must match the View frame's button labels word for word.
std::string quantityName(Quantity quantity)
{
    // None, and any value outside the listed ones, fall through to "No quantity".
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
    // Every quantity other than None and RealValue is complex and needs two numbers per record.
    switch (quantity) {
    case Quantity::None:
        return 0;
    case Quantity::RealValue:
        return 1;
    default:
        return 2;
    }
}

Result<void> checkArrayPlane(const FieldSource& source)
{
    Result<DerivedInput> derived = parseDerivedInput(source.path);
    if (!derived) {
        return failure(std::move(derived.error()));
    }
    if (derived->derived()) {
        return checkDerivedField(source, *derived);
    }
    // Only the path part of the input decides the kind, so "run.h5:ez[:,:,40]" is checked as HDF5;
    // a text file is not opened here at all.
    if (dataKindOf(splitInputText(source.path).path) == DataKind::Text) {
        return {};
    }
    // Opening the records runs the header checks; the records themselves are then discarded
    // unread.
    if (Result<PlaneRecords> records = PlaneRecords::open(source); !records) {
        return failure(std::move(records.error()));
    }
    return {};
}

Result<RawValues> LoadFieldData(const FieldSource& source)
{
    // The rule is built first, so a source whose quantity or phase it refuses is refused even when
    // the input is derived and the rule goes unused.
    Result<RecordRule> rule = recordRule(source);
    if (!rule) {
        return failure(std::move(rule.error()));
    }
    Result<DerivedInput> derived = parseDerivedInput(source.path);
    if (!derived) {
        return failure(std::move(derived.error()));
    }
    return derived->derived() ? loadDerivedField(source, *derived) : loadPlain(source, *rule);
}

Result<RawValues> LoadFieldModulus(const FieldSource& source)
{
    Result<DerivedInput> derived = parseDerivedInput(source.path);
    if (!derived) {
        return failure(std::move(derived.error()));
    }
    if (derived->derived()) {
        Result<ComplexParts> parts = loadDerivedParts(source, *derived);
        if (!parts) {
            return failure(std::move(parts.error()));
        }
        // |E| as a plain file's reading takes it: the hypotenuse of the parts.
        RawValues& modulus = parts->real;
        // Both loops start at 1, so row and column 0 keep the zeros the parts already hold; the
        // modulus overwrites the real part in place.
        for (std::size_t i = 1; i <= modulus.maxI(); ++i) {
            for (std::size_t j = 1; j <= modulus.maxJ(); ++j) {
                modulus(i, j) = std::hypot(modulus(i, j), parts->imaginary(i, j));
            }
        }
        // modulus is a reference into parts, so it is moved out to avoid copying the whole grid.
        return std::move(modulus);
    }
    // The source's own quantity and phase are replaced, so the result is the same whatever the
    // View frame asked for.
    FieldSource complex = source;
    complex.quantity = Quantity::FieldAtPhase;
    complex.phaseDegrees = 0.0;
    RecordRule rule;
    rule.quantity = Quantity::FieldAtPhase;
    rule.modulus = true;
    return loadPlain(complex, rule);
}

Result<ComplexParts> LoadComplexParts(const FieldSource& source)
{
    Result<DerivedInput> derived = parseDerivedInput(source.path);
    if (!derived) {
        return failure(std::move(derived.error()));
    }
    if (derived->derived()) {
        return loadDerivedParts(source, *derived);
    }
    // The plain file is read twice, once per part, with only the rule's quarter changed between
    // the passes.
    FieldSource complex = source;
    complex.quantity = Quantity::FieldAtPhase;
    RecordRule rule;
    rule.quantity = Quantity::FieldAtPhase;
    rule.quarter = 0; // Re E as it stands
    Result<RawValues> real = loadPlain(complex, rule);
    if (!real) {
        return failure(std::move(real.error()));
    }
    rule.quarter = 1; // Im E as it stands
    Result<RawValues> imaginary = loadPlain(complex, rule);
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
    // The grid takes its size from the real part; the imaginary part is read at the same indices,
    // so it must be at least that large.
    RawValues values(parts.real.maxI(), parts.real.maxJ());
    for (std::size_t i = 1; i <= values.maxI(); ++i) {
        for (std::size_t j = 1; j <= values.maxJ(); ++j) {
            // The rule carries the source's phase and time convention, so each pair is turned into
            // the field at that phase without touching the file.
            values(i, j) = fieldAtPhase(*rule, parts.real(i, j), parts.imaginary(i, j));
        }
    }
    return values;
}

} // namespace kvx
