// Positions in the simulation's units.
#include "overview/AxisUnits.h"

#include "data/PlaneStart.h"
#include "form/FormModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace kvx {
namespace {

// Only spaces and tabs count as blanks; any other character, a line break included, stays part of
// the field.
constexpr std::string_view kBlanks = " \t";

// Cuts blanks from both ends: "  12 " gives first 2 and last non-blank 3, so length 3 + 1 − 2 = 2
// and the result "12"; an all-blank or empty text gives an empty view.
std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) + 1 - first);
}

// The field's number, `empty` when it holds only blanks; nothing when it
// holds anything but one finite number.
std::optional<double> fieldNumber(std::string_view text, double empty)
{
    std::string_view number = trimmed(text);
    if (number.empty()) {
        return empty;
    }
    // from_chars takes no '+'; the fields do.
    if (number.front() == '+') {
        number.remove_prefix(1);
    }
    double value = 0;
    // The whole trimmed text must be the number: "12abc" stops early and is refused, and "inf" or
    // "nan" parse but fail the finiteness test.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The legend, or the axis' own letter.
std::string titleOf(const std::string& legend, const char* letter)
{
    // A legend of only blanks counts as empty and gives the axis letter.
    const std::string_view title = trimmed(legend);
    return title.empty() ? std::string(letter) : std::string(title);
}

} // namespace

double cellAspect(const AxisUnits& units)
{
    constexpr double kLongest = 1000.0;
    // Index axes, a zero Scale X, and equal scales all give square cells without dividing.
    if (!units.problem.empty() || units.scaleX == 0 || units.scaleX == units.scaleY) {
        return 1.0;
    }
    // Scale X 0.5 and Scale Y 2 give |2 / 0.5| = 4; the sign of either scale does not matter.
    const double aspect = std::fabs(units.scaleY / units.scaleX);
    // An overflowing quotient, a NaN, or anything above 1000 is held at 1000.
    if (!std::isfinite(aspect) || aspect > kLongest) {
        return kLongest;
    }
    // The lower limit: a quotient of 0.00001 comes out as 0.001.
    return std::max(aspect, 1.0 / kLongest);
}

AxisUnits readAxisUnits(const FormModel& form)
{
    AxisUnits units;
    // Empty fields give origin 0 and scale 1, so blank fields leave the grid coordinates as they
    // are.
    const std::optional<double> originX = fieldNumber(form.text(TextField::RealValueX), 0.0);
    const std::optional<double> scaleX = fieldNumber(form.text(TextField::ReducedRateX), 1.0);
    const std::optional<double> originY = fieldNumber(form.text(TextField::RealValueY), 0.0);
    const std::optional<double> scaleY = fieldNumber(form.text(TextField::ReducedRateY), 1.0);
    // Throws away anything set so far; origin 1 and scale 1 make an axis count data indices, so
    // grid coordinate 0 with no offset lands on 1.
    const auto refuse = [&](TextField field, const char* why) {
        units = AxisUnits{};
        units.originX = 1;
        units.originY = 1;
        units.titleX = "i";
        units.titleY = "j";
        units.problem = std::string(controlCaption(field)) + " " + why + ": \""
            + std::string(trimmed(form.text(field))) + "\"; the axes count grid points i and j";
    };
    // The fields are tested in this order and only the first failure is reported; every field must
    // be a number before either scale is tested against 0.
    if (!originX) {
        refuse(TextField::RealValueX, "is not a number");
    } else if (!scaleX) {
        refuse(TextField::ReducedRateX, "is not a number");
    } else if (!originY) {
        refuse(TextField::RealValueY, "is not a number");
    } else if (!scaleY) {
        refuse(TextField::ReducedRateY, "is not a number");
    } else if (*scaleX == 0) {
        refuse(TextField::ReducedRateX, "must not be 0");
    } else if (*scaleY == 0) {
        refuse(TextField::ReducedRateY, "must not be 0");
    } else {
        units.originX = *originX;
        units.scaleX = *scaleX;
        units.originY = *originY;
        units.scaleY = *scaleY;
        units.titleX = titleOf(form.text(TextField::LegendX), "x");
        units.titleY = titleOf(form.text(TextField::LegendY), "y");
    }
    // Set on both paths, so refused fields still count the indices from the plane's first point in
    // the file's array.
    const PlaneStart start = planeStartOf(form.text(TextField::InputFileName));
    units.firstI = static_cast<std::int64_t>(start.i);
    units.firstJ = static_cast<std::int64_t>(start.j);
    return units;
}

} // namespace kvx
