// The Overview of a run and of each of its frames as the batch tool runs them.
#include "frames/FrameRun.h"

#include "figures/ListedFigureWindows.h"
#include "overview/GridLoading.h"
#include "overview/RunOverview.h"

#include <vector>

namespace kvx {

bool overviewWanted(const OverviewRequest& request, bool images, bool othersAsked)
{
    // The Overview is skipped only when other outputs were asked for and it neither writes files
    // nor feeds images.
    return !othersAsked || request.writes || images;
}

Result<ProfileAsk> profileAsk(const std::array<double, 4>& ends, const FormModel& form)
{
    // A problem with the axis units fails before any place is worked out; ends 0–1 and 2–3 are the
    // line's two ends.
    const AxisUnits units = readAxisUnits(form);
    if (!units.problem.empty()) {
        return failure(units.problem);
    }
    return ProfileAsk{{gridPlaceOf(units, ends[0], ends[1]), gridPlaceOf(units, ends[2], ends[3])}, units};
}

Result<void> writeProfile(const ProfileAsk& ask, const OverviewRequest& request, const std::string& path)
{
    // The grid is loaded afresh for the profile, apart from any Overview of the same frame.
    const Result<ValueGrid> grid = loadGrid(request.data);
    if (!grid) {
        return failure(grid.error());
    }
    const Result<std::vector<ProfileSample>> samples = sampleProfile(*grid, {}, ask.line, ask.units);
    if (!samples) {
        return failure(samples.error());
    }
    return saveProfileCsv(*samples, path);
}

Result<void> runFrameOverviews(const FramePlan& plan, const FrameOverviews& ask, FrameSteps& steps)
{
    // One set of figure windows serves every frame; lines are kept only when images are asked for.
    ListedFigureWindows windows(ask.images ? KeptLines::All : KeptLines::None);
    for (std::uint64_t k = 0; k < plan.size(); ++k) {
        const std::uint64_t number = plan.info(k).number;
        if (ask.overview) {
            const OverviewOutcome outcome = RunOverview(plan.request(k), windows, nullptr);
            // Written files are reported before the outcome is checked, so files from a failed
            // frame are still recorded.
            for (const std::string& written : outcome.writtenFiles) {
                steps.written(written);
            }
            if (!outcome.ok || outcome.writeFailed) {
                return failure(outcome.message);
            }
            if (Result<void> drawn = steps.drawn(windows, number); !drawn) {
                return drawn;
            }
        }
        if (ask.profile) {
            const std::string path = steps.profilePath(number);
            if (Result<void> profile = writeProfile(*ask.profile, plan.request(k), path); !profile) {
                return profile;
            }
            steps.written(path);
        }
        // Called after each finished frame with the count done so far; the run stops at the first
        // failure, and later frames are not reached.
        steps.framesDone(k + 1, plan.size());
    }
    return {};
}

} // namespace kvx
