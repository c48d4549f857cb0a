// A control of the main window set by its name (txtDataX, chkHiddenLine,
// Option2), as typing or clicking would: how a script drives the form.
#pragma once

#include <optional>
#include <string_view>

namespace kvx {

class FormModel;

// Why a control was not set.
enum class SettingRefusal {
    NoSuchControl, // no control has the name
    NotZeroOrOne, // a check box or an option button takes 0 or 1 only
};

// Sets the control named `name`: a text field to `text`; a check box
// checked by "1" and cleared by "0"; an option button selected by "1" (the
// others of its frame not) and deselected by "0". Nothing changes when it
// is refused.
[[nodiscard]] std::optional<SettingRefusal> setControl(
    FormModel& form, std::string_view name, std::string_view text);

} // namespace kvx
