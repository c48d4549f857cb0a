// Save and Open of the parameter file, and the file's line of items.
#include "commands/ParameterFile.h"

#include "export/AtomicFile.h"
#include "form/FieldReading.h"
#include "form/FormModel.h"
#include "form/StepX.h"
#include "text/NumberText.h"
#include "text/ShiftJis.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace kvx {
namespace {

// Far beyond any line the window can produce; a larger file is no parameter
// file and is refused before it is read into memory.
constexpr long long kMaxFileBytes = 16LL * 1024 * 1024;

// The option item of a button, in a parameter set or a const one.
template <typename Parameters> auto& optionValue(Parameters& p, OptionButton option)
{
    // This returns a reference, so one switch serves both reading an item (parameterLine,
    // applyValues) and assigning it (copyWindow, applyValues), in a const or a mutable set.
    switch (option) {
    case OptionButton::TwoFigures:
        return p.TwoFigures;
    case OptionButton::SixFigures:
        return p.SixFigures;
    case OptionButton::Amplitude:
        return p.Amplitude;
    case OptionButton::RealPart:
        return p.RealPart;
    case OptionButton::ImaginaryPart:
        return p.ImaginaryPart;
    case OptionButton::Intensity:
        return p.Intensity;
    case OptionButton::View3D:
        return p.View3D;
    case OptionButton::Contour2D:
        return p.Contour2D;
    case OptionButton::OneFigure:
        return p.OneFigure;
    case OptionButton::RealValue:
        return p.RealValue;
    }
    // This is reached only for a value outside the listed enumerators, and falls back to the
    // RealValue item.
    return p.RealValue;
}

// Copies the window in the order Save takes its fields. The three file names
// keep their case: on a case-sensitive file system a lower-cased path may
// name another file.
void copyWindow(const FormModel& form, ParameterSet& p, std::int16_t stepX)
{
    // Check boxes become 1 or 0. Hidden Line is then turned into the text "1" or "0", the only two
    // texts hiddenLine accepts on Open.
    const auto state = [&form](CheckBox box) { return form.isChecked(box) ? 1 : 0; };
    readFields(form, ReadOnSave, p);
    // Step X is assigned after readFields, from the value SaveParameterFile has already checked,
    // so that checked value is the one saved.
    p.StepX = stepX;
    p.Normalization = state(CheckBox::Normalization);
    p.DBTransformation = state(CheckBox::DBTransformation);
    p.HiddenLine = state(CheckBox::HiddenLine) == 1 ? "1" : "0";
    for (OptionButton option : kAllOptionButtons) {
        optionValue(p, option) = form.isSelected(option) ? 1 : 0;
    }
    // The check box state becomes 1 or 0 before the cast, so the int16 always holds one of those
    // two.
    p.WriteOutput = static_cast<std::int16_t>(state(CheckBox::Write));
}

// This builds one comma-separated line: numbers as numberText gives them and texts in double
// quotes. For example, the number 1 followed by the text a"b gives 1,"a""b" and then CR LF.
class LineWriter {
public:
    void number(double value) { separate().append(numberText(value)); }
    void text(std::string_view value)
    {
        std::string& line = separate();
        line.push_back('"');
        for (char c : value) {
            if (c == '"') {
                line.push_back('"'); // a quote inside a text is doubled
            }
            line.push_back(c);
        }
        line.push_back('"');
    }
    // finish does not reset the writer, so a second call returns the same line.
    [[nodiscard]] std::string finish() { return m_line + "\r\n"; }

private:
    std::string& separate()
    {
        // The count is checked before it is raised, so every item except the first gets a comma
        // before it.
        if (m_count++ != 0) {
            m_line.push_back(',');
        }
        return m_line;
    }
    std::string m_line;
    int m_count = 0;
};

// The order must match readParameterFile item for item. It is 6 options, 4 file texts, 11 numbers,
// 3 texts, 4 numbers and 5 flags, 33 in all.
std::string parameterLine(const ParameterSet& p)
{
    LineWriter w;
    for (OptionButton option : {OptionButton::TwoFigures, OptionButton::SixFigures, OptionButton::Amplitude,
             OptionButton::RealPart, OptionButton::ImaginaryPart, OptionButton::Intensity}) {
        w.number(optionValue(p, option));
    }
    for (const std::string* text : {&p.InputFileName, &p.OutputFileName, &p.ParameterFileName, &p.SubName}) {
        w.text(*text);
    }
    // Y comes before X here, and also in the legends, reduced rates and real values.
    for (double value : {p.DataY, p.DataX, p.StepY, static_cast<double>(p.StepX),
             static_cast<double>(p.Normalization), static_cast<double>(p.DBTransformation), p.LowerCutoff,
             p.HeightFactor, p.Azimuthal, p.Elevation, p.Contour}) {
        w.number(value);
    }
    for (const std::string* text : {&p.HiddenLine, &p.LegendY, &p.LegendX}) {
        w.text(*text);
    }
    for (double value : {p.ReducedRateY, p.ReducedRateX, p.RealValueY, p.RealValueX}) {
        w.number(value);
    }
    for (int flag : {p.View3D, p.Contour2D, p.OneFigure, p.RealValue, static_cast<int>(p.WriteOutput)}) {
        w.number(flag);
    }
    return w.finish();
}

// Each put helper sets the field first and the parameter set item after it, so the item ends up
// with the file's value whatever a field rule did to it.
void putText(FormModel& form, TextField field, std::string& target, const std::string& value)
{
    form.setText(field, value);
    target = value;
}

void putNumber(FormModel& form, TextField field, double& target, double value)
{
    form.setText(field, signSlotText(value));
    target = value;
}

void putCheck(FormModel& form, CheckBox box, int& target, int value)
{
    form.setChecked(box, value == 1);
    target = value;
}

// Puts every value back in the order Open applies them; the field rules run
// on the way. Nothing here can fail: the values were checked when read.
void applyValues(FormModel& form, const ParameterSet& v)
{
    ParameterSet& p = form.parameters();
    putText(form, TextField::OutputFileName, p.OutputFileName, v.OutputFileName);
    putText(form, TextField::InputFileName, p.InputFileName, v.InputFileName);
    putText(form, TextField::ParameterFileName, p.ParameterFileName, v.ParameterFileName);
    putText(form, TextField::SubName, p.SubName, v.SubName);
    putNumber(form, TextField::DataY, p.DataY, v.DataY);
    putNumber(form, TextField::DataX, p.DataX, v.DataX);
    // Step X is int16 in the set, so it is written directly rather than through putNumber, which
    // works on doubles.
    form.setText(TextField::StepX, signSlotText(v.StepX));
    p.StepX = v.StepX;
    putNumber(form, TextField::StepY, p.StepY, v.StepY);
    putCheck(form, CheckBox::Normalization, p.Normalization, v.Normalization);
    putCheck(form, CheckBox::DBTransformation, p.DBTransformation, v.DBTransformation);
    putNumber(form, TextField::LowerCutoff, p.LowerCutoff, v.LowerCutoff);
    putNumber(form, TextField::HeightFactor, p.HeightFactor, v.HeightFactor);
    putNumber(form, TextField::Azimuthal, p.Azimuthal, v.Azimuthal);
    putNumber(form, TextField::Elevation, p.Elevation, v.Elevation);
    putNumber(form, TextField::Contour, p.Contour, v.Contour);
    // Only "1" checks the box. readParameterFile lets only "0" or "1" through.
    form.setChecked(CheckBox::HiddenLine, v.HiddenLine == "1");
    p.HiddenLine = v.HiddenLine;
    putText(form, TextField::LegendY, p.LegendY, v.LegendY);
    putText(form, TextField::LegendX, p.LegendX, v.LegendX);
    putNumber(form, TextField::ReducedRateY, p.ReducedRateY, v.ReducedRateY);
    putNumber(form, TextField::ReducedRateX, p.ReducedRateX, v.ReducedRateX);
    putNumber(form, TextField::RealValueY, p.RealValueY, v.RealValueY);
    putNumber(form, TextField::RealValueX, p.RealValueX, v.RealValueX);
    // The options are applied last. Any nonzero item selects its button, matching
    // ItemReader::option, which stores only 0 or 1.
    for (OptionButton option : kAllOptionButtons) {
        const int value = optionValue(v, option);
        if (value != 0) {
            form.select(option);
        } else {
            form.deselect(option);
        }
        optionValue(p, option) = value;
    }
    form.setChecked(CheckBox::Write, v.WriteOutput == 1);
    p.WriteOutput = v.WriteOutput;
}

Result<std::string> readWholeFile(const std::string& path)
{
    const auto cannot = [&path](const char* what, const std::string& reason) {
        return failure(std::string("Cannot ") + what + " parameter file " + path + ": " + reason);
    };
    // The closer frees the file on every return path, the failures included.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        return cannot("open", std::strerror(errno));
    }
    struct stat info { };
    // fstat on the opened descriptor checks the very file that will be read. Directories and other
    // non-regular files are refused here.
    if (::fstat(::fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
        return cannot("open", "it is not a regular file");
    }
    // The size is checked before the buffer is allocated, so an oversized file is never read into
    // memory.
    if (static_cast<long long>(info.st_size) > kMaxFileBytes) {
        return cannot("open", "at " + std::to_string(info.st_size) + " bytes it is too large");
    }
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    // fread may return fewer bytes than st_size if the file shrank. Only a stream error counts as
    // a failure, and resize keeps just the bytes read.
    const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (std::ferror(file.get()) != 0) {
        return cannot("read", std::strerror(errno));
    }
    bytes.resize(read);
    return bytes;
}

} // namespace

