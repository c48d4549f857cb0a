// Step X as a 16-bit whole number.
#include "form/StepX.h"

#include "text/LeadingNumber.h"
#include "text/NumberText.h"
#include "text/Rounding.h"

namespace kvx {

Result<std::int16_t> readStepX(std::string_view text)
{
    const double whole = roundHalfEven(LeadingNumber(text));
    if (!isInInt16Range(whole)) {
        return failure("Step X " + numberText(whole) + " is outside the range -32768 to 32767");
    }
    return static_cast<std::int16_t>(whole);
}

} // namespace kvx
