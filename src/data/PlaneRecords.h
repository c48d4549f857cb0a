// The records of the plane one plain input text names (an HDF5 or NumPy
// array's plane, a text data file whole or a region of it), checked as a
// load checks them and then read row by row, once.
#pragma once

#include "data/ArrayPlane.h"
#include "data/LoadFieldData.h"
#include "text/Result.h"

#include <cstddef>
#include <memory>
#include <string>

namespace kvx {

// What an array's values must be: as the source's quantity asks (complex
// data for the complex views), or either, as a component of a field of
// several components takes them.
enum class ArrayValues { AsQuantity, RealOrComplex };

class PlaneRecords {
public:
    // Opens the file and makes every check a load makes before it reads a
    // value: the slice, Data X by Data Y points, the kind of values, and a
    // text data file long enough. Only the file's header is read.
    [[nodiscard]] static Result<PlaneRecords> open(
        const FieldSource& source, ArrayValues values = ArrayValues::AsQuantity);

    PlaneRecords(PlaneRecords&&) noexcept;
    PlaneRecords& operator=(PlaneRecords&&) noexcept;
    ~PlaneRecords();

    [[nodiscard]] std::size_t maxI() const;
    [[nodiscard]] std::size_t maxJ() const;
    // Rows come with a second number: complex arrays, and text data files
    // read two numbers a record.
    [[nodiscard]] bool complex() const;
    // How messages name the plane: "run.h5:ez[:,:,5]", "field.dat".
    [[nodiscard]] const std::string& name() const;

    // Rows i = 0 … maxI − 1, their first numbers as the real parts and their
    // second ones (none for real data) as the imaginary parts. Once only.
    [[nodiscard]] Result<void> read(const PlaneRowSink& sink);

private:
    struct State;
    explicit PlaneRecords(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace kvx
