// What the Explorer's drawing thread decides, apart from the thread itself:
// which request replaces one still waiting, and whether the grid is loaded
// again or only drawn again.
#pragma once

#include "explorer/ExplorerColour.h"
#include "explorer/ExplorerData.h"
#include "explorer/ExplorerFrames.h"
#include "explorer/ExplorerPicture.h"
#include "explorer/ExplorerRegion.h"
#include "form/FormModel.h"
#include "model/StatusReporter.h"
#include "overview/FormRequest.h"
#include "overview/WireframeAndMap.h"
#include "view3d/ProjectionOptions.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace kvx {

// The main window's fields, copied when a change there asks for a picture,
// so that the thread reads them while the user goes on typing.
struct ExplorerFields {
    explicit ExplorerFields(const FormModel& fields)
        : form(fields, status)
    {
    }
    SilentStatus status;
    FormModel form;
};

// The region of the grid to show: none, the whole grid. It holds for the
// grids of one `generation` (a number the drawer gives each new shape of
// data), the one the window last saw; a grid of another shows whole.
struct ExplorerRegionAsk {
    std::optional<GridRegion> region;
    std::uint64_t generation = 0;
};

// What one request asks to be drawn.
struct ExplorerJob {
    // Changed fields: the data settings and the file are checked (loaded
    // again when they changed) and the whole view is read from them.
    std::shared_ptr<ExplorerFields> fields;
    // The angles and height factor the mouse set, in place of those of the
    // fields last read. Neither fields nor a view: the last picture again.
    std::optional<ProjectionOptions> view;
    int coarseness = 1; // draws from every coarseness-th point
    // The frame asked for; none: the frame last asked for, or the one the
    // input text shows.
    std::optional<FrameAsk> frame;
    // The colour chosen; none: the one last chosen (at first, lines only).
    std::optional<ColourChoice> colour = std::nullopt;
    // The region asked for; none: the region last asked for.
    std::optional<ExplorerRegionAsk> region = std::nullopt;
    // Whether the cells are drawn in the units' proportions (at first) or
    // square; none: as last asked.
    std::optional<bool> equalAspect = std::nullopt;
    [[nodiscard]] bool draws() const { return fields || view || frame || colour || region || equalAspect; }
};

// The job served when `newer` comes while `waiting` has not started: the
// newest fields, frame, colour, aspect and region of the two, with the newer view
// and coarseness.
// A job that draws nothing keeps what was waiting to be drawn.
[[nodiscard]] ExplorerJob supersede(ExplorerJob waiting, ExplorerJob newer);

// Whether `newer`, coming while `running` is served, leaves the pass over
// the frames that `running` may be making of no use: new fields, or another
// input, source or scale of frames. A new view or frame of the same keeps it.
[[nodiscard]] bool interruptsFramePass(const ExplorerJob& running, const ExplorerJob& newer);

// The frames of the picture drawn, for the frame bar.
struct ExplorerFramesShown {
    std::vector<ExplorerFrameSource> sources;
    std::string inputText; // the input they are frames of
    FrameSelection selection;
    FrameInfo info; // of the frame drawn
};

struct ExplorerDrawing {
    std::shared_ptr<const ExplorerData> data;
    std::shared_ptr<const ExplorerPicture> picture;
    double drawMilliseconds = 0; // from the view to the lists; 0: no new drawing
    double loadMilliseconds = 0; // reading and preparing the frame; 0: it was at hand
    std::optional<ExplorerFramesShown> frames; // none for data without frames
    // The data's generation: it changes when the input, Data X, Data Y or a
    // step does. The region shown, numbered as the whole grid; none: all of it.
    std::uint64_t generation = 0;
    std::optional<GridRegion> region;
};

// The picture of a job, or why there is none: the Overview's refusal of the
// fields, or nothing (an empty message) when no picture was drawn yet.
using ExplorerDrawn = Result<ExplorerDrawing>;

// The grid and the view held between jobs, and the one picture each job
// gets from them. Used by one thread at a time.
class ExplorerDrawer {
public:
    // Loads the grid of new data settings; it may throw (out of memory).
    using Loader = std::function<ExplorerLoad(const OverviewRequest&)>;
    explicit ExplorerDrawer(Loader loader = loadExplorerData);

    // Loads again when the data key of the job's fields (file included)
    // differs from that of the data held or refused, or when nothing is
    // held; otherwise draws from the grid held. It may throw; a load that
    // threw leaves nothing held, so the next job loads again.
    [[nodiscard]] ExplorerDrawn serve(const ExplorerJob& job);

