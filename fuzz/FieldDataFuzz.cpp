// Fuzzes the field data reader: the header read of Find File Name, and the
// loading, preparing and drawing of an Overview run over a grid of up to
// 8 x 8 points, the whole file's or a crop of it. The first three bytes
// choose the fields; the rest is the file.
#include "FuzzSupport.h"
#include "commands/Commands.h"
#include "commands/FormCommands.h"
#include "data/FieldDataReader.h"
#include "data/InputText.h"
#include "data/LoadFieldData.h"
#include "form/FormModel.h"
#include "model/StatusReporter.h"
#include "overview/FormRequest.h"
#include "overview/RunOverview.h"
#include "support/RecordingFigures.h"

#include <array>
#include <cmath>
#include <string>

namespace {

using kvx::fuzz::require;

struct Choice {
    std::uint8_t sizes; // Data X and Data Y, 1 to 8 each
    std::uint8_t view; // the View option (or none), Normalization, DB, Lower Cutoff
    std::uint8_t drawing; // Step X, Step Y, the layout, Hidden Line, a crop
};

void setFields(kvx::FormModel& form, const Choice& choice, const std::string& path)
{
    using namespace kvx;
    constexpr std::array<OptionButton, 5> kViews{OptionButton::Intensity, OptionButton::Amplitude,
        OptionButton::RealPart, OptionButton::RealValue, OptionButton::ImaginaryPart};
    constexpr std::array<const char*, 4> kCutoffs{"-40", "0", "7", "-1E+300"};
    constexpr std::array<const char*, 4> kStepsY{"1", "1.5", "2", "3"};
    constexpr std::array<OptionButton, 3> kLayouts{
        OptionButton::OneFigure, OptionButton::TwoFigures, OptionButton::SixFigures};

    startUp(form);
    const std::string dataX = std::to_string(1 + (choice.sizes & 0x0F) % 8);
    const std::string dataY = std::to_string(1 + (choice.sizes >> 4) % 8);
    // A crop of Data X by Data Y points: the first along i, the last along j.
    form.setText(TextField::InputFileName,
        (choice.drawing & 0x80) != 0 ? path + "[0:" + dataX + ", -" + dataY + ":]" : path);
    form.setText(TextField::DataY, dataY);
    form.setText(TextField::DataX, dataX);
    const std::size_t view = (choice.view & 0x07U) % 6U;
    if (view < kViews.size()) {
        form.select(kViews[view]);
    } else {
        for (OptionButton option : kViews) {
            form.deselect(option);
        }
    }
    form.setChecked(CheckBox::Normalization, (choice.view & 0x08) != 0);
    form.setChecked(CheckBox::DBTransformation, (choice.view & 0x10) != 0);
    form.setText(TextField::LowerCutoff, kCutoffs[(choice.view >> 5) & 3U]);
    form.setText(TextField::StepX, std::to_string(1 + choice.drawing % 3));
    form.setText(TextField::StepY, kStepsY[(choice.drawing >> 2) & 3U]);
    form.select(kLayouts[((choice.drawing >> 4) & 3U) % 3]);
    form.setChecked(CheckBox::HiddenLine, (choice.drawing & 0x40) != 0);
}

void checkHeader(const std::string& path)
{
    const kvx::DataHeader header = kvx::readDataHeader(path, "fuzz.dat");
    require(
        header.message.empty() == (header.first && header.second), "a header has both items or a message");
    require(!header.first || std::isfinite(*header.first), "header items are finite");
    require(!header.second || std::isfinite(*header.second), "header items are finite");
}

bool checkLoad(kvx::FormModel& form)
{
    const kvx::ParameterSet fields = kvx::runParameters(form);
    const kvx::Result<kvx::RawValues> loaded
        = kvx::LoadFieldData({fields.InputFileName, fields.DataX, fields.DataY, kvx::selectedQuantity(form)});
    require(loaded || !loaded.error().empty(), "a load fails with a message");
    if (loaded) {
        require(loaded->maxI() == static_cast<std::size_t>(fields.DataX)
                && loaded->maxJ() == static_cast<std::size_t>(fields.DataY),
            "a loaded grid has Data X by Data Y points");
    }
    return loaded.has_value();
}

void checkOverview(kvx::FormModel& form)
{
    kvx::RecordingWindows windows;
    const kvx::OverviewOutcome outcome
        = kvx::OverviewCommand(kvx::OverviewMode::OverviewDrawOnly, form, windows, nullptr);
    require(outcome.ok || !outcome.message.empty(), "a failed run says why");
    require(outcome.writtenFiles.empty(), "a drawing-only run writes nothing");
    constexpr std::array<kvx::FigureWindow, 3> kWindows{
        kvx::FigureWindow::SingleFig, kvx::FigureWindow::DoubleFigs, kvx::FigureWindow::SixFigs};
    for (kvx::FigureWindow window : kWindows) {
        require(outcome.ok || !windows.exists(window), "a failed run touches no window");
        for (int picture = 1; picture <= 6; ++picture) {
            const kvx::RecordingSurface* surface = windows.recorded(window, picture);
            if (surface == nullptr) {
                continue;
            }
            for (const kvx::RecordedLine& line : surface->lines()) {
                require(std::isfinite(line.xa) && std::isfinite(line.ya) && std::isfinite(line.xb)
                        && std::isfinite(line.yb),
                    "every drawn line has finite ends");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) {
        return 0;
    }
    static const kvx::fuzz::MemoryFile file;
    file.write(kvx::fuzz::bytesOf(data + 3, size - 3));
    // HDF5 files are read by the HDF5 library, which is not this program's
    // to fuzz; NumPy files go through the loader like text.
    if (kvx::dataKindOf(file.path()) == kvx::DataKind::Hdf5) {
        return 0;
    }
    checkHeader(file.path());

    kvx::SilentStatus status;
    kvx::FormModel form(status);
    setFields(form, {data[0], data[1], data[2]}, file.path());
    // A file that does not load fails the run the same way: each open of the
    // reader costs a fresh buffer, so the run is left out then.
    if (checkLoad(form)) {
        checkOverview(form);
    }
    return 0;
}
