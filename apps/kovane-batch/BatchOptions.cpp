// The batch tool's command line: read by the table of options, then the
// options checked against each other.
#include "BatchOptions.h"

#include "BatchOptionTable.h"
#include "FramePattern.h"

#include "form/FormFields.h"
#include "text/MessageText.h"

#include <set>
#include <string_view>

namespace kvx::batch {
namespace {

// The column where a control's caption starts in the --set list, one column further than the
// options' help.
constexpr std::size_t kNameColumn = 24;

// The options that were given, by their names.
using GivenNames = std::set<std::string_view>;

// An image's name against the frames: with frames a pattern for the frame
// number, without them none. `example` shows a pattern.
Result<void> checkFrameName(
    std::string_view option, const std::string& name, bool frames, std::string_view example)
{
    // The option and the name as given, used to start each message.
    const std::string given = std::string(option) + " " + name;
    // Without frames, a name that numbersFrames accepts is refused, so a single file never carries
    // a frame number it cannot get. The message points to %% for a literal %.
    if (!frames) {
        if (numbersFrames(name)) {
            return failure(given
                + " holds a frame number; number frames with --frames or --phases, or write %% for a %");
        }
        return {};
    }
    // With frames, the name must be one that numbersFrames accepts; it is then parsed by
    // framePattern, so an invalid pattern is reported before any frame is drawn.
    if (!numbersFrames(name)) {
        return failure(given
            + " names one file; with --frames or --phases give a name with %d or %0Nd for the frame "
              "number, as "
            + std::string(example));
    }
    if (const Result<FramePattern> pattern = framePattern(name); !pattern) {
        return failure(std::string(option) + " " + pattern.error());
    }
    return {};
}

// Goes through the file-name and pairing rules in a fixed order and returns the first failure
// found: image patterns, the profile pair, the trace pair, then the structure rules, and the
// profile CSV name last.
Result<void> checkFileNames(const BatchOptions& options)
{
    for (const std::string& image : options.images) {
        if (Result<void> checked = checkFrameName("--image", image, options.hasFrames(), "frame-%04d.png");
            !checked) {
            return checked;
        }
    }
    if (options.explorerImage) {
        if (Result<void> checked = checkFrameName(
                "--explorer-image", *options.explorerImage, options.hasFrames(), "frame-%04d.png");
            !checked) {
            return checked;
        }
    }
    // The two must be given together; an option given without its partner fails, whichever of the
    // two it is.
    if (options.profile.has_value() != options.profileCsv.has_value()) {
        return failure("--profile and --profile-csv go together: the line and the file for its values");
    }
    if (options.trace.has_value() != options.traceCsv.has_value()) {
        return failure("--trace and --trace-csv go together: the point and the file for its values");
    }
    // Only the presence of frames is checked here; the pairing with --trace-csv was already
    // checked above.
    if (options.trace && !options.hasFrames()) {
        return failure("--trace needs --frames or --phases");
    }
    if (!options.structureLevels.empty() && !options.structure) {
        return failure("--structure-levels needs --structure");
    }
    // --structure is drawn only on the Explorer's pictures. A single --explorer-image satisfies
    // this check without frames.
    if (options.structure && !options.explorerImage && !options.animation) {
        return failure(
            "--structure needs --explorer-image or --animation: it is drawn on the Explorer's picture");
    }
    // With frames, --explorer-image writes one file per frame, and --structure is refused in that
    // case.
    if (options.structure && options.explorerImage && options.hasFrames()) {
        return failure("--structure is drawn on --animation with --frames or --phases, not on each frame's "
                       "--explorer-image");
    }
    // The profile CSV is named like the images: a %d pattern with frames, a plain name without
    // them.
    if (options.profileCsv) {
        return checkFrameName("--profile-csv", *options.profileCsv, options.hasFrames(), "profile-%04d.csv");
    }
    return {};
}

// The split run's options against the others.
Result<void> checkSplitOptions(const BatchOptions& options)
{
    // Whether any --scale file was given.
    const bool scaled = !options.scaleFiles.empty();
    if ((options.shard || scaled || options.scanScale) && !options.hasFrames()) {
        // When several split options are given without frames, the message names the first of
        // --scan-scale, --shard and --scale that is present.
        return failure(std::string(options.scanScale ? "--scan-scale"
                               : options.shard       ? "--shard"
                                                     : "--scale")
            + " needs --frames or --phases");
    }
    if (options.trace && (options.shard || options.scanScale)) {
        return failure(
            "--trace reads every frame in one run; it cannot be split with --shard or --scan-scale");
    }
    // A scale scan writes only the scale file, so any option that renders or writes values is
    // refused with it. The message suggests passing the same file to --scale in separate runs.
    if (options.scanScale
        && (scaled || options.animation || options.explorerImage || !options.images.empty()
            || options.profile)) {
        return failure("--scan-scale only writes the series' scale; render the frames in runs of their own "
                       "with --scale "
            + *options.scanScale);
    }
    return {};
}

// The options against each other, once all are read.
Result<void> checkTogether(const BatchOptions& options, const GivenNames& given)
{
    // Checks the options against each other in a fixed order and reports only the first failure.
    // given holds each row's main name, so "--color-wireframe" is counted as "--colour-wireframe".
    if (options.frames && options.phases) {
        return failure("--frames and --phases cannot be used together: choose one kind of frames");
    }
    // Options whose value has a default are checked through given rather than through options,
    // because only given tells whether they were typed.
    if (given.contains("--frame-scale") && !options.hasFrames()) {
        return failure("--frame-scale needs --frames or --phases");
    }
    if (options.animation && !options.hasFrames()) {
        return failure("--animation needs --frames or --phases");
    }
    if (given.contains("--fps") && !options.animation) {
        return failure("--fps needs --animation");
    }
    // The Explorer's pictures: either the animation or the Explorer image.
    const bool pictures = options.animation || options.explorerImage;
    if (given.contains("--size") && !pictures) {
        return failure("--size needs --animation or --explorer-image");
    }
    if (given.contains("--region") && !pictures) {
        return failure("--region needs --explorer-image or --animation");
    }
    if (given.contains("--square-cells") && !pictures) {
        return failure("--square-cells needs --explorer-image or --animation");
    }
    if ((given.contains("--map") || given.contains("--colormap") || given.contains("--colour-wireframe"))
        && !pictures) {
        return failure("--map, --colormap and --colour-wireframe need --explorer-image or --animation");
    }
    // --limits is also allowed with --scan-scale alone, which keeps the limits in the scale file.
    if (given.contains("--limits") && !pictures && !options.scanScale) {
        return failure("--limits needs --explorer-image, --animation or --scan-scale");
    }
    // Split options are checked before file names, so for example "--shard" without frames is
    // reported before an image name's pattern is looked at.
    if (const Result<void> split = checkSplitOptions(options); !split) {
        return split;
    }
    if (const Result<void> names = checkFileNames(options); !names) {
        return names;
    }
    // The parameter file is checked last, so a combination error is reported even when the file is
    // missing too.
    if (options.parameterFile.empty()) {
        return failure("a parameter file is needed");
    }
    return {};
}

// The values an option takes from argument k on (k moved past them);
// `afterEquals` is the text after an "=" in the argument itself.
Result<std::vector<std::string>> optionValues(const OptionRow& row, const std::vector<std::string>& arguments,
    std::size_t& k, const std::optional<std::string>& afterEquals)
{
    // A value given after '=' always comes first in the list.
    std::vector<std::string> values;
    if (afterEquals) {
        values.push_back(*afterEquals);
    }
    switch (row.takes) {
    case OptionTakes::Nothing:
        // An option that takes nothing refuses "--draw-only=1", but accepts "--draw-only".
        if (afterEquals) {
            return failure(std::string(row.name) + " takes no value, not \"" + *afterEquals + "\"");
        }
        break;
    case OptionTakes::OneValue:
        // With '=', the value is already taken and the next argument is left alone:
        // "--size=640x480 run.kvx" keeps run.kvx as the parameter file.
        if (!afterEquals) {
            if (k + 1 >= arguments.size()) {
                return failure(std::string(row.name) + " needs a value");
            }
            // Moves k to the value, so the caller's loop continues after it. An option as the last
            // argument fails with "needs a value" above.
            values.push_back(arguments[++k]);
        }
        break;
    case OptionTakes::EveryArgumentAfter:
        // Takes every remaining argument, even ones that start with "-", so parts are never read
        // as options. For example, "--join=out.mp4 a.mp4 b.mp4" gives {out.mp4, a.mp4, b.mp4}.
        values.insert(values.end(), arguments.begin() + static_cast<std::ptrdiff_t>(k) + 1, arguments.end());
        // Setting k to the end stops the caller's loop after its ++k.
        k = arguments.size();
        break;
    }
    return values;
}

// Pads "  NAME" to kNameColumn, with at least one space when the name is too long. For example, "
// txtDataX" is 10 characters, so 14 spaces are added.
std::string controlLine(std::string_view name, std::string_view caption)
{
    std::string line = "  " + std::string(name);
    line.append(kNameColumn > line.size() ? kNameColumn - line.size() : 1, ' ');
    return line + std::string(caption) + "\n";
}

// Every control --set can name, with its caption as the main window shows it.
std::string controlList()
{
    // Three sections, text fields, check boxes and option buttons, each in the order of its kAll
    // list.
    std::string text = "Text fields for --set NAME=TEXT:\n";
    for (const TextField field : kAllTextFields) {
        text += controlLine(controlName(field), controlCaption(field));
    }
    text += "\nCheck boxes for --set NAME=1 (checked) or NAME=0:\n";
    for (const CheckBox box : kAllCheckBoxes) {
        text += controlLine(controlName(box), controlCaption(box));
    }
    // Each option button is shown with the caption of its frame, in parentheses, returned by
    // frameOf.
    text += "\nOption buttons for --set NAME=1 (selected, the others of its frame not)\nor NAME=0:\n";
    for (const OptionButton option : kAllOptionButtons) {
        text += controlLine(controlName(option),
            std::string(controlCaption(option)) + " (" + std::string(frameCaption(frameOf(option))) + ")");
    }
    return text;
}

} // namespace

// The usage text, then the help laid out from the option table, the frame and file notes, and
// finally the list of controls. The help and the controls are generated, so they follow the table
// and the form's lists.
std::string batchUsage()
{
    return R"(Usage: kovane-batch [--draw-only] [--image FILE]... [--image-scale N] [--set NAME=TEXT]...
                    [--frames A:B[:S] | --frames all | --phases N]
                     [--frame-scale series|own] [--animation FILE [--fps N]]
                     [--explorer-image FILE] [--size WxH] [--region I0:I1,J0:J1]
                     [--map lines|colour|both] [--colormap NAME] [--colour-wireframe]
                     [--square-cells] [--limits LOW:HIGH|symmetric|P%|none]
                     [--structure INPUT [--structure-levels L1,L2,...]]
                     [--profile X0,Y0,X1,Y1 --profile-csv FILE] [--trace X,Y --trace-csv FILE]
                     [--scan-scale FILE | --scale FILE...] [--shard K/N|slurm]
                     PARAMETER_FILE
       kovane-batch --join OUT PART...

Runs one Overview of Kovane Win without a display, as the main window would:
starts from the window's start-up state, opens PARAMETER_FILE (a .kvx file)
exactly as File > Open does, applies each --set in order as typing or
clicking would, then runs the Overview as the "Overview" button does: plot
data and plotter parameter files are written when "Write" (Check10) is
checked.

Options:
)" + batchOptionHelp()
        + R"(
With --frames or --phases each frame writes, when Write is checked, its plot
files named by the Output File Name, a hyphen and the frame number in at
least four digits (out/ez-0005.xya): a frame's number is its index along the
array axis, or its position in the series or among the phases, from 0. An
--image FILE then names each frame's image by a pattern, and so does an
--explorer-image FILE: %d stands for the frame number, %0Nd for it in at
least N digits with zeros in front, %% for a % (out/frame-%04d.png writes
out/frame-0005.png); a name without %d is refused with frames, and one with
%d without them. Each frame's files are written as it is done. The first
frame that fails stops the run with its message; the files of the frames
before it stay. The Explorer's pictures, then the animation, are written
after the frames' files; the animation through a temporary file: when it
fails or is interrupted, no animation file is left and an old file of its
name stays as it was. On a terminal a line on standard error shows the
progress (frame 7 of 200, frames per second, time left).

Relative paths are taken against the current folder. Each file written is
printed on a line of its own. On failure the message the status bar would
show goes to standard error and the exit status is 1. A value may follow its
option after an = as well (--size=640x480); an option other than --image,
--set and --scale is given once. A usage error is told in one line and exits
with 2.

Example: the Explorer's picture of a region of the grid in colour, axes in
micrometres, 1600 x 800 pixels:
  kovane-batch --draw-only --set 'txtInputFileName=field.npy[100:400, 100:400]'
      --set txtDataX=300 --set txtDataY=300 --set txtReducedRateX=0.02
      --set txtReducedRateY=0.02 --set 'txtLegendX=x (um)' --set 'txtLegendY=y (um)'
      --map both --colormap viridis --size 1600x800 --explorer-image region.pdf run.kvx

)" + controlList();
}