    // Reads ahead the frame played after the one last drawn, while playing;
    // false when there was none to read.
    bool prefetch();
    // Frames held, read or read ahead; for tests.
    [[nodiscard]] std::vector<std::uint64_t> heldFrames() const;

    // Told how the pass over a long series goes ("Reading frames for their
    // scale: 40 of 200").
    void setProgress(std::function<void(const std::string&)> progress) { m_progress = std::move(progress); }
    // A flag another thread sets to stop the pass over the frames.
    void setInterruption(const std::atomic<bool>* interrupted) { m_interrupted = interrupted; }

private:
    void takeFields(const FormModel& form);
    // Finds the frames' range and holds the data of the frame selected.
    [[nodiscard]] Result<void> takeFrame(double& loadMilliseconds);
    [[nodiscard]] ExplorerLoad frameData(std::uint64_t k);
    // The options the grid held was prepared with.
    [[nodiscard]] GridOptions gridOptions() const;
    // Cuts the data held to the region asked for, when it fits them.
    void takeRegion();
    [[nodiscard]] UserCoordinates pictureCoordinates(const std::optional<ColourScale>& limits) const;
    // The scale of the values shown in `map`, within the limits chosen.
    [[nodiscard]] ColourScale shownScale(ColourMapName map) const;
    // The grid shown, its heights clipped to the limits' scale when given.
    [[nodiscard]] std::shared_ptr<const ValueGrid> shownGrid(const std::optional<ColourScale>& limits);
    [[nodiscard]] std::shared_ptr<const ExplorerPicture> draw(int coarseness, double& milliseconds);
    // The colour of a picture drawn from `grid`, none for lines only.
    [[nodiscard]] std::optional<PictureColour> pictureColour(
        std::shared_ptr<const ValueGrid> grid, const std::optional<ColourScale>& limits) const;
    void reportPass(std::size_t done, std::size_t count, std::chrono::steady_clock::time_point start);

    struct HeldFrame {
        std::uint64_t index = 0;
        std::shared_ptr<const ExplorerData> data;
        std::uint64_t used = 0; // when it was last asked for
    };

    Loader m_loader;
    // The key of the data held or refused: empty while none is, so that a
    // load that failed is tried again.
    std::string m_dataKey;
    std::shared_ptr<const ExplorerData> m_data;
    // What is drawn: the data held, or the region of them asked for.
    std::shared_ptr<const ExplorerData> m_shown;
    std::optional<GridRegion> m_shownRegion;
    std::optional<ExplorerRegionAsk> m_regionAsk;
    // The fields that give the grid its shape, and the number of the shape.
    std::string m_shapeKey;
    std::uint64_t m_generation = 0;
    std::string m_refusal;
    RequestOutcome m_asked; // of the fields last read
    FigureSettings m_settings; // of the last picture drawn
    ColourChoice m_colour;
    bool m_equalAspect = true;
    int m_coarseEvery = 0;
    // The grid the coarse grid was sampled from: the data shown, or their heights clipped.
    std::shared_ptr<const ValueGrid> m_coarseOf;
    std::shared_ptr<const ValueGrid> m_coarseGrid;
    // The grid shown with its heights clipped, and the data and scale it was clipped from.
    std::shared_ptr<const ValueGrid> m_clippedGrid;
    std::shared_ptr<const ExplorerData> m_clippedOf;
    ColourScale m_clippedScale;
    std::shared_ptr<const ExplorerPicture> m_lastPicture;
    std::optional<ExplorerFramesShown> m_lastFrames; // of the last picture
    // Frames: the sources the input offers (none: plain data), the frame
    // last asked for, the plan of the source selected and the frames held.
    std::vector<ExplorerFrameSource> m_sources;
    std::optional<FrameAsk> m_frameAsk;
    FrameSelection m_selection;
    std::unique_ptr<FramePlan> m_plan; // none for the still picture
    // The source and scale of the plan and the frames held.
    std::optional<std::tuple<std::size_t, bool, std::optional<double>>> m_planned;
    // The smallest and largest value of the source's frames, whatever their scale.
    std::optional<SampledRange> m_range;
    FrameSourceKind m_rangeSource = FrameSourceKind::ArrayAxis;
    std::optional<double> m_rangePercent; // the percentile the range's pass found
    std::vector<HeldFrame> m_held;
    std::uint64_t m_uses = 0;
    std::function<void(const std::string&)> m_progress;
    const std::atomic<bool>* m_interrupted = nullptr;
    std::chrono::steady_clock::time_point m_lastReport;
};

} // namespace kvx
