// Where the plane an input text names starts in its file's array.
#include "data/PlaneStart.h"

#include "data/ArrayPlane.h"
#include "data/ArraySource.h"
#include "data/DerivedInput.h"
#include "data/FieldDataReader.h"
#include "data/Frames.h"
#include "data/InputText.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace kvx {

PlaneStart planeStartOf(const std::string& inputText)
{
    // A derived field's plane is that of its first component.
    std::string text = firstComponentText(inputText);
    if (namesFileSeries(text)) {
        const Result<FrameSeries> series = fileSeriesFrames(text, "all");
        if (!series || series->size() == 0) {
            return {};
        }
        text = series->frame(0).inputText;
    }
    const InputText input = splitInputText(text);
    if (input.slice.empty()) {
        return {};
    }
    const Result<SliceSpec> slice = parseSlice(input.slice);
    // Only a range with a start moves the plane's first point; the file is
    // opened only then.
    if (!slice || std::none_of(slice->begin(), slice->end(), [](const SliceEntry& entry) {
            return entry.start.has_value() && *entry.start != 0;
        })) {
        return {};
    }
    std::vector<std::uint64_t> shape;
    if (const DataKind kind = dataKindOf(input.path); kind != DataKind::Text) {
        const Result<OpenedArray> opened = openArraySource(input, kind);
        if (!opened) {
            return {};
        }
        shape = opened->source->info().shape;
    } else {
        // A text data file's crop counts its points as its header does.
        const DataHeader header = readDataHeader(input.path, input.path);
        constexpr double kLargestSize = 9007199254740992.0; // 2^53
        for (const std::optional<double>& size : {header.first, header.second}) {
            if (!size || !(*size >= 1.0 && *size <= kLargestSize && std::floor(*size) == *size)) {
                return {};
            }
            shape.push_back(static_cast<std::uint64_t>(*size));
        }
    }
    const Result<ArrayPlane> plane = resolvePlane(*slice, shape, input.path, input.slice);
    if (!plane) {
        return {};
    }
    return {plane->startI, plane->startJ};
}

} // namespace kvx
