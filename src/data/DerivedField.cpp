// Loading a derived field.
#include "data/DerivedField.h"

#include "data/ArraySource.h"
#include "data/PlaneRecords.h"
#include "data/RecordValue.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace kvx {
namespace {

// One term of the sum: a component, or a component and the one subtracted
// from it, open for reading.
struct Term {
    // The input whose rows are read; for a difference, the one the other is subtracted from.
    PlaneRecords first;
    // Empty unless the input is a difference; readTerm then holds first whole and streams this one
    // against it.
    std::optional<PlaneRecords> subtracted;
};

// Writes a plane's size for messages, as "300 × 200" for 300 points along i and 200 along j.
std::string sizeText(std::uint64_t countI, std::uint64_t countJ)
{
    return std::to_string(countI) + " × " + std::to_string(countJ);
}

// Several components are combined as a sum of squared magnitudes, so only Amplitude, Intensity or
// None can come of them; three components asked for any other quantity are refused here, before a
// file is opened. A single component, with or without a difference, passes whatever its quantity.
Result<void> checkQuantity(const FieldSource& source, const DerivedInput& input)
{
    const Quantity quantity = source.quantity;
    if (input.components.size() > 1 && quantity != Quantity::Amplitude && quantity != Quantity::Intensity
        && quantity != Quantity::None) {
        return failure(source.path + " has " + std::to_string(input.components.size())
            + " components; a field of several components shows Amplitude or Intensity, not "
            + quantityName(quantity));
    }
    return {};
}

// A component opened as the first was; when it cannot be, because its
// plane is of another shape than the first's, the message names both.
Result<PlaneRecords> openComponent(const FieldSource& source, const std::string& text, ArrayValues values,
    const PlaneRecords* first, bool subtracted)
{
    // Each component is opened from a copy of the source with its own text as path, so all other
    // settings stay the same for every component.
    FieldSource one = source;
    one.path = text;
    Result<PlaneRecords> opened = PlaneRecords::open(one, values);
    // The first component has nothing to compare with, and a component that opens is returned as
    // it is; only a failure after the first gets the shape check.
    if (opened || first == nullptr) {
        return opened;
    }
    // The plane is looked up only to explain the failure: when the lookup fails, finds no plane or
    // finds the first's shape, the open's own message is returned at the end.
    const Result<std::optional<NamedPlane>> plane = arrayPlaneOf(text);
    if (plane && *plane
        && ((*plane)->plane.countI != first->maxI() || (*plane)->plane.countJ != first->maxJ())) {
        return failure((*plane)->name + " is " + sizeText((*plane)->plane.countI, (*plane)->plane.countJ)
            + ", but " + first->name() + " is " + sizeText(first->maxI(), first->maxJ())
            + (subtracted ? "; a difference takes inputs of one shape" : "; components take one shape"));
    }
    return opened;
}

Result<std::vector<Term>> openTerms(const FieldSource& source, const DerivedInput& input)
{
    if (Result<void> quantity = checkQuantity(source, input); !quantity) {
        return failure(std::move(quantity.error()));
    }
    // Components of a sum may be real or complex; a difference of one takes
    // what the quantity asks of each input.
    const ArrayValues values
        = input.components.size() > 1 ? ArrayValues::RealOrComplex : ArrayValues::AsQuantity;
    std::vector<Term> terms;
    // Reserving the full count keeps terms from moving as they are pushed, so the pointer to the
    // first term's records taken below stays valid for every later comparison.
    terms.reserve(input.components.size());
    const PlaneRecords* first = nullptr;
    for (std::size_t k = 0; k < input.components.size(); ++k) {
        Result<PlaneRecords> component = openComponent(source, input.components[k], values, first, false);
        if (!component) {
            return failure(std::move(component.error()));
        }
        terms.push_back({std::move(*component), std::nullopt});
        // Set after the first push and pointing there from then on, so the first subtracted input
        // is already compared with it.
        first = &terms.front().first;
        if (input.difference()) {
            Result<PlaneRecords> other = openComponent(source, input.subtracted[k], values, first, true);
            if (!other) {
                return failure(std::move(other.error()));
            }
            terms.back().subtracted = std::move(*other);
        }
    }
    return terms;
}

// The term's rows: the component's own, or, for a difference, the first
// input held whole and the second's rows subtracted from it as they come.
Result<void> readTerm(Term& term, const PlaneRowSink& sink)
{
    if (!term.subtracted) {
        return term.first.read(sink);
    }
    PlaneRecords& first = term.first;
    PlaneRecords& second = *term.subtracted;
    const std::size_t maxJ = first.maxJ();
    const bool firstComplex = first.complex();
    // The first input is copied into full planes, because the second's rows arrive only while its
    // own read runs; rows land at column i + 1, from one past the column's start, as everywhere in
    // this file.
    RawValues real(first.maxI(), maxJ, ForOverwrite{});
    RawValues imaginary = firstComplex ? RawValues(first.maxI(), maxJ, ForOverwrite{}) : RawValues();
    Result<void> read
        = first.read([&](std::uint64_t i, std::span<const double> re, std::span<const double> im) {
              const auto at = static_cast<std::size_t>(i) + 1;
              std::copy(re.begin(), re.end(), real.column(at) + 1);
              if (firstComplex) {
                  std::copy(im.begin(), im.end(), imaginary.column(at) + 1);
              }
          });
    if (!read) {
        return read;
    }
    // The difference is complex when either input is, a missing imaginary part counting as zero: 3
    // - (1 + 2i) gives 2 - 2i. When both are real, im stays empty and the sink sees a real row.
    const bool complex = firstComplex || second.complex();
    // One pair of row buffers, reused for every column the second input delivers.
    std::vector<double> re(maxJ);
    std::vector<double> im(complex ? maxJ : 0);
    return second.read(
        [&](std::uint64_t i, std::span<const double> otherRe, std::span<const double> otherIm) {
            const auto at = static_cast<std::size_t>(i) + 1;
            const double* ownRe = real.column(at) + 1;
            for (std::size_t j = 0; j < maxJ; ++j) {
                re[j] = ownRe[j] - otherRe[j];
            }
            if (complex) {
                const double* ownIm = firstComplex ? imaginary.column(at) + 1 : nullptr;
                for (std::size_t j = 0; j < maxJ; ++j) {
                    im[j] = (ownIm ? ownIm[j] : 0.0) - (otherIm.empty() ? 0.0 : otherIm[j]);
                }
            }
            sink(i, re, im);
        });
}

} // namespace

