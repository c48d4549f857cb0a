// Loading the quantity chosen in the View frame from the field data file.
#pragma once

#include "grid/ValueGrid.h"
#include "text/Result.h"

#include <string>

namespace kvx {

// What the View frame asks of each record: one number for "Real value",
// or a view of the complex value the record's two numbers make.
// FieldAtPhase is the oscillating field at one phase of its period:
// Re(E·e^{−iφ}) = Re E·cos φ + Im E·sin φ.
enum class Quantity { None, Intensity, Amplitude, RealPart, RealValue, ImaginaryPart, FieldAtPhase };

// How complex data stand for a field oscillating in time: Re(E·e^{−iωt}), as
// frequency-domain field outputs write it, or Re(E·e^{+iωt}), for which the
// field at phase φ is Re E·cos φ − Im E·sin φ.
enum class TimeConvention { MinusIOmegaT, PlusIOmegaT };

// As the View frame's option buttons say it: "Real value", "Amplitude", ...
[[nodiscard]] std::string quantityName(Quantity quantity);

// Numbers per record: 1 for "Real value", 2 for the complex quantities, 0
// when no View option is selected.
[[nodiscard]] int numbersPerRecord(Quantity quantity);

// A field data file and what to read from it.
struct FieldSource {
    std::string path; // also the name messages give the file
    double dataX = 0.0; // points along i and j to read, whole numbers of at least 1
    double dataY = 0.0;
    Quantity quantity = Quantity::None;
    // For FieldAtPhase: the phase in degrees, any finite number (taken modulo
    // 360), and the convention it follows.
    double phaseDegrees = 0.0;
    TimeConvention convention = TimeConvention::MinusIOmegaT;
};

// Reads the file's records in i-major order into (i, j) for i = 1 … DataX,
// j = 1 … DataY: the header is skipped, items after the last record are
// never read, and with no quantity nothing is read. A grid the file is too
// short for is refused before anything is allocated. The failure names the
// file, the item or record, and the reason.
// FieldAtPhase at an exact quarter period gives Re E, Im E or their
// negatives exactly, so 0° equals "Real part" and 90° "Imaginary part" value
// for value.
[[nodiscard]] Result<RawValues> LoadFieldData(const FieldSource& source);

// The checks LoadFieldData makes of an HDF5 or NumPy array's plane before it
// reads a value (the slice, Data X by Data Y points, complex data for the
// complex views), from the file's header alone, with the same messages;
// nothing to check for a text data file.
[[nodiscard]] Result<void> checkArrayPlane(const FieldSource& source);

// |E| of every record of complex data, in double precision: the largest value
// the field reaches at that point over a period, whatever the quantity and
// phase of the source. Refused as FieldAtPhase would be.
[[nodiscard]] Result<RawValues> LoadFieldModulus(const FieldSource& source);

// The real and imaginary parts of every record of complex data, read once,
// for frames over phase: each phase then follows from them without reading
// the file again.
struct ComplexParts {
    RawValues real;
    RawValues imaginary;
};

// The parts as the field at 0° and at 90° reads them (refused as
// FieldAtPhase would be).
[[nodiscard]] Result<ComplexParts> LoadComplexParts(const FieldSource& source);

// The field at the source's phase from the parts: value for value what
// LoadFieldData(source) reads from the file they came from.
[[nodiscard]] Result<RawValues> FieldAtPhaseOf(const ComplexParts& parts, const FieldSource& source);

} // namespace kvx
