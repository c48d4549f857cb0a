// A control of the main window set by its name.
#include "form/ControlSetting.h"

#include "form/FormFields.h"
#include "form/FormModel.h"

namespace kvx {

// Text fields are matched first and take any text. Check boxes and option buttons accept only "1"
// or "0", and the form is left unchanged when a text is refused.
std::optional<SettingRefusal> setControl(FormModel& form, std::string_view name, std::string_view text)
{
    for (const TextField field : kAllTextFields) {
        if (controlName(field) == name) {
            form.setText(field, text);
            return std::nullopt;
        }
    }
    // Computed once for both loops: "1" gives on and flag, "0" gives flag only, and "yes" gives
    // neither. A matching box refuses "yes" as NotZeroOrOne.
    const bool on = text == "1";
    const bool flag = on || text == "0";
    for (const CheckBox box : kAllCheckBoxes) {
        if (controlName(box) == name) {
            if (!flag) {
                return SettingRefusal::NotZeroOrOne;
            }
            form.setChecked(box, on);
            return std::nullopt;
        }
    }
    for (const OptionButton option : kAllOptionButtons) {
        if (controlName(option) == name) {
            if (!flag) {
                return SettingRefusal::NotZeroOrOne;
            }
            if (on) {
                form.select(option);
            } else {
                form.deselect(option);
            }
            return std::nullopt;
        }
    }
    // No list holds the name.
    return SettingRefusal::NoSuchControl;
}

} // namespace kvx
