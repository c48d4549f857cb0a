// The limits an Overview run checks before it draws or writes anything.
#include "data/RunChecks.h"

#include "data/ValueGrid.h"
#include "model/FormModel.h"
#include "model/StepX.h"
#include "text/LeadingNumber.h"
#include "text/NumberText.h"

#include <cmath>

namespace kvx {
namespace {

// Takes the number the field's text starts with, so "12.5" gives 12.5, which is refused because
// its floor, 12, differs from it; a NaN fails the second test too, since NaN never equals its
// floor.
std::optional<std::string> checkGridSize(const FormModel& form, TextField field, const char* caption)
{
    const double value = LeadingNumber(form.text(field));
    if (value < 1.0 || value != std::floor(value)) {
        return std::string(caption) + " must be a whole number of at least 1, not " + numberText(value);
    }
    return std::nullopt;
}

} // namespace

// The checks run in a fixed order and only the first failure's message is returned, so with
// several bad fields the user sees the earliest one first.
std::optional<std::string> checkRunFields(const FormModel& form)
{
    if (auto message = checkGridSize(form, TextField::DataX, "Data X")) {
        return message;
    }
    if (auto message = checkGridSize(form, TextField::DataY, "Data Y")) {
        return message;
    }
    // readStepX carries its own message when the text cannot be read as a step; only a readable
    // value goes on to the lower bound of 1.
    const StepXReading stepX = readStepX(form.text(TextField::StepX));
    if (!stepX.ok) {
        return stepX.message;
    }
    if (stepX.value < 1) {
        return "Step X must be at least 1, not " + numberText(stepX.value);
    }
    const double stepY = LeadingNumber(form.text(TextField::StepY));
    // Written as a negation so that a NaN Step Y is refused along with values below 1.
    if (!(stepY >= 1.0)) {
        return "Step Y must be at least 1, not " + numberText(stepY);
    }
    if (LeadingNumber(form.text(TextField::Contour)) == 0.0) {
        return std::string("Contour Interval must not be 0");
    }
    const ParameterSet& p = form.parameters();
    // Both switches must equal 1; with either off a Lower Cutoff of 0 passes.
    if (p.Normalization == 1 && p.DBTransformation == 1
        && LeadingNumber(form.text(TextField::LowerCutoff)) == 0.0) {
        return std::string("Lower Cutoff must not be 0 with Normalization and DB-Transformation");
    }
    return std::nullopt;
}

// With PositiveLevelCount 4 and NegativeLevelCount −3, this gives 4 + 1 = 5 plus 3 − 1 = 2, so 7
// levels; a negative count of −1 or above adds nothing, and a positive count below 0 adds nothing.
double tracedLevelCount(const ValueGrid& grid)
{
    double levels = 0.0;
    if (grid.PositiveLevelCount >= 0.0) {
        levels += grid.PositiveLevelCount + 1.0;
    }
    if (-grid.NegativeLevelCount - 1.0 > 0.0) {
        levels += -grid.NegativeLevelCount - 1.0;
    }
    return levels;
}

std::optional<std::string> checkPreparedGrid(const ValueGrid& grid, double contourInterval)
{
    // Grid indices start at 1, for columns and for rows alike, so both loops run from 1 up to and
    // including their counts.
    for (std::int64_t i = 1; i <= grid.CountX; ++i) {
        const double* column = grid.Z.column(static_cast<std::size_t>(i));
        for (std::int64_t j = 1; j <= grid.CountY; ++j) {
            if (!std::isfinite(column[j])) {
                return "The prepared value at i " + std::to_string(i) + ", j " + std::to_string(j)
                    + " is not finite; the data or Lower Cutoff are too extreme";
            }
        }
    }
    if (!std::isfinite(grid.MinValue) || !std::isfinite(grid.MaxValue)) {
        return std::string(
            "The smallest or largest prepared value is not finite; Lower Cutoff is too extreme");
    }
    if (!std::isfinite(grid.PositiveLevelCount) || !std::isfinite(grid.NegativeLevelCount)) {
        return "Contour Interval " + numberText(contourInterval)
            + " gives an endless number of contour levels";
    }
    // Reached only once both counts are finite, so the sum compared with kMaxTracedLevels is
    // finite too.
    const double levels = tracedLevelCount(grid);
    if (levels > kMaxTracedLevels) {
        return "Contour Interval " + numberText(contourInterval) + " gives " + numberText(levels)
            + " contour levels; at most 100000 can be traced";
    }
    return std::nullopt;
}

} // namespace kvx
