// Find File Name and Make.
#include "commands/FileNaming.h"

#include "data/ArraySource.h"
#include "data/FieldDataReader.h"
#include "data/InputText.h"
#include "form/FormModel.h"
#include "text/LetterCase.h"
#include "text/NumberText.h"

#include <array>
#include <charconv>
#include <tuple>

namespace kvx {
namespace {

// The data file's two header items into Data X, then Data Y. Data X is
// written only once the second item is known to be there: a file that ends
// after one item leaves both fields as they were, while a second item that is
// not a number leaves Data X written.
FileCommandOutcome showGridSize(FormModel& form, const std::string& path)
{
    const DataHeader header = readDataHeader(path, path);
    if (header.first && !header.endedEarly) {
        form.setText(TextField::DataX, signSlotText(*header.first));
    }
    if (header.second) {
        form.setText(TextField::DataY, signSlotText(*header.second));
    }
    if (!header.message.empty()) {
        return {FileCommandStatus::Failed, header.message};
    }
    return {FileCommandStatus::Done, {}};
}

// The array of an HDF5 or NumPy file to load: the input text that names it
// with its selector, and the size of the plane it keeps.
struct ArraySelection {
    std::string inputText;
    std::uint64_t countI = 0;
    std::uint64_t countJ = 0;
    std::string name; // how messages name the array
    PlaneScales scales; // the coordinates the file gives the plane
    std::uint64_t startI = 0; // the plane's first point in the array, where a crop starts
    std::uint64_t startJ = 0;
};

// The coordinates the file attaches to the plane's axes; none when the
// array cannot be opened, which the load will say.
PlaneScales scalesOf(
    const std::string& path, DataKind kind, const std::string& dataset, const ArrayPlane& plane)
{
    const Result<OpenedArray> opened = openArraySource({path, dataset, {}}, kind);
    return opened ? opened->source->planeScales(plane) : PlaneScales{};
}

// The value as the file's digits give it: a float's 0.0199999995529652 as 0.02.
double toDigits(double value, int digits)
{
    std::array<char, 64> text{};
    const auto written
        = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, digits);
    double rounded = value;
    std::from_chars(text.data(), written.ptr, rounded);
    return rounded;
}

// A uniform scale into the axis' origin and scale fields, and what the
// status line says of it. The origin is the coordinate of the array's
// first point, also when a crop starts at `start`: the axes add the crop's
// start, so that a point has the same coordinates in any crop. An axis the
// file gives no usable coordinates drops those another file gave (the
// user's own stay) and counts grid points again.
std::string showScale(FormModel& form, const AxisScale& scale, std::uint64_t start, const char* axis,
    TextField origin, TextField spacing)
{
    const std::string named
        = scale.name.empty() ? std::string(axis) : std::string(axis) + " (" + scale.name + ")";
    if (scale.kind != AxisScaleKind::Uniform) {
        std::string said = scale.kind == AxisScaleKind::Uneven
            ? "the coordinates of " + named + " are not evenly spaced and were not used"
            : std::string();
        if (form.holdsFileText(origin) || form.holdsFileText(spacing)) {
            if (form.holdsFileText(origin)) {
                form.setText(origin, "0");
            }
            if (form.holdsFileText(spacing)) {
                form.setText(spacing, "1");
            }
            said += (said.empty() ? "" : "; ") + std::string(axis) + " counts grid points again";
        }
        return said;
    }
    const double first = toDigits(scale.origin - static_cast<double>(start) * scale.spacing, scale.digits);
    const double step = toDigits(scale.spacing, scale.digits);
    form.setFileText(origin, signSlotText(first));
    form.setFileText(spacing, signSlotText(step));
    return named + " from " + numberText(first) + " by " + numberText(step);
}

// Real Value and Scale of both axes from the file's coordinates; the note
// for the status line, empty when the file gives none and none were shown.
std::string showScales(FormModel& form, const ArraySelection& array)
{
    std::string said;
    bool used = false;
    for (const auto& [scale, start, axis, origin, spacing] :
        {std::tuple{&array.scales.i, array.startI, "x", TextField::RealValueX, TextField::ReducedRateX},
            std::tuple{&array.scales.j, array.startJ, "y", TextField::RealValueY, TextField::ReducedRateY}}) {
        const std::string part = showScale(form, *scale, start, axis, origin, spacing);
        used = used || scale->kind == AxisScaleKind::Uniform;
        if (!part.empty()) {
            said += (said.empty() ? "" : "; ") + part;
        }
    }
    if (said.empty()) {
        return said;
    }
    return used ? "Axes from the coordinates of " + array.name + ": " + said
                : array.name + " gives no coordinates: " + said;
}

// Asks only when there is a choice: several candidates, or one that needs a
// slice. The dataset is named when the file holds several. Nothing when the
// user cancels; the failure says why the choice cannot be a grid.
Result<std::optional<ArraySelection>> chooseArrayOf(const std::string& path, DataKind kind,
    const std::vector<ArrayCandidate>& candidates, FileChooser& chooser)
{
    ArrayChoice choice;
    if (candidates.size() > 1 || candidates.front().info.shape.size() > 2) {
        const std::optional<ArrayChoice> chosen = chooser.chooseArray({path, candidates});
        if (!chosen) {
            return std::optional<ArraySelection>();
        }
        choice = *chosen;
    }
    const ArrayCandidate& candidate = candidates.at(choice.candidate);
    const bool named = kind == DataKind::Hdf5 && candidates.size() > 1;
    const std::string name = named ? path + ":" + candidate.name : path;
    const Result<ArrayPlane> plane
        = resolvePlane(choice.slice.empty() ? std::nullopt : std::optional<SliceSpec>(choice.slice),
            candidate.info.shape, name);
    if (!plane) {
        return failure(plane.error());
    }
    const PlaneScales scales
        = kind == DataKind::Hdf5 ? scalesOf(path, kind, candidate.name, *plane) : PlaneScales{};
    return std::optional<ArraySelection>(ArraySelection{name + sliceText(choice.slice), plane->countI,
        plane->countJ, name, scales, plane->startI, plane->startJ});
}

} // namespace

