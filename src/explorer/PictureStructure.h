// The structure's outline on the grid a picture shows: read through the
// main window's data fields, cut to the picture's region.
#pragma once

#include "explorer/ExplorerRegion.h"
#include "explorer/StructureOutline.h"
#include "text/Result.h"

#include <optional>
#include <string>

namespace kvx {

class FormModel;
struct GridRequest;

// The outline of `choice` on the grid the fields give, or on its region
// (numbered as the whole grid); the fields' own refusal, or the
// structure's, in one line.
[[nodiscard]] Result<StructureOutline> traceStructureOn(
    const StructureChoice& choice, const FormModel& form, const std::optional<GridRegion>& region);

// The same for the field's data request `field` (as an animation's frames
// are read).
[[nodiscard]] Result<StructureOutline> traceStructureFor(
    const StructureChoice& choice, const GridRequest& field, const std::optional<GridRegion>& region);

// What the outline depends on: the choice, the fields' data (file included)
// and the region; equal keys need no new trace.
[[nodiscard]] std::string structureKey(
    const StructureChoice& choice, const FormModel& form, const std::optional<GridRegion>& region);

} // namespace kvx
