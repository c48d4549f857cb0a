// Loading the quantity chosen in the View frame from the field data file.
#pragma once

#include "grid/ValueGrid.h"
#include "text/Result.h"

#include <string>

namespace kvx {

// What the View frame asks of each record: one number for "Real value",
// or a view of the complex value the record's two numbers make.
enum class Quantity { None, Intensity, Amplitude, RealPart, RealValue, ImaginaryPart };

// Numbers per record: 1 for "Real value", 2 for the complex quantities, 0
// when no View option is selected.
[[nodiscard]] int numbersPerRecord(Quantity quantity);

// A field data file and what to read from it.
struct FieldSource {
    std::string path; // also the name messages give the file
    double dataX = 0.0; // points along i and j to read, whole numbers of at least 1
    double dataY = 0.0;
    Quantity quantity = Quantity::None;
};

// Reads the file's records in i-major order into (i, j) for i = 1 … DataX,
// j = 1 … DataY: the header is skipped, items after the last record are
// never read, and with no quantity nothing is read. A grid the file is too
// short for is refused before anything is allocated. The failure names the
// file, the item or record, and the reason.
[[nodiscard]] Result<RawValues> LoadFieldData(const FieldSource& source);

} // namespace kvx
