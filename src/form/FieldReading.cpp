// Which of the window's text fields reach the parameter set, and when.
#include "form/FieldReading.h"

#include "form/FormModel.h"
#include "text/LeadingNumber.h"
#include "text/LetterCase.h"

namespace kvx {
namespace {

// `when` is a set of bits. Data Y's ReadOnRun | ReadOnSave is 6, and 6 & ReadOnEdit (1) is 0, so
// editing Data Y does not read it.
bool readAt(unsigned when, FieldReadTime time)
{
    return (when & time) != 0;
}

// The table's member pointer picks the ParameterSet member the leading number is written to.
void read(const FormModel& form, const NumberFieldReading& reading, ParameterSet& p)
{
    p.*reading.member = LeadingNumber(form.text(reading.field));
}

void read(const FormModel& form, const TextFieldReading& reading, ParameterSet& p)
{
    const std::string& text = form.text(reading.field);
    // Rows with lowerCase set, such as Sub-Name and the legends, pass through lowerCaseAtoZ before
    // they are stored.
    p.*reading.member = reading.lowerCase ? lowerCaseAtoZ(text) : text;
}

} // namespace

// The number table is read before the text table. Each row is read at most once, and rows without
// the time's bit leave p's member as it was.
void readFields(const FormModel& form, FieldReadTime time, ParameterSet& p)
{
    for (const NumberFieldReading& reading : kNumberFieldReadings) {
        if (readAt(reading.when, time)) {
            read(form, reading, p);
        }
    }
    for (const TextFieldReading& reading : kTextFieldReadings) {
        if (readAt(reading.when, time)) {
            read(form, reading, p);
        }
    }
}

// Only the number table is searched, and the first row for the field decides. A text field, or a
// number field without ReadOnEdit such as Data Y, returns false with p untouched.
bool readEditedField(const FormModel& form, TextField field, ParameterSet& p)
{
    for (const NumberFieldReading& reading : kNumberFieldReadings) {
        if (reading.field == field && readAt(reading.when, ReadOnEdit)) {
            read(form, reading, p);
            return true;
        }
    }
    return false;
}

} // namespace kvx
