// The Overview command: loads and prepares the grid, then draws the figures
// of the chosen layout and, from the window's button with "Write" checked,
// writes their plot data and plotter parameter files.
#pragma once

#include "app/OverviewRun.h"
#include "grid/ValueGrid.h"
#include "view3d/ComputeVisibility.h"
#include "view3d/ViewProjection.h"

#include <string>
#include <vector>

namespace kvx {

class FigureWindows;
class FormModel;

enum class OverviewMode {
    OverviewWithOutput, // the window's "Overview" button: writes with "Write" checked
    OverviewDrawOnly, // the menu item and the toolbar button: never writes
};

// What the last run left, read by the drawing code and the labels; each run
// replaces the grid and projection only once its data step succeeded.
struct OverviewSession {
    ValueGrid grid;
    ViewProjection view;
    Visibility visibility;
    OverviewRun run;
};

// The busy pointer over the main window while a run works.
class BusyIndicator {
public:
    virtual ~BusyIndicator() = default;
    virtual void setBusy(bool busy) = 0;
};

struct [[nodiscard]] OverviewOutcome {
    bool ok = false; // the figures were drawn (files may still have failed)
    bool writeFailed = false; // a file could not be written; the message says which and why
    std::string message; // the status line: why it failed, or what was written
    std::vector<std::string> writtenFiles;
};

OverviewOutcome RunOverview(OverviewMode mode, FormModel& form, OverviewSession& session,
    FigureWindows& windows, BusyIndicator* busy);

} // namespace kvx
