// Which of the window's text fields reach the parameter set, as which member
// and when: on every edit (the field's rule), at every Overview run, or at
// Save. One table, so that the three readings cannot drift apart. Step X,
// whose reading can fail, the legends' narrow forms, the check boxes and the
// options are read by the rules and commands themselves.
#pragma once

#include "form/FormFields.h"
#include "form/ParameterSet.h"

#include <string>

namespace kvx {

class FormModel;

// When a field is read, as bits of `when` below.
enum FieldReadTime : unsigned {
    ReadOnEdit = 1, // as the field is edited (its rule)
    ReadOnRun = 2, // as an Overview run starts
    ReadOnSave = 4, // as Save copies the window
};

// A number field, read as its leading number.
struct NumberFieldReading {
    TextField field;
    double ParameterSet::*member;
    unsigned when;
};

// A text field, read as it is or with A to Z in lower case.
struct TextFieldReading {
    TextField field;
    std::string ParameterSet::*member;
    bool lowerCase;
    unsigned when;
};

inline constexpr NumberFieldReading kNumberFieldReadings[] = {
    {TextField::DataX, &ParameterSet::DataX, ReadOnEdit | ReadOnRun | ReadOnSave},
    // Data Y's own edits run no rule: it is read on edits of Data X.
    {TextField::DataY, &ParameterSet::DataY, ReadOnRun | ReadOnSave},
    {TextField::StepY, &ParameterSet::StepY, ReadOnEdit | ReadOnRun | ReadOnSave},
    {TextField::LowerCutoff, &ParameterSet::LowerCutoff, ReadOnEdit | ReadOnRun | ReadOnSave},
    {TextField::Azimuthal, &ParameterSet::Azimuthal, ReadOnEdit | ReadOnRun | ReadOnSave},
    {TextField::Elevation, &ParameterSet::Elevation, ReadOnEdit | ReadOnRun | ReadOnSave},
    {TextField::HeightFactor, &ParameterSet::HeightFactor, ReadOnEdit | ReadOnRun | ReadOnSave},
    {TextField::Contour, &ParameterSet::Contour, ReadOnEdit | ReadOnRun | ReadOnSave},
    {TextField::ReducedRateY, &ParameterSet::ReducedRateY, ReadOnSave},
    {TextField::ReducedRateX, &ParameterSet::ReducedRateX, ReadOnSave},
    {TextField::RealValueY, &ParameterSet::RealValueY, ReadOnSave},
    {TextField::RealValueX, &ParameterSet::RealValueX, ReadOnSave},
};

inline constexpr TextFieldReading kTextFieldReadings[] = {
    {TextField::InputFileName, &ParameterSet::InputFileName, false, ReadOnRun | ReadOnSave},
    {TextField::OutputFileName, &ParameterSet::OutputFileName, false, ReadOnSave},
    {TextField::ParameterFileName, &ParameterSet::ParameterFileName, false, ReadOnSave},
    {TextField::SubName, &ParameterSet::SubName, true, ReadOnSave},
    {TextField::LegendY, &ParameterSet::LegendY, true, ReadOnSave},
    {TextField::LegendX, &ParameterSet::LegendX, true, ReadOnSave},
};

// Reads every field the tables read at `time` into p.
void readFields(const FormModel& form, FieldReadTime time, ParameterSet& p);

// Reads the one field into p when the tables read it on edits (only number
// fields are); false when they do not.
bool readEditedField(const FormModel& form, TextField field, ParameterSet& p);

} // namespace kvx