Result<RawValues> loadDerivedField(const FieldSource& source, const DerivedInput& input)
{
    // The record rule is found before any component is opened, so a source without one fails
    // without touching the inputs.
    const Result<RecordRule> rule = recordRule(source);
    if (!rule) {
        return failure(rule.error());
    }
    Result<std::vector<Term>> terms = openTerms(source, input);
    if (!terms) {
        return failure(std::move(terms.error()));
    }
    // Every term has the first's shape, as openComponent enforces, so its extents size the grid.
    const std::size_t maxI = terms->front().first.maxI();
    const std::size_t maxJ = terms->front().first.maxJ();
    RawValues raw(maxI, maxJ);
    // With no quantity to show, the inputs are still opened and checked, but nothing is read.
    if (source.quantity == Quantity::None) {
        return raw;
    }
    // One term comes from a single component or a difference of one each; its rows go through
    // recordValue as a plain field's would, a real row's imaginary part taken as zero.
    if (terms->size() == 1) {
        // A difference of one component: the quantity of the difference.
        Result<void> read = readTerm(
            terms->front(), [&](std::uint64_t i, std::span<const double> re, std::span<const double> im) {
                double* column = raw.column(static_cast<std::size_t>(i) + 1) + 1;
                for (std::size_t j = 0; j < maxJ; ++j) {
                    column[j] = recordValue(*rule, re[j], im.empty() ? 0.0 : im[j]);
                }
            });
        if (!read) {
            return failure(std::move(read.error()));
        }
        return raw;
    }
    // Σ|Fᵢ|², component after component, each complex one times its conjugate.
    for (Term& term : *terms) {
        Result<void> read
            = readTerm(term, [&](std::uint64_t i, std::span<const double> re, std::span<const double> im) {
                  double* column = raw.column(static_cast<std::size_t>(i) + 1) + 1;
                  for (std::size_t j = 0; j < maxJ; ++j) {
                      column[j] += im.empty() ? re[j] * re[j] : re[j] * re[j] + im[j] * im[j];
                  }
              });
        if (!read) {
            return failure(std::move(read.error()));
        }
    }
    // Amplitude takes the root of the sum, 25 giving 5; Intensity keeps the sum.
    if (source.quantity == Quantity::Amplitude) {
        for (std::size_t i = 1; i <= maxI; ++i) {
            double* column = raw.column(i) + 1;
            for (std::size_t j = 0; j < maxJ; ++j) {
                column[j] = std::sqrt(column[j]);
            }
        }
    }
    return raw;
}

Result<void> checkDerivedField(const FieldSource& source, const DerivedInput& input)
{
    // Opening every term is the whole check: the quantity, each open and the shapes, with no value
    // read.
    Result<std::vector<Term>> terms = openTerms(source, input);
    if (!terms) {
        return failure(std::move(terms.error()));
    }
    return {};
}

Result<ComplexParts> loadDerivedParts(const FieldSource& source, const DerivedInput& input)
{
    // Phases need one complex value per point, which a sum of squared magnitudes does not give, so
    // only a single component, possibly a difference, is taken.
    if (input.components.size() > 1) {
        return failure(source.path + " has " + std::to_string(input.components.size())
            + " components; phases need a field of one");
    }
    FieldSource complex = source;
    // The inputs are opened as for FieldAtPhase, whatever quantity the source shows.
    complex.quantity = Quantity::FieldAtPhase;
    Result<std::vector<Term>> terms = openTerms(complex, input);
    if (!terms) {
        return failure(std::move(terms.error()));
    }
    const std::size_t maxI = terms->front().first.maxI();
    const std::size_t maxJ = terms->front().first.maxJ();
    ComplexParts parts{RawValues(maxI, maxJ), RawValues(maxI, maxJ)};
    Result<void> read = readTerm(
        terms->front(), [&](std::uint64_t i, std::span<const double> re, std::span<const double> im) {
            const auto at = static_cast<std::size_t>(i) + 1;
            std::copy(re.begin(), re.end(), parts.real.column(at) + 1);
            std::copy(im.begin(), im.end(), parts.imaginary.column(at) + 1);
        });
    if (!read) {
        return failure(std::move(read.error()));
    }
    return parts;
}

} // namespace kvx
