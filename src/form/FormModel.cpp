// The main window's field model and its field rules.
#include "form/FormModel.h"

#include "form/FieldReading.h"
#include "form/StepX.h"
#include "model/StatusReporter.h"
#include "text/LeadingNumber.h"
#include "text/NarrowForm.h"

namespace kvx {

// Starts with every text empty, every check off and every parameter at its default; the three
// options are set straight into the array, so no other option of their frames is deselected and,
// with no observer set yet, nobody is told.
FormModel::FormModel(StatusReporter& status)
    : m_status(status)
{
    m_options[indexOf(OptionButton::View3D)] = true;
    m_options[indexOf(OptionButton::TwoFigures)] = true;
    m_options[indexOf(OptionButton::Amplitude)] = true;
}

// Copies every text, file mark, check, option and parameter but not the observer, which stays
// null. The Step X message flag comes along too, so a copy made while the message shows clears it
// on `status` once Step X reads in range.
FormModel::FormModel(const FormModel& other, StatusReporter& status)
    : m_status(status)
    , m_texts(other.m_texts)
    , m_fromFile(other.m_fromFile)
    , m_checks(other.m_checks)
    , m_options(other.m_options)
    , m_showsStepXMessage(other.m_showsStepXMessage)
    , m_parameters(other.m_parameters)
{
}

const std::string& FormModel::text(TextField field) const
{
    return m_texts[indexOf(field)];
}

void FormModel::setText(TextField field, std::string_view text)
{
    std::string& stored = m_texts[indexOf(field)];
    // Compared before the assignment: the file mark is cleared and the observer told only on a
    // real change, while the field's rule runs every time. Setting "5" twice runs the rule twice
    // but notifies once.
    const bool changed = stored != text;
    stored = text;
    if (changed) {
        m_fromFile[indexOf(field)] = false;
    }
    runTextRule(field);
    if (changed && m_observer != nullptr) {
        m_observer->textChanged(field);
    }
}

void FormModel::setFileText(TextField field, std::string_view text)
{
    // The mark is set after setText, which clears it on a changed text, so an observer told inside
    // setText still sees holdsFileText as false.
    setText(field, text);
    m_fromFile[indexOf(field)] = true;
}

bool FormModel::holdsFileText(TextField field) const
{
    return m_fromFile[indexOf(field)];
}

bool FormModel::isChecked(CheckBox box) const
{
    return m_checks[indexOf(box)];
}

void FormModel::setChecked(CheckBox box, bool checked)
{
    // The same state returns at once: no click rule runs and no observer is told.
    if (m_checks[indexOf(box)] == checked) {
        return;
    }
    m_checks[indexOf(box)] = checked;
    runCheckRule(box);
    if (m_observer != nullptr) {
        m_observer->checkChanged(box);
    }
}

bool FormModel::isSelected(OptionButton option) const
{
    return m_options[indexOf(option)];
}

void FormModel::select(OptionButton option)
{
    // The others are cleared first, so observers hear each deselection before the selection.
    // setOption skips options already in the wanted state, so only real changes notify.
    for (OptionButton other : kAllOptionButtons) {
        if (other != option && frameOf(other) == frameOf(option)) {
            setOption(other, false);
        }
    }
    setOption(option, true);
}

void FormModel::deselect(OptionButton option)
{
    // Touches only this option and may leave its frame with none selected.
    setOption(option, false);
}

void FormModel::setOption(OptionButton option, bool selected)
{
    if (m_options[indexOf(option)] == selected) {
        return;
    }
    m_options[indexOf(option)] = selected;
    if (m_observer != nullptr) {
        m_observer->optionChanged(option);
    }
}

void FormModel::runTextRule(TextField field)
{
    ParameterSet& p = m_parameters;
    switch (field) {
    case TextField::StepX:
        runStepXRule();
        break;
    case TextField::LegendX:
        p.PlotLegendX = narrowForm(text(field));
        break;
    case TextField::LegendY:
        p.PlotLegendY = narrowForm(text(field));
        break;
    default:
        // The other fields reach the parameter set as the reading table has it.
        if (readEditedField(*this, field, p) && field == TextField::DataX) {
            // Data Y is taken along with Data X; its own edits run no rule.
            p.DataY = LeadingNumber(text(TextField::DataY));
        }
        break;
    }
}

void FormModel::runStepXRule()
{
    // Rounded half to even: "2.5" gives 2 and "3.5" gives 4; "32767.6" rounds to 32768 and is
    // refused.
    const Result<std::int16_t> step = readStepX(text(TextField::StepX));
    if (step) {
        m_parameters.StepX = *step;
        // The status is cleared only if this rule put the message there, so a valid Step X leaves
        // other status text alone.
        if (m_showsStepXMessage) {
            m_showsStepXMessage = false;
            m_status.showStatus({});
        }
        return;
    }
    // StepX keeps its last value in range.
    m_showsStepXMessage = true;
    m_status.showStatus(step.error());
}

void FormModel::runCheckRule(CheckBox box)
{
    // The check states reach the parameter set as the integers 1 and 0.
    const int state = isChecked(box) ? 1 : 0;
    if (box == CheckBox::Normalization) {
        m_parameters.Normalization = state;
    } else if (box == CheckBox::DBTransformation) {
        m_parameters.DBTransformation = state;
    }
    // "Hidden Line" and "Write" are read from the window when needed.
}

} // namespace kvx
