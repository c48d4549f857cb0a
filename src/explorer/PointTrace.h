// A pinned point's value over the frames of a source: one sample a frame,
// against its number or its phase, titled for the values shown, as CSV and
// as a small plot like a profile's.
#pragma once

#include "explorer/ExplorerProfile.h"
#include "grid/GridPoint.h"
#include "overview/AxisUnits.h"
#include "text/Result.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kvx {

class FramePlan;
struct GridOptions;

struct TraceSample {
    std::uint64_t number = 0; // the frame's number: its index along the axis, or its place
    std::string label; // the frame's label: "ez[:,:,7]", "ez-000020.h5", "φ 30°"
    double along = 0.0; // where the plot puts it: the number, or the phase in degrees
    double value = 0.0; // as the frame's picture shows it
};

struct PointTrace {
    std::vector<TraceSample> samples; // one a frame, in the plan's order
    std::string alongTitle; // "frame" or "phase (°)"
    std::string valueTitle; // "Amplitude", "Real value, normalized"
    std::string pointText; // "at i 7, j 9 (x 0.12, y 0.54)"
};

// Told after each frame read: frames done, frames in all.
using TraceProgress = std::function<void(std::uint64_t done, std::uint64_t count)>;

// The value of the sampled point `point` (numbered as the whole grid) in
// every frame of `plan`, each read and prepared as its picture is, on the
// series' scale (found first, when the frames share one). A frame without
// the point, or a frame that cannot be read, refuses the trace naming it;
// `interrupted`, when given, stops it between frames.
[[nodiscard]] Result<PointTrace> tracePoint(FramePlan& plan, GridPoint point, const AxisUnits& units,
    const TraceProgress& progress = {}, const std::atomic<bool>* interrupted = nullptr);

// The sampled point nearest the place (x, y) in the axes' units, of a grid
// sampled as `options` says; refused when the axes count grid points or the
// place lies before the grid's first point.
[[nodiscard]] Result<GridPoint> nearestSampledPoint(
    const AxisUnits& units, double x, double y, const GridOptions& options);

// "frame,label,value" and one line a frame; a label is quoted when it holds
// a comma or a quote.
[[nodiscard]] std::string traceCsv(const PointTrace& trace);
// Written whole or not at all.
[[nodiscard]] Result<void> saveTraceCsv(const PointTrace& trace, const std::string& path);

// The trace as the profile's plot draws it: the value against the frame.
[[nodiscard]] LineProfile tracePlot(const PointTrace& trace);

} // namespace kvx
