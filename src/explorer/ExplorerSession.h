// The Explorer's state apart from its widgets and its drawing thread: the
// view, the regions, the pin and the profile's line, the colour, the frames
// and what was asked of the thread. Each event answers with what changed:
// the parts to show again and the jobs to hand to the thread, in order.
#pragma once

#include "explorer/DragSampling.h"
#include "explorer/ExplorerColour.h"
#include "explorer/ExplorerControls.h"
#include "explorer/ExplorerDrawer.h"
#include "explorer/ExplorerFrames.h"
#include "explorer/ExplorerProbe.h"
#include "explorer/ExplorerProfile.h"
#include "explorer/ExplorerRegion.h"
#include "explorer/PointTrace.h"
#include "explorer/StructureOutline.h"
#include "view3d/ProjectionOptions.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvx {

class FormModel;

// A job for the drawing thread and the number its result comes back with.
struct ExplorerAsk {
    std::uint64_t number = 0;
    ExplorerJob job;
};

// What the thread sends back for a job, apart from the images.
struct ExplorerArrival {
    std::uint64_t number = 0;
    bool ok = false;
    std::string message; // when refused: why; empty when nothing was drawn
    std::shared_ptr<const ExplorerData> data;
    std::shared_ptr<const ExplorerPicture> picture;
    double drawMilliseconds = 0;
    double renderMilliseconds = 0;
    double loadMilliseconds = 0;
    std::optional<ExplorerFramesShown> frames;
    std::uint64_t generation = 0;
};

// What an event changed.
struct ExplorerChange {
    std::vector<ExplorerAsk> asks; // to submit, in this order
    std::optional<std::string> status; // the status line's new text
    bool picture = false; // a new picture is to be shown
    bool regionsCleared = false; // data of another shape: no region box, figures whole
    bool regionAsked = false; // a region (or the whole grid) fills the figures
    bool marks = false; // the pin or where it is drawn
    bool profile = false; // the profile's line or values
    bool lineErased = false; // the line being drawn goes, the profile kept
    bool frameBar = false; // the frames listed or the frame asked
    bool playing = false; // playing started or stopped
};

class ExplorerSession {
public:
    // Reads the main window's fields from `form`, which outlives it.
    explicit ExplorerSession(const FormModel& form);

    // The window opens (the thread starts) or closes (it goes, and with it
    // the data, the regions, the frames, the pin and the line).
    ExplorerChange open();
    ExplorerChange close();

    // The main window's fields changed while open; they are read by
    // takeFieldChanges() or by the first event that needs them.
    void fieldsChanged();
    [[nodiscard]] bool fieldsPending() const { return m_fieldsPending; }
    ExplorerChange takeFieldChanges();

    // The mouse turns the view: the angles to show in the fields.
    ExplorerChange dragStarted();
    [[nodiscard]] ViewAngles turn(int right, int down);
    // The mouse rests while dragging, or lets go.
    ExplorerChange settled();
    ExplorerChange dragEnded();
    // The wheel scales the heights: the factor to show in its field.
    [[nodiscard]] double scaleHeights(int notches);
    // The view (moved by the mouse) drawn again from every `coarseness`-th point.
    ExplorerChange redraw(int coarseness);
    // The coarseness of a picture asked for now: coarse while dragging.
    [[nodiscard]] int coarseness() const { return m_dragging ? m_dragSampling.every() : 1; }
    [[nodiscard]] int dragCoarseness() const { return m_dragSampling.every(); }
    // The last picture rendered again (a new size or zoom).
    ExplorerChange rerender();

    // A region boxed on the map, or given numbered as the whole grid.
    ExplorerChange chooseRegion(PlotPoint from, PlotPoint to);
    ExplorerChange chooseRegion(const GridRegion& region);
    ExplorerChange previousRegion();

    // A point of the data shown pinned (numbered as they number it); the
    // pin and line cleared.
    ExplorerChange pin(GridPoint shown);
    ExplorerChange clearPinAndLine();
    ExplorerChange chooseLine(PlotPoint from, PlotPoint to);
    ExplorerChange clearProfile();
    // The pinned point's values over the frames, shown in the profile's
    // place until the pin or a line replaces them.
    ExplorerChange showTrace(PointTrace trace);

    ExplorerChange chooseColour(const ColourChoice& choice);
    // The cells in the proportions of Scale X and Y (at first), or square.
    ExplorerChange chooseEqualAspect(bool equal);
    // The colour choice with other limits of its colours and heights.
    ExplorerChange chooseLimits(const ValueLimits& limits);
    // The structure outlined over every picture (none: no outline); one
    // that cannot be outlined on the grid shown is refused in the status
    // line, and none is kept.
    ExplorerChange chooseStructure(std::optional<StructureChoice> choice);

    // Frames: shown at k (kept within the source), stepped, played.
    ExplorerChange showFrame(std::uint64_t k);
    ExplorerChange chooseFrame(std::uint64_t k); // pauses first
    ExplorerChange stepFrame(std::int64_t delta);
    ExplorerChange play();
    ExplorerChange pause();
    ExplorerChange playNext();
    ExplorerChange chooseSource(int index);
    ExplorerChange setOneScale(bool oneScale);
    void setRate(int framesPerSecond);
    // Frames of the source selected: 0 without frames.
    [[nodiscard]] std::uint64_t frameCount() const;

    // The drawing thread's answer, and its line on a long pass over frames.
    ExplorerChange receive(const ExplorerArrival& arrival);
    ExplorerChange progress(const std::string& line);

