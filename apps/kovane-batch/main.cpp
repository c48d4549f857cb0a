// kovane-batch: one Overview of Kovane Win from a parameter file, without a
// display, for scripts and tests; or one for each frame of the input.
#include "BatchOptions.h"
#include "DataFileHint.h"
#include "ExplorerImage.h"
#include "FramePattern.h"
#include "ProgressLine.h"
#include "SplitRun.h"

#include "animation/AnimationExport.h"
#include "animation/FramePictures.h"
#include "commands/FileChooser.h"
#include "commands/FormCommands.h"
#include "commands/ParameterFile.h"
#include "data/LoadFieldData.h"
#include "explorer/PictureStructure.h"
#include "explorer/PointTrace.h"
#include "export/TemporaryFiles.h"
#include "figures/ListedFigureWindows.h"
#include "form/ControlSetting.h"
#include "form/FormModel.h"
#include "frames/FramePlan.h"
#include "frames/FrameRun.h"
#include "grid/LargeArrays.h"
#include "model/StatusReporter.h"
#include "overview/FormRequest.h"
#include "overview/RunOverview.h"
#include "render/FigureImageFile.h"
#include "text/MessageText.h"
#include "video/AnimationJoin.h"
#include "video/AnimationWriter.h"

#include <QGuiApplication>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace kvx;

constexpr int kFailure = 1;
constexpr int kUsageError = 2;

// Answers the Open dialog with the parameter file of the command line.
class GivenFile : public FileChooser {
public:
    explicit GivenFile(std::string path)
        : m_path(std::move(path))
    {
    }
    std::optional<std::string> chooseFile(const FileDialogRequest&) override { return m_path; }

private:
    std::string m_path;
};

// What --set says when the control cannot take the text.
std::string settingRefused(SettingRefusal refusal, const std::string& name, const std::string& text)
{
    if (refusal == SettingRefusal::NoSuchControl) {
        return "--set: the main window has no control named " + name;
    }
    return "--set " + name + " takes 0 or 1, not \"" + text + "\"";
}

// Writes the images of the window that was drawn, each printed once
// written; the message when one cannot be.
Result<void> writeImages(const std::vector<std::string>& paths, int scale, ListedFigureWindows& windows)
{
    if (paths.empty()) {
        return {};
    }
    if (!windows.anyShown()) {
        return failure("No figure window was drawn: no Drawing option is selected");
    }
    const FigureContent content = windows.content(windows.lastShown());
    for (const std::string& path : paths) {
        // A name without an extension is a PNG image, as it always was.
        const render::ImageFormat format = render::imageFormatOf(path).value_or(render::ImageFormat::Png);
        if (Result<void> saved = render::saveFigureImage(content, {path, format, scale}); !saved) {
            return saved;
        }
        std::cout << path << '\n';
    }
    return {};
}

// What --profile asks of the parameter file's fields; nothing when it is
// not given, and a failure when the fields give no units.
Result<std::optional<ProfileAsk>> profileOf(const batch::BatchOptions& options, const FormModel& form)
{
    if (!options.profile) {
        return std::optional<ProfileAsk>();
    }
    Result<ProfileAsk> ask = profileAsk(*options.profile, form);
    if (!ask) {
        return failure("--profile needs the axes' units, but " + ask.error());
    }
    return std::optional<ProfileAsk>(std::move(*ask));
}

// Says what a step wrote, or why it failed; whether it wrote it.
bool told(const Result<void>& written, const std::string& path)
{
    if (!written) {
        std::cerr << oneLine(written.error()) << '\n';
        return false;
    }
    std::cout << path << '\n';
    return true;
}

// Qt draws the images; it runs without a display, whatever the environment
// says, and only when there are images to draw.
std::unique_ptr<QGuiApplication> startImageDrawing(const batch::BatchOptions& options)
{
    if (options.images.empty() && !options.animation && !options.explorerImage) {
        return nullptr;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Standard error carries this tool's messages only, not Qt's remarks on
    // the environment (no runtime folder, no session bus).
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtFatalMsg) {
            std::cerr << "Internal error: " << oneLine(message.toStdString()) << '\n';
        }
    });
    static int argc = 1;
    static char name[] = "kovane-batch";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

