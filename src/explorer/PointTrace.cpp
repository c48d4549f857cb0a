// A pinned point's value over the frames of a source.
#include "explorer/PointTrace.h"

#include "explorer/ExplorerData.h"
#include "explorer/ExplorerPicture.h"
#include "export/AtomicFile.h"
#include "frames/FramePlan.h"
#include "grid/PrepareGrid.h"
#include "grid/ValueGrid.h"
#include "overview/GridLoading.h"
#include "text/NumberText.h"

#include <cmath>
#include <utility>

namespace kvx {
namespace {

// A CSV field: as it is, or quoted with its quotes doubled.
std::string csvField(const std::string& text)
{
    // Only a comma, a quote or a line break needs quoting; the label a"b becomes "a""b", while
    // ez-000020.h5 is kept as it is.
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

std::string pointText(GridPoint point, const ValueGrid& grid, const AxisUnits& units)
{
    // X is indexed by i and Y by j, both counted from 1, the numbering the trace checks before it
    // calls this.
    const double x = grid.X[static_cast<std::size_t>(point.i)];
    const double y = grid.Y[static_cast<std::size_t>(point.j)];
    return "at i " + std::to_string(point.i) + ", j " + std::to_string(point.j) + " (" + units.titleX + " "
        + shortNumberText(units.x(x)) + ", " + units.titleY + " " + shortNumberText(units.y(y)) + ")";
}

} // namespace

Result<PointTrace> tracePoint(FramePlan& plan, GridPoint point, const AxisUnits& units,
    const TraceProgress& progress, const std::atomic<bool>* interrupted)
{
    // The series' scale first, as every frame's picture has it.
    if (Result<void> scaled = plan.findScale({}, interrupted); !scaled) {
        return failure(std::move(scaled.error()));
    }
    PointTrace trace;
    trace.samples.reserve(plan.size());
    for (std::uint64_t k = 0; k < plan.size(); ++k) {
        // Checked before each frame is read: a stop drops every sample gathered so far rather than
        // returning part of a trace.
        if (interrupted != nullptr && interrupted->load()) {
            return failure("Trace stopped: no values kept");
        }
        const OverviewRequest request = plan.request(k);
        const FrameInfo info = plan.info(k);
        // Each frame is read and prepared from its own request, so its grid may differ in size
        // from the others', hence the check below.
        Result<ValueGrid> grid = prepareReadGrid(readGridValues(request.data), request.data);
        if (!grid) {
            return failure(std::move(grid.error()));
        }
        // The point is numbered from 1; on a 100 × 50 grid, i 101 or j 0 refuses the whole trace,
        // naming that frame.
        if (point.i < 1 || point.j < 1 || point.i > grid->CountX || point.j > grid->CountY) {
            return failure("Frame " + std::to_string(info.number) + " has no point i "
                + std::to_string(point.i) + ", j " + std::to_string(point.j) + ": its grid has "
                + std::to_string(grid->CountX) + " x " + std::to_string(grid->CountY) + " points");
        }
        // What the frame's picture says of its values: their title and the
        // value a height stands for.
        ExplorerData shown;
        describeRequest(shown, request);
        // Titles and the point's place come from the first frame only; later frames do not change
        // them.
        if (k == 0) {
            trace.valueTitle = explorerQuantityTitle(shown);
            trace.pointText = pointText(point, *grid, units);
        }
        const bool phase = request.data.source.quantity == Quantity::FieldAtPhase;
        if (k == 0) {
            trace.alongTitle = phase ? "phase (°)" : "frame";
        }
        TraceSample sample;
        sample.number = info.number;
        sample.label = info.label;
        sample.along = phase ? request.data.source.phaseDegrees : static_cast<double>(info.number);
        // The stored height times shownPerHeight is the value as the frame's picture labels it; a
        // height of 0.5 with shownPerHeight 2 gives 1.
        sample.value = grid->Z(static_cast<std::size_t>(point.i), static_cast<std::size_t>(point.j))
            * shown.shownPerHeight;
        trace.samples.push_back(std::move(sample));
        if (progress) {
            progress(k + 1, plan.size());
        }
    }
    // Reached only when the plan has no frames, since each frame either adds a sample or returns
    // early.
    if (trace.samples.empty()) {
        return failure("The frames are empty: there is nothing to trace");
    }
    return trace;
}

Result<GridPoint> nearestSampledPoint(const AxisUnits& units, double x, double y, const GridOptions& options)
{
    // Axes with a problem cannot map a place onto the grid; their own message is the refusal.
    if (!units.problem.empty()) {
        return failure(units.problem);
    }
    const GridPlace place = gridPlaceOf(units, x, y);
    // Sampled points sit a step of grid places apart from place 0, so the nearest is the rounded
    // quotient plus 1; stepX 2 and place.x 5 round 2.5 up to 3, giving i 4.
    const double i = std::round(place.x / static_cast<double>(options.stepX)) + 1;
    const double j = std::round(place.y / options.stepY) + 1;
    // Beyond the largest grid the point is refused by the frames themselves.
    constexpr double kFarthest = 1e15;
    // Written as a negated test so that a NaN place is refused too; the upper bound keeps the cast
    // to std::int64_t in range.
    if (!(i >= 1 && j >= 1 && i < kFarthest && j < kFarthest)) {
        return failure(
            "The point (" + shortNumberText(x) + ", " + shortNumberText(y) + ") lies outside the grid");
    }
    return GridPoint{static_cast<std::int64_t>(i), static_cast<std::int64_t>(j)};
}

std::string traceCsv(const PointTrace& trace)
{
    // Only number, label and value are written; along is left out, so a phase trace lists its
    // frame numbers, not its degrees.
    std::string text = "frame,label,value\n";
    for (const TraceSample& sample : trace.samples) {
        text += std::to_string(sample.number);
        text += ',';
        text += csvField(sample.label);
        text += ',';
        appendRoundTripNumber(text, sample.value);
        text += '\n';
    }
    return text;
}

Result<void> saveTraceCsv(const PointTrace& trace, const std::string& path)
{
    AtomicFile file;
    if (!file.open(path)) {
        return failure(file.error());
    }
    file.write(traceCsv(trace));
    if (!file.commit()) {
        return failure(file.error());
    }
    return {};
}

LineProfile tracePlot(const PointTrace& trace)
{
    LineProfile plot;
    for (const TraceSample& sample : trace.samples) {
        // Each sample is placed at its along position, the frame's number or its phase in degrees,
        // with its value as the height plotted.
        plot.samples.push_back({sample.along, sample.along, 0.0, sample.value});
    }
    plot.distanceTitle = trace.alongTitle;
    plot.valueTitle = trace.valueTitle;
    plot.lineText = trace.pointText;
    return plot;
}

} // namespace kvx