FileDialogRequest dataFileRequest()
{
    // Every kind of field data the program reads is offered first.
    return {"File(*.dat)|*.dat|All Files (*.*)|*.*|"
            "Files (*.ex,*.ey,*.ez,*.hx,*.hy,*.hz)|*.ex;*.ey;*.ez;*.hx;*.hy;*.hz|"
            "HDF5 (*.h5 *.hdf5)|*.h5;*.hdf5|NumPy (*.npy)|*.npy|"
            "Field data (*.dat *.ex *.ey *.ez *.hx *.hy *.hz *.h5 *.hdf5 *.npy)|"
            "*.dat;*.ex;*.ey;*.ez;*.hx;*.hy;*.hz;*.h5;*.hdf5;*.npy|",
        6, "Input File Open", ""};
}

std::optional<std::string> outputNameOf(std::string_view path, ExtensionLetters letters)
{
    // A '.' as the very last character marks no extension. A byte search is a
    // character search here: no byte of a multi-byte UTF-8 character is '.'.
    if (path.size() < 2) {
        return std::nullopt;
    }
    const std::size_t dot = path.rfind('.', path.size() - 2);
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    std::string name(path.substr(0, dot));
    if (letters == ExtensionLetters::Keep) {
        name.append(path.substr(dot + 1));
    }
    return name;
}

FileCommandOutcome FindDataFile(FormModel& form, FileChooser& chooser, ExtensionLetters letters)
{
    const std::optional<std::string> chosen = chooser.chooseFile(dataFileRequest());
    if (!chosen || chosen->empty()) {
        return {FileCommandStatus::Cancelled, {}};
    }
    const std::string& path = *chosen;
    const DataKind kind = dataKindOf(path);
    std::optional<ArraySelection> array;
    if (kind != DataKind::Text) {
        // The array and its slice are chosen before any field changes, so
        // that a refusal or a cancel leaves the form as it was.
        const Result<std::vector<ArrayCandidate>> candidates = listArrays(path, kind);
        if (!candidates) {
            return {FileCommandStatus::Failed, candidates.error()};
        }
        Result<std::optional<ArraySelection>> selected = chooseArrayOf(path, kind, *candidates, chooser);
        if (!selected) {
            return {FileCommandStatus::Failed, selected.error()};
        }
        if (!*selected) {
            return {FileCommandStatus::Cancelled, {}};
        }
        array = std::move(*selected);
    }
    form.setText(TextField::InputFileName, array ? array->inputText : path);
    const std::optional<std::string> outputName = outputNameOf(path, letters);
    if (!outputName) {
        return {FileCommandStatus::Failed,
            "Cannot make an output file name from " + path + ": it has no \".\" before its last character"};
    }
    form.setText(TextField::OutputFileName, *outputName);
    // BaseName is what the field holds, read back after the write.
    form.parameters().BaseName = form.text(TextField::OutputFileName);
    form.setText(TextField::ParameterFileName, form.parameters().BaseName + ".kvx");
    if (array) {
        form.setText(TextField::DataX, signSlotText(static_cast<double>(array->countI)));
        form.setText(TextField::DataY, signSlotText(static_cast<double>(array->countJ)));
        return {FileCommandStatus::Done, showScales(form, *array)};
    }
    FileCommandOutcome shown = showGridSize(form, path);
    if (shown.status == FileCommandStatus::Done) {
        shown.message = showScales(form, ArraySelection{path, 0, 0, path, {}, 0, 0});
    }
    return shown;
}

void MakeFileNames(FormModel& form)
{
    const std::string stem = form.parameters().BaseName + form.text(TextField::SubName);
    form.setText(TextField::ParameterFileName, lowerCaseLastComponent(stem + ".kvx"));
    form.setText(TextField::OutputFileName, lowerCaseLastComponent(stem));
}

std::string lowerCaseLastComponent(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    return std::string(path.substr(0, start)) + lowerCaseAtoZ(path.substr(start));
}

} // namespace kvx