// The frames the options ask of the one-frame request, or why there are none.
Result<std::unique_ptr<FramePlan>> framesOf(
    const batch::BatchOptions& options, const OverviewRequest& oneFrame)
{
    if (options.phases && oneFrame.data.source.quantity == Quantity::RealValue) {
        return failure("--phases needs complex data, but the View option Real value reads one number a "
                       "record; choose Intensity, Amplitude, Real part or Imaginary part");
    }
    FrameChoice choice;
    choice.range = options.frames;
    choice.phases = options.phases;
    choice.ownScale = options.ownFrameScale;
    choice.limitPercent = limitPercentOf(options.colour.limits);
    return framePlan(oneFrame, choice);
}

// Each frame's files printed as they are written, its images named by
// their patterns, and the progress between them.
class BatchFrameSteps : public animation::FramePictureSteps {
public:
    BatchFrameSteps(const batch::BatchOptions& options, batch::ProgressLine& progress)
        : m_options(options)
        , m_progress(progress)
    {
        // The patterns were checked with the options.
        for (const std::string& image : options.images) {
            m_images.push_back(*batch::framePattern(image));
        }
        if (options.explorerImage) {
            m_explorerImage = *batch::framePattern(*options.explorerImage);
        }
        if (options.profileCsv) {
            m_profile = *batch::framePattern(*options.profileCsv);
        }
    }
    void written(const std::string& path) override
    {
        m_progress.clear();
        std::cout << path << '\n';
    }
    Result<void> drawn(ListedFigureWindows& windows, std::uint64_t number) override
    {
        m_progress.clear();
        std::vector<std::string> images;
        for (const batch::FramePattern& pattern : m_images) {
            images.push_back(pattern.name(number));
        }
        return writeImages(images, m_options.imageScale, windows);
    }
    std::string profilePath(std::uint64_t number) override
    {
        m_progress.clear();
        return m_profile->name(number);
    }
    std::string imagePath(std::uint64_t number) override { return m_explorerImage->name(number); }
    void scanned(std::uint64_t done, std::uint64_t count) override { m_progress.scale(done, count); }
    void framesStart() override
    {
        m_progress.clear();
        m_progress.startFrames();
    }
    void framesDone(std::uint64_t done, std::uint64_t count) override
    {
        std::cout.flush();
        m_progress.frames(done, count);
    }

private:
    const batch::BatchOptions& m_options;
    batch::ProgressLine& m_progress;
    std::vector<batch::FramePattern> m_images;
    std::optional<batch::FramePattern> m_explorerImage;
    std::optional<batch::FramePattern> m_profile;
};

// What the options ask of each frame and of the frames together.
animation::FramePictures framePictures(const batch::BatchOptions& options, const OverviewRequest& oneFrame,
    const std::optional<ProfileAsk>& profile, std::shared_ptr<const StructureOutline> structure)
{
    animation::FramePictures ask;
    const bool explorerPictures = options.animation || options.explorerImage;
    ask.overviews.overview = overviewWanted(oneFrame, !options.images.empty(),
        explorerPictures || profile.has_value() || options.trace.has_value());
    ask.overviews.images = !options.images.empty();
    ask.overviews.profile = profile;
    const QSize size(options.animationWidth, options.animationHeight);
    if (options.explorerImage) {
        ask.images = animation::FrameImages{
            size, oneFrame.view, options.colour, options.imageScale, options.region, options.equalAspect};
    }
    if (options.animation) {
        animation::AnimationOptions animation;
        animation.path = *options.animation;
        animation.size = size;
        animation.framesPerSecond = options.framesPerSecond;
        animation.view = oneFrame.view;
        animation.colour = options.colour;
        animation.region = options.region;
        animation.equalAspect = options.equalAspect;
        animation.structure = std::move(structure);
        ask.animation = animation;
    }
    return ask;
}

// The value at the point --trace names in every frame, written as CSV.
Result<void> writeTrace(const batch::BatchOptions& options, FramePlan& plan, batch::ProgressLine& progress)
{
    const OverviewRequest& oneFrame = plan.oneFrame();
    const auto [x, y] = *options.trace;
    if (!oneFrame.view.axes.problem.empty()) {
        return failure("--trace needs the axes' units, but " + oneFrame.view.axes.problem);
    }
    const Result<GridPoint> point = nearestSampledPoint(oneFrame.view.axes, x, y, oneFrame.data.options);
    if (!point) {
        return failure(point.error());
    }
    progress.startFrames();
    const Result<PointTrace> trace = tracePoint(plan, *point, oneFrame.view.axes,
        [&progress](std::uint64_t done, std::uint64_t count) { progress.frames(done, count); });
    progress.clear();
    if (!trace) {
        return failure(trace.error());
    }
    if (Result<void> saved = saveTraceCsv(*trace, *options.traceCsv); !saved) {
        return saved;
    }
    std::cout << *options.traceCsv << '\n';
    return {};
}

