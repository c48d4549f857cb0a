// The main window's field model: every field's text, check state and
// selection, the rules that keep the parameter set in step with them, and
// the notifications a view needs to follow the model.
#pragma once

#include "form/FormFields.h"
#include "form/ParameterSet.h"

#include <array>
#include <string>
#include <string_view>

namespace kvx {

class StatusReporter;

// Told of every change of a field's text, check state or selection, whoever
// made it.
class FormObserver {
public:
    virtual ~FormObserver() = default;
    virtual void textChanged(TextField field) = 0;
    virtual void checkChanged(CheckBox box) = 0;
    virtual void optionChanged(OptionButton option) = 0;
};

class FormModel {
public:
    // The state before start-up: every text empty, nothing checked, and the
    // window's design-time options "3D View", "2 Figures" and "Amplitude".
    explicit FormModel(StatusReporter& status);
    // A copy of every field, check, option and parameter that reports to
    // `status` and tells no observer: work done on it leaves this one alone.
    FormModel(const FormModel& other, StatusReporter& status);
    FormModel(const FormModel&) = delete;
    FormModel& operator=(const FormModel&) = delete;

    void setObserver(FormObserver* observer) { m_observer = observer; }

    [[nodiscard]] const std::string& text(TextField field) const;
    // Sets the text and runs the field's rule, whether typed or set by a
    // command, even when the text does not change.
    void setText(TextField field, std::string_view text);

    // Sets a text a command took from a data file (an axis' coordinates),
    // remembered as the file's until another text is set.
    void setFileText(TextField field, std::string_view text);
    // Whether the field still holds the text a data file gave it, not the user's.
    [[nodiscard]] bool holdsFileText(TextField field) const;

    [[nodiscard]] bool isChecked(CheckBox box) const;
    // A new state runs the box's click rule; setting the same state does not.
    void setChecked(CheckBox box, bool checked);

    [[nodiscard]] bool isSelected(OptionButton option) const;
    // Selects the option and deselects the others of its frame.
    void select(OptionButton option);
    void deselect(OptionButton option);

    [[nodiscard]] const ParameterSet& parameters() const { return m_parameters; }
    // The loader, Save, Open and Find File Name write it directly.
    [[nodiscard]] ParameterSet& parameters() { return m_parameters; }

private:
    void runTextRule(TextField field);
    void runCheckRule(CheckBox box);
    void runStepXRule();
    void setOption(OptionButton option, bool selected);

    StatusReporter& m_status;
    FormObserver* m_observer = nullptr;
    std::array<std::string, kTextFieldCount> m_texts;
    std::array<bool, kTextFieldCount> m_fromFile{}; // the text a data file gave, unchanged since
    std::array<bool, kCheckBoxCount> m_checks{};
    std::array<bool, kOptionButtonCount> m_options{};
    bool m_showsStepXMessage = false;
    ParameterSet m_parameters;
};

} // namespace kvx
