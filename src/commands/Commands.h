// The commands of the menu bar and toolbar, and the toolbar's dispatch on
// button keys.
#pragma once

#include "overview/RunOverview.h"

#include <optional>
#include <string_view>

namespace kvx {

class FormModel;

enum class Command {
    NewFile, // "New... (&N)"
    NewFileKeepStepY, // toolbar "New"
    OpenParameterFile, // "Open... (&O)", toolbar "Open"
    SaveParameterFile, // "Save (&S)", toolbar "Save"
    Exit, // "Exit (&X)"
    FindFileNameKeepExt, // "Find File Name (&F)" and the window's button
    FindFileNameDropExt, // toolbar "FindFileName"
    MakeFileNames, // toolbar "Make" and the window's button
    OverviewDrawOnly, // "Overview (&O)", toolbar "Overview"
    OverviewWithOutput, // the window's "Overview" button
    OpenExplorer, // "Explorer (&E)"
    HelpContents, // "Contents (&T)", toolbar "Help"
    About, // "About (&B)"
};

// The command of a toolbar button key, compared exactly and with letter case;
// nothing for a key that matches none (the gaps).
[[nodiscard]] std::optional<Command> toolbarCommand(std::string_view key);

// The Overview of the window's fields: the request made of them (or the
// first field check's refusal); once the checks pass, the fields the run
// reads are left in the parameter set, as the field rules would leave them;
// then the run of that request.
OverviewOutcome OverviewCommand(
    OverviewMode mode, FormModel& form, FigureWindows& windows, BusyIndicator* busy);

} // namespace kvx
