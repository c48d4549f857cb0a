// The structure's outline on the grid a picture shows.
#include "explorer/PictureStructure.h"

#include "explorer/ExplorerData.h"
#include "overview/FormRequest.h"
#include "overview/GridLoading.h"

#include <cstdio>

namespace kvx {

Result<StructureOutline> traceStructureOn(
    const StructureChoice& choice, const FormModel& form, const std::optional<GridRegion>& region)
{
    // The fields are read as an overview that only draws, and their data request is what the
    // structure is loaded through; a refusal of the fields is passed on as it stands.
    const RequestOutcome field = overviewRequest(form, OverviewMode::OverviewDrawOnly);
    if (!field) {
        return failure(field.error());
    }
    return traceStructureFor(choice, field->data, region);
}

Result<StructureOutline> traceStructureFor(
    const StructureChoice& choice, const GridRequest& field, const std::optional<GridRegion>& region)
{
    Result<ValueGrid> structure = loadStructureGrid(field, choice.inputText);
    if (!structure) {
        return failure(std::move(structure.error()));
    }
    // A region's outline is that of the structure cut as the field was.
    if (region) {
        structure = cropGrid(*structure, *region, field.options);
    }
    return traceStructureOutline(*structure, choice.levels);
}

std::string structureKey(
    const StructureChoice& choice, const FormModel& form, const std::optional<GridRegion>& region)
{
    // Parts are joined with the unit separator '\x1f', so text ending one part cannot run into the
    // next.
    std::string key = choice.inputText + '\x1f';
    for (const double level : choice.levels) {
        char text[32];
        // %.17g gives enough digits to tell any two distinct doubles apart; levels 1.5 and 2 read
        // "1.5,2,".
        std::snprintf(text, sizeof text, "%.17g,", level);
        key += text;
    }
    key += '\x1f' + explorerDataKey(form) + '\x1f';
    // Without a region the key ends at the last separator.
    if (region) {
        key += std::to_string(region->firstI) + ':' + std::to_string(region->lastI) + ','
            + std::to_string(region->firstJ) + ':' + std::to_string(region->lastJ);
    }
    return key;
}

} // namespace kvx
