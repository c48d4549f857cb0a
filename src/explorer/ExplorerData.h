// What the Explorer keeps between views: the grid, loaded and prepared once
// per change of the file or of the data settings, and the raw parts of a
// complex field for the probe.
#pragma once

#include "text/Result.h"

#include "data/LoadFieldData.h"
#include "grid/GridArray.h"
#include "grid/ValueGrid.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kvx {

class FormModel;
struct OverviewRequest;

struct ExplorerData {
    ValueGrid grid;
    // What the grid holds, as the request said when it was loaded.
    std::string inputText; // the Input File Name field, as typed
    Quantity quantity = Quantity::None;
    bool normalized = false;
    bool decibel = false;
    bool complex = false; // the View frame asks for a view of complex records
    // A height z of the grid shows the value z × shownPerHeight (normalized
    // decibels are held as fractions of the cutoff).
    double shownPerHeight = 1.0;
    // The record's two numbers at each sampled point, for complex data.
    GridArray<double> real;
    GridArray<double> imaginary;
    // A region of a grid: the data it was cut from and the whole grid's
    // sampled point that is the region's (1, 1). The whole grid has none,
    // and starts at (1, 1) of its own.
    std::shared_ptr<const ExplorerData> whole;
    std::int64_t firstI = 1;
    std::int64_t firstJ = 1;
};

// The loaded data, or the Overview's own message when refused.
using ExplorerLoad = Result<std::shared_ptr<const ExplorerData>>;

// What the data say of the request they were read for: its input text,
// quantity and transformation, and the heights they are drawn at.
void describeRequest(ExplorerData& data, const OverviewRequest& request);

// The Overview's data step of the request.
[[nodiscard]] ExplorerLoad loadExplorerData(const OverviewRequest& request);

// What the loaded grid depends on: the file (with its size and time, so that
// a file written again is read again) and every field, check and option of
// the data step. Equal keys need no new load.
[[nodiscard]] std::string explorerDataKey(const FormModel& form);

} // namespace kvx
