// What the Explorer's drawing thread decides, apart from the thread itself:
// which request replaces one still waiting, whether the grid is loaded again
// or only drawn again, and how coarsely the pictures drawn while dragging
// sample the grid.
#pragma once

#include "app/ExplorerData.h"
#include "app/ExplorerPicture.h"
#include "app/FormRequest.h"
#include "app/WireframeAndMap.h"
#include "form/FormModel.h"
#include "model/StatusReporter.h"
#include "view3d/ProjectionOptions.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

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

// What one request asks to be drawn.
struct ExplorerJob {
    // Changed fields: the data settings and the file are checked (loaded
    // again when they changed) and the whole view is read from them.
    std::shared_ptr<ExplorerFields> fields;
    // The angles and height factor the mouse set, in place of those of the
    // fields last read. Neither fields nor a view: the last picture again.
    std::optional<ProjectionOptions> view;
    int coarseness = 1; // draws from every coarseness-th point
    [[nodiscard]] bool draws() const { return fields || view; }
};

// The job served when `newer` comes while `waiting` has not started: the
// newest fields of the two, with the newer view and coarseness. A job that
// draws nothing keeps what was waiting to be drawn.
[[nodiscard]] ExplorerJob supersede(ExplorerJob waiting, ExplorerJob newer);

struct ExplorerDrawing {
    std::shared_ptr<const ExplorerData> data;
    std::shared_ptr<const ExplorerPicture> picture;
    double drawMilliseconds = 0; // from the view to the lists; 0: no new drawing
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

private:
    void takeFields(const FormModel& form);
    [[nodiscard]] std::shared_ptr<const ExplorerPicture> draw(int coarseness, double& milliseconds);

    Loader m_loader;
    // The key of the data held or refused: empty while none is, so that a
    // load that failed is tried again.
    std::string m_dataKey;
    std::shared_ptr<const ExplorerData> m_data;
    std::string m_refusal;
    RequestOutcome m_asked; // of the fields last read
    FigureSettings m_settings; // of the last picture drawn
    int m_coarseEvery = 0;
    std::shared_ptr<const ValueGrid> m_coarseGrid;
    std::shared_ptr<const ExplorerPicture> m_lastPicture;
};

// How coarsely the pictures drawn while dragging sample the grid, learnt
// from what the pictures shown cost.
class DragSampling {
public:
    // A picture drawn while dragging should take no longer than this,
    // drawing and rendering: 30 pictures a second with time to show them.
    static constexpr double kFrameMilliseconds = 25;
    // Coarser than every 64th point a picture shows too little to steer by.
    static constexpr int kCoarsestEvery = 64;

    void setFrameBudget(double milliseconds) { m_frameMilliseconds = milliseconds; }
    // Pictures drawn while dragging take every every()-th point.
    [[nodiscard]] int every() const { return m_every; }
    // A picture from every `coarseness`-th point took these times (a draw
    // time of 0: drawn again at a new size only, which tells nothing).
    // `newData`: the first picture of a grid.
    void learn(int coarseness, double drawMilliseconds, double renderMilliseconds, bool newData);

private:
    double m_frameMilliseconds = kFrameMilliseconds;
    int m_every = 1;
};

} // namespace kvx
