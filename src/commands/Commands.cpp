// The toolbar's dispatch on button keys.
#include "commands/Commands.h"

#include "form/FormModel.h"
#include "overview/FormRequest.h"

#include <array>
#include <utility>

namespace kvx {

// Checks the seven entries in turn; any other key, such as "Exit" or an empty one, gives nothing,
// and the first match wins.
std::optional<Command> toolbarCommand(std::string_view key)
{
    // The toolbar's variants differ from the menu's: "New" keeps Step Y, "FindFileName" drops the
    // extension's letters, and "Overview" only draws.
    static constexpr std::array<std::pair<std::string_view, Command>, 7> kKeys{{
        {"New", Command::NewFileKeepStepY},
        {"Open", Command::OpenParameterFile},
        {"Make", Command::MakeFileNames},
        {"Save", Command::SaveParameterFile},
        {"FindFileName", Command::FindFileNameDropExt},
        {"Overview", Command::OverviewDrawOnly},
        {"Help", Command::HelpContents},
    }};
    for (const auto& [name, command] : kKeys) {
        if (name == key) {
            return command;
        }
    }
    return std::nullopt;
}

OverviewOutcome OverviewCommand(
    OverviewMode mode, FormModel& form, FigureWindows& windows, BusyIndicator* busy)
{
    RequestOutcome asked = overviewRequest(form, mode);
    // A refused request returns with ok false and the field check's message, before the parameter
    // set is touched.
    if (!asked) {
        OverviewOutcome refused;
        refused.message = std::move(asked.error());
        return refused;
    }
    // The fields the run reads stay in the parameter set, as every run leaves them.
    form.parameters() = runParameters(form);
    return RunOverview(*asked, windows, busy);
}

} // namespace kvx