FileDialogRequest parameterFileRequest()
{
    return {"All Files (*.*)|*.*|Parameter Files (*.kvx)|*.kvx|", 2, "Parameter File Open", ""};
}

ParameterFileBytes parameterFileBytes(const ParameterSet& parameters)
{
    const std::string line = parameterLine(parameters);
    ShiftJisEncoding encoded = encodeShiftJis(line);
    // Shift-JIS is used only when every character encoded. Otherwise the UTF-8 line goes out after
    // the byte-order mark, which decodeFile looks for on Open.
    if (encoded.unfitCount == 0) {
        return {std::move(encoded.bytes), false};
    }
    return {std::string(kUtf8ByteOrderMark) + line, true};
}

FileCommandOutcome SaveParameterFile(FormModel& form)
{
    const std::string& path = form.text(TextField::ParameterFileName);
    // Both checks come before any copy, so a refusal leaves the file and the parameter set as they
    // were.
    if (path.empty()) {
        return {FileCommandStatus::Failed, "Cannot save the parameters: the Parameter File Name is empty"};
    }
    const Result<std::int16_t> stepX = readStepX(form.text(TextField::StepX));
    if (!stepX) {
        return {FileCommandStatus::Failed, stepX.error()};
    }
    // The parameter set takes the window's values only once they are saved.
    ParameterSet saved = form.parameters();
    copyWindow(form, saved, *stepX);
    const ParameterFileBytes encoded = parameterFileBytes(saved);
    AtomicFile file;
    if (!file.open(path)) {
        return {FileCommandStatus::Failed, file.error()};
    }
    file.write(encoded.bytes);
    // A failed open or commit returns before the parameter set is assigned, so it keeps its old
    // values.
    if (!file.commit()) {
        return {FileCommandStatus::Failed, file.error()};
    }
    // The window's values are taken into the parameter set only after the file is committed.
    form.parameters() = saved;
    return {FileCommandStatus::Done,
        "Saved parameter file " + path + (encoded.utf8 ? " in UTF-8: some text does not fit Shift-JIS" : "")};
}

FileCommandOutcome OpenParameterFile(FormModel& form, FileChooser& chooser)
{
    const std::optional<std::string> chosen = chooser.chooseFile(parameterFileRequest());
    // An empty path counts as a cancel, just as dismissing the dialog does.
    if (!chosen || chosen->empty()) {
        return {FileCommandStatus::Cancelled, {}};
    }
    const std::string& path = *chosen;
    const Result<std::string> bytes = readWholeFile(path);
    if (!bytes) {
        return {FileCommandStatus::Failed, bytes.error()};
    }
    // All 33 items are checked here before anything is applied, so applyValues only ever sees a
    // fully valid set.
    const Result<ParameterSet> values = readParameterFile(*bytes, path);
    if (!values) {
        return {FileCommandStatus::Failed, values.error()};
    }
    applyValues(form, *values);
    return {FileCommandStatus::Done, "Opened parameter file " + path};
}

} // namespace kvx
