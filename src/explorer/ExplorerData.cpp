// What the Explorer keeps between views.
#include "explorer/ExplorerData.h"

#include "data/DerivedInput.h"
#include "data/InputText.h"
#include "data/LoadFieldData.h"
#include "form/FormModel.h"
#include "grid/PrepareGrid.h"
#include "overview/FormRequest.h"
#include "overview/GridLoading.h"
#include "overview/OverviewRequest.h"

#include <filesystem>
#include <initializer_list>
#include <system_error>
#include <utility>

namespace kvx {
namespace {

// The record of each sampled point, picked as grid preparation picks it.
GridArray<double> sampledAt(const RawValues& raw, const ValueGrid& grid)
{
    GridArray<double> values(grid.Z.maxI(), grid.Z.maxJ());
    for (std::int64_t i = 1; i <= grid.CountX; ++i) {
        const std::size_t a = sampledColumn(i, grid.StepX);
        for (std::int64_t j = 1; j <= grid.CountY; ++j) {
            values(static_cast<std::size_t>(i), static_cast<std::size_t>(j))
                = raw(a, sampledRow(j, grid.StepY));
        }
    }
    return values;
}

std::string fileStamp(const std::string& inputText)
{
    // Every file of a derived field's components.
    std::string stamp;
    for (const std::string& text : componentTexts(inputText)) {
        const InputText input = splitInputText(text);
        std::error_code error;
        const auto size = std::filesystem::file_size(input.path, error);
        const auto time
            = error ? std::filesystem::file_time_type() : std::filesystem::last_write_time(input.path, error);
        stamp += (stamp.empty() ? "" : "|")
            + (error ? std::string("?")
                     : std::to_string(size) + "@" + std::to_string(time.time_since_epoch().count()));
    }
    return stamp;
}

} // namespace

void describeRequest(ExplorerData& data, const OverviewRequest& request)
{
    data.inputText = request.inputText;
    data.quantity = request.data.source.quantity;
    // The check boxes, which their rules keep in the options.
    data.normalized = request.data.options.normalization != 0;
    data.decibel = request.data.options.dbTransformation != 0;
    data.shownPerHeight = shownPerHeight(request.data.options);
    // A field of several components has no one complex value at a point.
    data.complex = numbersPerRecord(data.quantity) == 2 && componentCount(request.inputText) == 1;
}

ExplorerLoad loadExplorerData(const OverviewRequest& request)
{
    Result<ValueGrid> prepared = loadGrid(request.data);
    if (!prepared) {
        return failure(std::move(prepared.error()));
    }
    auto data = std::make_shared<ExplorerData>();
    data->grid = std::move(*prepared);
    describeRequest(*data, request);
    if (data->complex) {
        // The file has just been read whole; reading it for each part keeps
        // the loader as it is.
        for (const auto& [part, into] : {std::pair{Quantity::RealPart, &data->real},
                 std::pair{Quantity::ImaginaryPart, &data->imaginary}}) {
            FieldSource source = request.data.source;
            source.quantity = part;
            const Result<RawValues> loaded = LoadFieldData(source);
            if (!loaded) {
                return failure(loaded.error());
            }
            *into = sampledAt(*loaded, data->grid);
        }
    }
    return data;
}

std::string explorerDataKey(const FormModel& form)
{
    std::string key;
    for (const TextField field : {TextField::InputFileName, TextField::DataX, TextField::DataY,
             TextField::StepX, TextField::StepY, TextField::LowerCutoff, TextField::Contour}) {
        key += form.text(field);
        key += '\x1f';
    }
    for (const CheckBox box : {CheckBox::Normalization, CheckBox::DBTransformation}) {
        key += form.isChecked(box) ? '1' : '0';
    }
    key += std::to_string(static_cast<int>(selectedQuantity(form)));
    key += '\x1f';
    key += fileStamp(form.text(TextField::InputFileName));
    return key;
}

} // namespace kvx