// Puts the message on one line with oneLine, then adds a pointer to --help on a second line.
std::string usageErrorText(std::string_view message)
{
    return "kovane-batch: " + oneLine(message) + "\nTry kovane-batch --help.\n";
}

// Reads the arguments left to right and hands each option's values to its row's take function; the
// first failure stops the reading. The cross-option checks run only after all arguments are read.
Result<BatchOptions> parseBatchOptions(const std::vector<std::string>& arguments)
{
    BatchOptions options;
    GivenNames given;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string& argument = arguments[k];
        // An argument that does not start with '-', or one shorter than two characters, is the
        // parameter file; so "-" alone counts as a file name. A second such argument is refused.
        if (argument.size() < 2 || argument[0] != '-') {
            if (!options.parameterFile.empty()) {
                return failure("only one parameter file, not also " + argument);
            }
            options.parameterFile = argument;
            continue;
        }
        // --name=value is --name value.
        const std::size_t equals = argument.starts_with("--") ? argument.find('=') : std::string::npos;
        // Only "--" options may carry "=value"; for a short option such as "-h=1", the whole
        // argument is looked up as a name and is unknown.
        const std::string name = argument.substr(0, equals);
        const OptionRow* row = batchOptionNamed(name);
        if (!row) {
            return failure("unknown option " + name);
        }
        // The set records the row's main name, so an alias and its name count as the same option.
        // With Each, a repeat is allowed, and the insert fails silently.
        if (!given.insert(row->name).second && row->repeats == OptionRepeats::No) {
            return failure(std::string(row->name) + " is given twice");
        }
        // Only the very first argument may start a --join.
        const bool first = k == 0;
        const Result<std::vector<std::string>> values = optionValues(*row, arguments, k,
            equals == std::string::npos ? std::nullopt : std::optional(argument.substr(equals + 1)));
        if (!values) {
            return failure(values.error());
        }
        // A failing take function stops the parse with its message; earlier options may already
        // have changed the options.
        if (const Result<void> taken = row->take({*values, first}, options); !taken) {
            return failure(taken.error());
        }
    }
    // --help and --join skip the checks between options and the need for a parameter file. --join
    // has consumed every argument after it anyway.
    if (options.help || options.joinTarget) {
        return options;
    }
    if (const Result<void> checked = checkTogether(options, given); !checked) {
        return failure(checked.error());
    }
    return options;
}

} // namespace kvx::batch