// Runs over the frames: their plot files and images when asked, then the
// animation, whose file is opened first so that a target that cannot be
// written is refused before any work; then the trace.
int runFrames(const batch::BatchOptions& options, const OverviewRequest& oneFrame,
    const std::optional<ProfileAsk>& profile)
{
    Result<std::unique_ptr<FramePlan>> frames = framesOf(options, oneFrame);
    if (!frames) {
        std::cerr << oneLine(frames.error()) << '\n';
        return kFailure;
    }
    batch::ProgressLine progress;
    if (options.scanScale) {
        const Result<void> written = batch::writeScaleFile(options, std::move(*frames),
            [&progress](std::size_t done, std::size_t count) { progress.scale(done, count); });
        progress.clear();
        if (!written) {
            std::cerr << oneLine(written.error()) << '\n';
            return kFailure;
        }
        std::cout << *options.scanScale << '\n';
        return 0;
    }
    // The structure is traced once, on the first frame's grid, for all frames.
    std::shared_ptr<const StructureOutline> structure;
    if (options.structure && options.animation) {
        Result<StructureOutline> traced = traceStructureFor(
            StructureChoice{*options.structure, options.structureLevels}, oneFrame.data, options.region);
        if (!traced) {
            std::cerr << oneLine(traced.error()) << '\n';
            return kFailure;
        }
        structure = std::make_shared<const StructureOutline>(std::move(*traced));
    }
    animation::FramePictures ask = framePictures(options, oneFrame, profile, std::move(structure));
    Result<TaskFrames> task = batch::taskFrames(options, std::move(*frames), ask.images || ask.animation);
    if (!task) {
        std::cerr << oneLine(task.error()) << '\n';
        return kFailure;
    }
#ifdef __GLIBC__
    // Each frame allocates and frees arrays of megabytes. Left to itself the
    // allocator soon takes such blocks from its heap, where they pile up
    // freed but kept; mapped each time, they go back to the system. Smaller
    // blocks (the pictures) stay in the heap: a fresh mapping is cleared
    // page by page.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
    // Frames ask for the same large arrays one after another: kept, not
    // mapped and cleared again.
    const ReusedLargeArrays reused(keptFrameArrays(oneFrame.data.options));
    std::unique_ptr<AnimationWriter> writer;
    if (ask.animation) {
        VideoSettings settings = animation::animationSettings(*ask.animation);
        if (task->segment) {
            settings.comment = segmentComment(*task->segment);
            settings.firstFrame = task->segment->first;
        }
        Result<std::unique_ptr<AnimationWriter>> opened = openAnimation(ask.animation->path, settings);
        if (!opened) {
            std::cerr << oneLine(opened.error()) << '\n';
            return kFailure;
        }
        writer = std::move(*opened);
        ask.writer = writer.get();
    }
    // A trace alone needs no pass over the frames' pictures.
    const bool traceOnly
        = options.trace && !ask.overviews.overview && !ask.overviews.profile && !ask.images && !ask.animation;
    if (!traceOnly) {
        BatchFrameSteps steps(options, progress);
        const Result<void> run = animation::runFramePictures(*task->plan, ask, steps);
        progress.clear();
        if (!run) {
            std::cerr << oneLine(run.error()) << '\n';
            return kFailure;
        }
    }
    if (options.trace) {
        if (const Result<void> traced = writeTrace(options, *task->plan, progress); !traced) {
            std::cerr << oneLine(traced.error()) << '\n';
            return kFailure;
        }
    }
    return 0;
}

