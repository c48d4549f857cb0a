// How a record's numbers become the value the View frame shows.
#include "data/RecordValue.h"

#include <numbers>

namespace kvx {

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

} // namespace kvx
