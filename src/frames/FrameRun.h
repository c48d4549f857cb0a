// The Overview of a run and of each of its frames as the batch tool runs
// them: when the Overview runs at all, each frame's plot files and the
// windows it drew for their images, and the profile along a line.
#pragma once

#include "frames/FramePlan.h"
#include "overview/AxisUnits.h"
#include "overview/GridProfile.h"
#include "overview/OverviewRequest.h"
#include "text/Result.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kvx {

class FormModel;
class ListedFigureWindows;

// Whether the Overview itself runs: for its plot files or the images of its
// windows, or as the whole run when nothing else (a profile, the Explorer's
// pictures, an animation) is asked for. Anything else reads the data itself.
[[nodiscard]] bool overviewWanted(const OverviewRequest& request, bool images, bool othersAsked);

// The line of a profile in the whole grid's coordinates, and the axes' units.
struct ProfileAsk {
    ProfileLine line;
    AxisUnits units;
};

// The line from (X0, Y0) to (X1, Y1), in the axes' units the form gives;
// the failure says why the fields give none.
[[nodiscard]] Result<ProfileAsk> profileAsk(const std::array<double, 4>& ends, const FormModel& form);

// Writes the profile of the request's data as CSV; the message in one line
// when it cannot.
[[nodiscard]] Result<void> writeProfile(
    const ProfileAsk& ask, const OverviewRequest& request, const std::string& path);

// What a front end does as the frames run, and where it shows it.
class FrameSteps {
public:
    virtual ~FrameSteps() = default;
    // A file was written.
    virtual void written(const std::string& path) = 0;
    // The Overview of the frame numbered `number` drew `windows`: their
    // images; a failure stops the run.
    virtual Result<void> drawn(ListedFigureWindows& windows, std::uint64_t number) = 0;
    // The profile's file of the frame numbered `number`.
    [[nodiscard]] virtual std::string profilePath(std::uint64_t number) = 0;
    // `done` of `count` frames are done.
    virtual void framesDone(std::uint64_t done, std::uint64_t count) = 0;
};

struct FrameOverviews {
    bool overview = true; // each frame's Overview runs
    bool images = false; // the windows keep their lines for images
    std::optional<ProfileAsk> profile;
};

// Each frame in turn: its Overview where wanted (each file it writes told
// as it is done, then the windows it drew), then its profile. The first
// failure stops the run with its message; the files before it stay.
[[nodiscard]] Result<void> runFrameOverviews(
    const FramePlan& plan, const FrameOverviews& ask, FrameSteps& steps);

} // namespace kvx