    // The line shown when the probe says nothing.
    [[nodiscard]] const std::string& message() const { return m_message; }
    void setMessage(std::string message) { m_message = std::move(message); }

    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] const ProjectionOptions& view() const { return m_view; }
    [[nodiscard]] bool dragging() const { return m_dragging; }
    [[nodiscard]] const std::shared_ptr<const ExplorerData>& data() const { return m_data; }
    [[nodiscard]] const std::shared_ptr<const ExplorerPicture>& picture() const { return m_picture; }
    // A picture is on screen and the last request was not refused.
    [[nodiscard]] bool canPick() const { return m_data && m_picture && !m_refused; }
    // canPick(), and the picture is exact.
    [[nodiscard]] bool canProbe() const { return canPick() && m_picture->coarseness == 1; }
    [[nodiscard]] bool refused() const { return m_refused; }
    // Everything asked for was shown (or refused, or dropped).
    [[nodiscard]] bool answered() const { return m_shown == m_requested; }
    [[nodiscard]] std::uint64_t requested() const { return m_requested; }
    [[nodiscard]] int picturesShown() const { return m_picturesShown; }
    [[nodiscard]] const std::vector<GridRegion>& regions() const { return m_regions; }
    [[nodiscard]] std::optional<GridPoint> pinned() const { return m_pin; }
    [[nodiscard]] const std::optional<ProfileLine>& profileLine() const { return m_profileLine; }
    // The values along the line; none when there is no line or it misses the data.
    [[nodiscard]] const std::optional<LineProfile>& profile() const { return m_profile; }
    [[nodiscard]] const std::optional<PointTrace>& trace() const { return m_trace; }
    [[nodiscard]] const ColourChoice& colour() const { return m_colour; }
    [[nodiscard]] bool equalAspect() const { return m_equalAspect; }
    [[nodiscard]] const std::optional<StructureChoice>& structure() const { return m_structure; }
    // The structure's outline on the ground plane of the picture shown, two
    // points a segment; empty without a structure.
    [[nodiscard]] const std::vector<ProjectedPoint>& structureOutline() const { return m_structureOutline; }
    // The outline as traced on the data shown (their region's), for an
    // animation of their frames; none without a structure.
    [[nodiscard]] std::shared_ptr<const StructureOutline> structureTraced() const
    {
        return m_structure ? m_structureTraced : nullptr;
    }
    [[nodiscard]] const std::optional<ExplorerFramesShown>& frames() const { return m_frames; }
    [[nodiscard]] const std::optional<FrameAsk>& frameAsk() const { return m_frameAsk; }
    [[nodiscard]] bool playing() const { return m_playing; }
    [[nodiscard]] const PlaybackSampling& playSampling() const { return m_playSampling; }
    void setDragFrameBudget(double milliseconds) { m_dragSampling.setFrameBudget(milliseconds); }

private:
    void submit(ExplorerChange& change, ExplorerJob job);
    // The picture drawn again with a choice of how it is drawn.
    void redrawWith(ExplorerChange& change, ExplorerJob job);
    void read(ExplorerChange& change);
    void takeFields(ExplorerChange& change);
    void showRegion(ExplorerChange& change);
    void askFrame(ExplorerChange& change, std::uint64_t k, bool playing, int coarseness);
    void pause(ExplorerChange& change);
    void takeFrames(ExplorerChange& change, const ExplorerArrival& arrival);
    void showProfile(ExplorerChange& change);
    void showAxisProblem(ExplorerChange& change, const std::string& problem);
    void showStructure(ExplorerChange& change);

    const FormModel& m_form;
    bool m_open = false;
    bool m_fieldsPending = false;
    // The view drawn: read from the fields as they change, moved by the mouse.
    ProjectionOptions m_view;
    ViewAngles m_dragStart;
    bool m_dragging = false;
    DragSampling m_dragSampling;
    std::uint64_t m_requested = 0; // the number of the last request
    std::uint64_t m_shown = 0; // the number of the last result taken
    bool m_refused = false; // the last request was refused; the old picture stays
    int m_picturesShown = 0;
    std::shared_ptr<const ExplorerData> m_data;
    std::shared_ptr<const ExplorerPicture> m_picture;
    std::string m_message;
    std::string m_axisProblem; // of the fields the picture shown was drawn with
    bool m_progressShown = false; // the status says how a pass over the frames goes
    // Regions shown, for the data of generation m_generation.
    std::vector<GridRegion> m_regions;
    std::uint64_t m_generation = 0;
    std::optional<GridPoint> m_pin; // numbered as the whole grid
    std::optional<ProfileLine> m_profileLine; // in the whole grid's coordinates
    std::optional<LineProfile> m_profile;
    std::optional<PointTrace> m_trace; // of the pinned point
    ColourChoice m_colour;
    bool m_equalAspect = true;
    // The structure, its outline traced once for the data and region of
    // m_structureKey, and that outline on the picture shown.
    std::optional<StructureChoice> m_structure;
    std::string m_structureKey;
    std::shared_ptr<const StructureOutline> m_structureTraced;
    std::vector<ProjectedPoint> m_structureOutline;
    std::optional<ExplorerFramesShown> m_frames; // of the newest picture
    std::optional<FrameAsk> m_frameAsk;
    bool m_playing = false;
    PlaybackSampling m_playSampling;
};

} // namespace kvx