// The Overview where it is wanted, then the profile and the Explorer's picture.
int runOnce(const batch::BatchOptions& options, const FormModel& form, const OverviewRequest& asked,
    const std::optional<ProfileAsk>& profile)
{
    if (overviewWanted(asked, !options.images.empty(), options.explorerImage || profile)) {
        ListedFigureWindows windows(options.images.empty() ? KeptLines::None : KeptLines::All);
        const OverviewOutcome outcome = RunOverview(asked, windows, nullptr);
        if (!outcome.ok) {
            std::cerr << oneLine(outcome.message) << '\n';
            return kFailure;
        }
        for (const std::string& written : outcome.writtenFiles) {
            std::cout << written << '\n';
        }
        // The figures are saved even when a plot file failed, as the window
        // still shows them.
        const Result<void> images = writeImages(options.images, options.imageScale, windows);
        if (!images) {
            std::cerr << oneLine(images.error()) << '\n';
        }
        if (outcome.writeFailed) {
            std::cerr << oneLine(outcome.message) << '\n';
            return kFailure;
        }
        if (!images) {
            return kFailure;
        }
    }
    if (profile && !told(writeProfile(*profile, asked, *options.profileCsv), *options.profileCsv)) {
        return kFailure;
    }
    if (options.explorerImage && !told(batch::writeExplorerImage(options, form), *options.explorerImage)) {
        return kFailure;
    }
    return 0;
}

// Joins the segments of a split animation; the joined file is printed.
int runJoin(const batch::BatchOptions& options)
{
    const Result<JoinedAnimation> joined = joinAnimations(*options.joinTarget, options.joinParts);
    if (!joined) {
        std::cerr << oneLine(joined.error()) << '\n';
        return kFailure;
    }
    std::cout << *options.joinTarget << '\n';
    return 0;
}

int run(const batch::BatchOptions& options)
{
    // Field rules may say something (Step X out of range); the run that
    // follows refuses with the same words, so nothing is printed for them.
    SilentStatus status;
    FormModel form(status);
    startUp(form);
    GivenFile chooser(options.parameterFile);
    const FileCommandOutcome opened = OpenParameterFile(form, chooser);
    if (opened.status != FileCommandStatus::Done) {
        if (const auto hint = batch::dataFileInsteadOfParameters(options.parameterFile)) {
            std::cerr << "kovane-batch: " << oneLine(*hint) << '\n';
            return kUsageError;
        }
        std::cerr << oneLine(opened.message) << '\n';
        return kFailure;
    }
    for (const auto& [name, text] : options.settings) {
        if (const std::optional<SettingRefusal> refused = setControl(form, name, text)) {
            std::cerr << batch::usageErrorText(settingRefused(*refused, name, text));
            return kUsageError;
        }
    }
    // The parameter file with the settings given is the run's form.
    const OverviewMode mode
        = options.drawOnly ? OverviewMode::OverviewDrawOnly : OverviewMode::OverviewWithOutput;
    const RequestOutcome asked = overviewRequest(form, mode);
    if (!asked) {
        std::cerr << oneLine(asked.error()) << '\n';
        return kFailure;
    }
    const Result<std::optional<ProfileAsk>> profile = profileOf(options, form);
    if (!profile) {
        std::cerr << oneLine(profile.error()) << '\n';
        return kFailure;
    }
    const std::unique_ptr<QGuiApplication> drawing = startImageDrawing(options);
    if (options.hasFrames()) {
        return runFrames(options, *asked, *profile);
    }
    return runOnce(options, form, *asked, *profile);
}
} // namespace

int main(int argc, char* argv[])
{
    // An interrupted run leaves no half-written temporary file behind.
    kvx::removeTemporaryFilesOnTermination();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const Result<batch::BatchOptions> parsed = batch::parseBatchOptions(arguments);
    if (!parsed) {
        std::cerr << batch::usageErrorText(parsed.error());
        return kUsageError;
    }
    if (parsed->help) {
        std::cout << batch::batchUsage();
        return 0;
    }
    // Before the run, which may take long and write plot files.
    std::vector<std::string> images = parsed->images;
    if (parsed->explorerImage) {
        images.push_back(*parsed->explorerImage);
    }
    for (const std::string& path : images) {
        if (const Result<void> known = render::checkImageType(path); !known) {
            std::cerr << batch::usageErrorText(known.error());
            return kUsageError;
        }
    }
    if (parsed->animation) {
        if (const Result<VideoFormat> format = videoFormatOf(*parsed->animation); !format) {
            std::cerr << batch::usageErrorText("Cannot save " + *parsed->animation + ": " + format.error());
            return kUsageError;
        }
    }
    try {
        if (parsed->joinTarget) {
            return runJoin(*parsed);
        }
        return run(*parsed);
    } catch (const std::bad_alloc&) {
        std::cerr << "Not enough memory for this run; try a smaller grid or larger steps\n";
    } catch (const std::exception& error) {
        std::cerr << "Internal error: " << oneLine(error.what()) << '\n';
    }
    return kFailure;
}
