// The batch tool's command line.
#include "BatchOptions.h"

#include "FramePattern.h"

#include "app/ExplorerColour.h"
#include "app/FrameShard.h"
#include "figures/ColourMap.h"
#include "form/FormFields.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace kvx::batch {
namespace {

constexpr std::size_t kNameColumn = 24;
// More phases than this would not be told apart in degrees.
constexpr int kMostPhases = 100000;
// Animation frames from a thumbnail to beyond 8K; rates a player shows.
constexpr int kFewestPixels = 16;
constexpr int kMostPixels = 8192;
constexpr int kMostFramesPerSecond = 240;

// A whole number from `low` to `high` filling the text, or none.
std::optional<int> wholeNumber(std::string_view text, int low, int high)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// An image's name against the frames: with frames a pattern for the frame
// number, without them none.
Result<void> checkFrameName(std::string_view option, const std::string& name, bool frames)
{
    const std::string given = std::string(option) + " " + name;
    if (!frames) {
        if (numbersFrames(name)) {
            return failure(given
                + " holds a frame number; number frames with --frames or --phases, or write %% for a %");
        }
        return {};
    }
    if (!numbersFrames(name)) {
        return failure(given
            + " names one file; with --frames or --phases give a name with %d or %0Nd for the frame "
              "number, as frame-%04d.png");
    }
    if (const Result<FramePattern> pattern = framePattern(name); !pattern) {
        return failure(std::string(option) + " " + pattern.error());
    }
    return {};
}

Result<void> checkImageNames(const BatchOptions& options)
{
    for (const std::string& image : options.images) {
        if (Result<void> checked = checkFrameName("--image", image, options.hasFrames()); !checked) {
            return checked;
        }
    }
    if (options.explorerImage) {
        return checkFrameName("--explorer-image", *options.explorerImage, options.hasFrames());
    }
    return {};
}

bool isExplorerOption(std::string_view argument)
{
    return argument == "--explorer-image" || argument == "--map" || argument == "--colormap"
        || argument == "--colour-wireframe" || argument == "--color-wireframe";
}

// The Explorer picture's options; `colourGiven` tells that one of the
// colour's was given.
Result<void> takeExplorerOption(
    const std::vector<std::string>& arguments, std::size_t& k, BatchOptions& options, bool& colourGiven)
{
    const std::string& argument = arguments[k];
    if (argument == "--colour-wireframe" || argument == "--color-wireframe") {
        options.colour.wireframe = true;
        colourGiven = true;
        return {};
    }
    if (k + 1 >= arguments.size()) {
        return failure(argument + " needs a value");
    }
    const std::string& value = arguments[++k];
    if (argument == "--explorer-image") {
        options.explorerImage = value;
    } else if (argument == "--map") {
        const std::optional<MapMode> mode = mapModeNamed(value);
        if (!mode) {
            return failure("--map takes lines, colour or both, not \"" + value + "\"");
        }
        options.colour.map = *mode;
        colourGiven = true;
    } else {
        const std::optional<ColourMapName> map = colourMapNamed(value);
        if (!map) {
            return failure("--colormap takes " + colourMapText(ColourMapName::Viridis) + ", "
                + colourMapText(ColourMapName::CoolWarm) + " or " + colourMapText(ColourMapName::Grey)
                + ", not \"" + value + "\"");
        }
        options.colour.colourMap = *map;
        colourGiven = true;
    }
    return {};
}

// The four numbers of --profile X0,Y0,X1,Y1.
Result<std::array<double, 4>> profileNumbers(std::string_view text)
{
    std::array<double, 4> numbers{};
    std::string_view rest = text;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        const std::size_t comma = k + 1 < numbers.size() ? rest.find(',') : std::string_view::npos;
        std::string_view item = rest.substr(0, comma);
        if (!item.empty() && item.front() == '+') {
            item.remove_prefix(1);
        }
        const char* end = item.data() + item.size();
        const auto [at, error] = std::from_chars(item.data(), end, numbers[k]);
        if (item.empty() || error != std::errc() || at != end || !std::isfinite(numbers[k])
            || (k + 1 < numbers.size() && comma == std::string_view::npos)) {
            return failure("--profile takes X0,Y0,X1,Y1, four numbers in the axes' units, not \""
                + std::string(text) + "\"");
        }
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return numbers;
}

// The profile's file against the frames, as the images' names.
Result<void> checkProfileName(const BatchOptions& options)
{
    if (options.profile.has_value() != options.profileCsv.has_value()) {
        return failure("--profile and --profile-csv go together: the line and the file for its values");
    }
    if (!options.profileCsv) {
        return {};
    }
    const std::string& name = *options.profileCsv;
    if (!options.hasFrames()) {
        if (numbersFrames(name)) {
            return failure("--profile-csv " + name
                + " holds a frame number; number frames with --frames or --phases, or write %% for a %");
        }
        return {};
    }
    if (!numbersFrames(name)) {
        return failure("--profile-csv " + name
            + " names one file; with --frames or --phases give a name with %d or %0Nd for the frame "
              "number, as profile-%04d.csv");
    }
    if (const Result<FramePattern> pattern = framePattern(name); !pattern) {
        return failure("--profile-csv " + pattern.error());
    }
    return {};
}

bool isSplitOption(std::string_view argument)
{
    return argument == "--shard" || argument == "--scale" || argument == "--scan-scale";
}

Result<void> takeSplitOption(const std::vector<std::string>& arguments, std::size_t& k, BatchOptions& options)
{
    const std::string& argument = arguments[k];
    if (k + 1 >= arguments.size()) {
        return failure(argument + " needs a value");
    }
    const std::string& value = arguments[++k];
    if (argument == "--shard") {
        // The job array's task is read when the run starts.
        if (value != "slurm") {
            if (const Result<FrameShard> shard = frameShardOf(value, {}); !shard) {
                return failure(shard.error());
            }
        }
        options.shard = value;
    } else if (argument == "--scale") {
        options.scaleFile = value;
    } else {
        options.scanScale = value;
    }
    return {};
}

// --join OUT PART...: every argument after it is a file.
Result<void> takeJoin(const std::vector<std::string>& arguments, std::size_t& k, BatchOptions& options)
{
    if (k != 0) {
        return failure("--join comes first, followed by the joined file and its parts: "
                       "--join OUT.mp4 PART.mp4...");
    }
    if (arguments.size() < 3) {
        return failure("--join needs the joined file and at least one part: --join OUT.mp4 PART.mp4...");
    }
    options.joinTarget = arguments[1];
    options.joinParts.assign(arguments.begin() + 2, arguments.end());
    k = arguments.size();
    return {};
}

// The split run's options against the others.
Result<void> checkSplitOptions(const BatchOptions& options)
{
    if ((options.shard || options.scaleFile || options.scanScale) && !options.hasFrames()) {
        return failure(std::string(options.scanScale ? "--scan-scale"
                               : options.shard       ? "--shard"
                                                     : "--scale")
            + " needs --frames or --phases");
    }
    if (options.scanScale
        && (options.shard || options.scaleFile || options.animation || options.explorerImage
            || !options.images.empty() || options.profile)) {
        return failure("--scan-scale only writes the series' scale; render the frames in runs of their own "
                       "with --scale "
            + *options.scanScale);
    }
    return {};
}

std::string controlLine(std::string_view name, std::string_view caption)
{
    std::string line = "  " + std::string(name);
    line.append(kNameColumn > line.size() ? kNameColumn - line.size() : 1, ' ');
    return line + std::string(caption) + "\n";
}

// Every control --set can name, with its caption as the main window shows it.
std::string controlList()
{
    std::string text = "Text fields for --set NAME=TEXT:\n";
    for (const TextField field : kAllTextFields) {
        text += controlLine(controlName(field), controlCaption(field));
    }
    text += "\nCheck boxes for --set NAME=1 (checked) or NAME=0:\n";
    for (const CheckBox box : kAllCheckBoxes) {
        text += controlLine(controlName(box), controlCaption(box));
    }
    text += "\nOption buttons for --set NAME=1 (selected, the others of its frame not)\nor NAME=0:\n";
    for (const OptionButton option : kAllOptionButtons) {
        text += controlLine(controlName(option),
            std::string(controlCaption(option)) + " (" + std::string(frameCaption(frameOf(option))) + ")");
    }
    return text;
}

} // namespace

std::string batchUsage()
{
    return R"(Usage: kovane-batch [--draw-only] [--image FILE]... [--image-scale N] [--set NAME=TEXT]...
                    [--frames A:B[:S] | --frames all | --phases N]
                     [--frame-scale series|own] [--animation FILE [--fps N]]
                     [--explorer-image FILE] [--size WxH] [--map lines|colour|both]
                     [--colormap NAME] [--colour-wireframe]
                     [--profile X0,Y0,X1,Y1 --profile-csv FILE]
                     [--scan-scale FILE | [--scale FILE] [--shard K/N|slurm]]
                     PARAMETER_FILE
       kovane-batch --join OUT PART...

Runs one Overview of Kovane Win without a display, as the main window would:
starts from the window's start-up state, opens PARAMETER_FILE (a .kvx file)
exactly as File > Open does, applies each --set in order as typing or
clicking would, then runs the Overview as the "Overview" button does: plot
data and plotter parameter files are written when "Write" (Check10) is
checked.

Options:
  --draw-only        run as the menu item Overview (&O) does: draw, write no file
  --image FILE       write the figure window that was drawn as it looks on
                     screen, its labels included, in the format FILE's
                     extension names: .pdf a PDF document, .svg an SVG
                     drawing (both keep the lines as vectors and the labels
                     as text), .png a PNG image, and where Qt's image
                     writers on this machine have them .jpg or .jpeg a JPEG
                     image, .bmp a BMP image, .tif or .tiff a TIFF image,
                     .webp a WebP image; a FILE without an extension is a
                     PNG image, and any other extension is refused before
                     the run; may be given several times
  --image-scale N    images of pixels (all but PDF and SVG) N times the
                     window's size, with smooth lines (N from 1 to 8;
                     default 1, the window's own pixels)
  --set NAME=TEXT    NAME is a control of the main window (txtAzimuthal,
                     txtDataX, chkHiddenLine, Check10, Option2, ...; all are
                     listed below); TEXT is the text of a text field, or 0/1
                     for a check box or an option button (1 selects the
                     option, 0 deselects it)
  --frames RANGE     run the Overview once for each frame of the input: the
                     frames run along the array axis the slice fixes by
                     index (run.h5:ez[:,:,5], the last such axis), or over
                     the files of a series whose file name holds * or ?
                     (out/ez-*.h5:ez[:,:,5]), in natural order; RANGE is
                     A:B or A:B:S (B excluded, negative indices from the
                     end) or all; a range beyond the axis, and a series
                     with a file of another size than the first, are
                     refused before any frame is drawn
  --phases N         run the Overview once for each of N phases over one
                     period of complex data (phase k is 360*k/N degrees);
                     the quantity becomes the field at that phase, so the
                     View option must be a complex one, not Real value
  --frame-scale S    with frames: series (the default) normalizes and takes
                     decibels against the largest value of all frames (for
                     phases the largest |E|), so every frame has the same
                     scale; own takes each frame's own largest value
  --animation FILE   with frames: write the Explorer's picture of every
                     frame (the wireframe and the contour map side by side,
                     in the view of the parameter file: azimuth, elevation,
                     height factor, hidden lines) as a video or an animated
                     GIF, by FILE's extension: .mp4 (H.264), .webm (VP9) or
                     .gif; every frame in one square and, unless
                     --frame-scale own, on one scale, its input text and
                     frame in the caption; any other extension is refused
                     before the run
  --explorer-image FILE
                     write the Explorer's picture of the run as Explorer >
                     Save Image does: the wireframe and the map with their
                     axes in the units of Scale X/Y (/point), Real Value
                     X/Y(0) and the legends, the caption, and the colour
                     bar when colour is shown; the format by FILE's
                     extension as for --image; --image-scale applies; with
                     --frames or --phases FILE is a pattern (see below) and
                     each frame's picture is drawn as the animation draws
                     it; without Write and --image no Overview is run
  --size WxH         the animation's and the Explorer picture's size in
                     pixels (default 1280x640)
  --map M            what the Explorer's map shows: lines (the default),
                     colour, or both (colour under the lines)
  --colormap NAME    viridis, coolwarm or grey (default: viridis for
                     amplitude, intensity and decibels, coolwarm for signed
                     values)
  --colour-wireframe the wireframe's lines in the colour of their values
  --fps N            the animation's frames per second (default 12)
  --profile X0,Y0,X1,Y1
                     a profile: the values along the line from (X0, Y0) to
                     (X1, Y1), in the axes' units of the parameter file
                     (x = Real Value X(0) + (i - 1) * Scale X (/point), y
                     likewise), sampled about one grid step apart,
                     bilinear between grid points; the part of the line
                     off the grid is left out, and a line that misses the
                     grid fails the run
  --profile-csv FILE write the profile as CSV: a line "distance,x,y,value"
                     then one line a sample (distance from (X0, Y0), in the
                     axes' units); with --frames or --phases FILE is a
                     pattern with %d, and each frame writes its own file
  --scan-scale FILE  with frames: only read every frame once, one at a time,
                     and write the series' scale to FILE (JSON: the largest
                     and smallest value, the frame and data point (i, j) of
                     the largest, and the input and settings it was found
                     for); nothing else is drawn or written
  --scale FILE       with frames: take the series' scale (for Normalization,
                     the decibels, and the Explorer pictures' one square)
                     from FILE, written by --scan-scale, instead of reading
                     every frame for it; a FILE made for another input,
                     other frames, View option, Data X/Y or Step X/Y, or a
                     data file that has changed since, is refused
  --shard K/N        with frames: run only the K-th of N blocks of
                     consecutive frames (sizes differ by at most one), for
                     N tasks of a job array or of GNU parallel: numbered
                     files keep each frame's own number, so the N tasks'
                     files are those of one whole run; --animation then
                     writes a segment of the whole animation, for --join;
                     a shard needs --scale when Normalization or the
                     decibel transformation is on, or with the Explorer's
                     pictures, so that every task takes the whole series'
                     scale (frames of --phases find it themselves)
  --shard slurm      K and N of the task of a Slurm job array
                     (SLURM_ARRAY_TASK_ID, _MIN, _STEP and _COUNT)
  --join OUT PART... join the segments PART, written by --shard tasks with
                     --animation, into one animation OUT without encoding
                     again; the parts are given in the order of their
                     frames (name them with zero-padded numbers,
                     part-0001.mp4 ...), and parts of another run, another
                     size, rate or format, out of order, with frames
                     missing between or after them, or cut short, are
                     refused, each naming the part
  --help             show this text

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
show goes to standard error and the exit status is 1; a usage error exits
with 2.

Example: the Explorer's picture of a region of the grid in colour, axes in
micrometres, 1600 x 800 pixels:
  kovane-batch --draw-only --set 'txtInputFileName=field.npy[100:400, 100:400]'
      --set txtDataX=300 --set txtDataY=300 --set txtReducedRateX=0.02
      --set txtReducedRateY=0.02 --set 'txtLegendX=x (um)' --set 'txtLegendY=y (um)'
      --map both --colormap viridis --size 1600x800 --explorer-image region.pdf run.kvx

)" + controlList();
}

Result<BatchOptions> parseBatchOptions(const std::vector<std::string>& arguments)
{
    BatchOptions options;
    bool frameScaleGiven = false;
    bool rateGiven = false;
    bool sizeGiven = false;
    bool colourGiven = false;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string& argument = arguments[k];
        const bool hasValue = k + 1 < arguments.size();
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--draw-only") {
            options.drawOnly = true;
        } else if (argument == "--image-scale") {
            if (!hasValue) {
                return failure(argument + " needs a value");
            }
            const std::string& value = arguments[++k];
            if (value.size() != 1 || value[0] < '1' || value[0] > '8') {
                return failure("--image-scale takes a whole number from 1 to 8, not \"" + value + "\"");
            }
            options.imageScale = value[0] - '0';
        } else if (argument == "--image" || argument == "--set") {
            if (!hasValue) {
                return failure(argument + " needs a value");
            }
            const std::string& value = arguments[++k];
            if (argument == "--image") {
                options.images.push_back(value);
                continue;
            }
            const std::size_t equals = value.find('=');
            if (equals == std::string::npos || equals == 0) {
                return failure("--set takes NAME=TEXT, not \"" + value + "\"");
            }
            options.settings.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        } else if (argument == "--frames" || argument == "--phases" || argument == "--frame-scale") {
            if (!hasValue) {
                return failure(argument + " needs a value");
            }
            const std::string& value = arguments[++k];
            if (argument == "--frames") {
                if (value.empty()) {
                    return failure("--frames takes A:B, A:B:S or all, not an empty text");
                }
                options.frames = value;
            } else if (argument == "--phases") {
                int count = 0;
                const char* end = value.data() + value.size();
                const auto [at, error] = std::from_chars(value.data(), end, count);
                if (error != std::errc() || at != end || count < 1 || count > kMostPhases) {
                    return failure("--phases takes a whole number from 1 to " + std::to_string(kMostPhases)
                        + ", not \"" + value + "\"");
                }
                options.phases = count;
            } else if (value == "series" || value == "own") {
                options.ownFrameScale = value == "own";
                frameScaleGiven = true;
            } else {
                return failure("--frame-scale takes series or own, not \"" + value + "\"");
            }
        } else if (argument == "--animation" || argument == "--size" || argument == "--fps") {
            if (!hasValue) {
                return failure(argument + " needs a value");
            }
            const std::string& value = arguments[++k];
            if (argument == "--animation") {
                options.animation = value;
            } else if (argument == "--fps") {
                const std::optional<int> rate = wholeNumber(value, 1, kMostFramesPerSecond);
                if (!rate) {
                    return failure("--fps takes a whole number from 1 to "
                        + std::to_string(kMostFramesPerSecond) + ", not \"" + value + "\"");
                }
                options.framesPerSecond = *rate;
                rateGiven = true;
            } else {
                const std::size_t x = value.find('x');
                const std::optional<int> width
                    = wholeNumber(std::string_view(value).substr(0, x), kFewestPixels, kMostPixels);
                const std::optional<int> height = x == std::string::npos
                    ? std::nullopt
                    : wholeNumber(std::string_view(value).substr(x + 1), kFewestPixels, kMostPixels);
                if (!width || !height) {
                    return failure("--size takes WxH, each from " + std::to_string(kFewestPixels) + " to "
                        + std::to_string(kMostPixels) + " pixels, as 1280x640, not \"" + value + "\"");
                }
                options.animationWidth = *width;
                options.animationHeight = *height;
                sizeGiven = true;
            }
        } else if (argument == "--join") {
            if (const Result<void> taken = takeJoin(arguments, k, options); !taken) {
                return failure(taken.error());
            }
        } else if (isSplitOption(argument)) {
            if (const Result<void> taken = takeSplitOption(arguments, k, options); !taken) {
                return failure(taken.error());
            }
        } else if (isExplorerOption(argument)) {
            if (const Result<void> taken = takeExplorerOption(arguments, k, options, colourGiven); !taken) {
                return failure(taken.error());
            }
        } else if (argument == "--profile" || argument == "--profile-csv") {
            if (!hasValue) {
                return failure(argument + " needs a value");
            }
            const std::string& value = arguments[++k];
            if (argument == "--profile-csv") {
                options.profileCsv = value;
                continue;
            }
            Result<std::array<double, 4>> numbers = profileNumbers(value);
            if (!numbers) {
                return failure(numbers.error());
            }
            options.profile = *numbers;
        } else if (argument.size() > 1 && argument[0] == '-') {
            return failure("unknown option " + argument);
        } else if (!options.parameterFile.empty()) {
            return failure("only one parameter file, not also " + argument);
        } else {
            options.parameterFile = argument;
        }
    }
    if (options.help || options.joinTarget) {
        return options;
    }
    if (options.frames && options.phases) {
        return failure("--frames and --phases cannot be used together: choose one kind of frames");
    }
    if (frameScaleGiven && !options.hasFrames()) {
        return failure("--frame-scale needs --frames or --phases");
    }
    if (options.animation && !options.hasFrames()) {
        return failure("--animation needs --frames or --phases");
    }
    if (rateGiven && !options.animation) {
        return failure("--fps needs --animation");
    }
    if (sizeGiven && !options.animation && !options.explorerImage) {
        return failure("--size needs --animation or --explorer-image");
    }
    if (colourGiven && !options.animation && !options.explorerImage) {
        return failure("--map, --colormap and --colour-wireframe need --explorer-image or --animation");
    }
    if (const Result<void> split = checkSplitOptions(options); !split) {
        return failure(split.error());
    }
    if (const Result<void> names = checkImageNames(options); !names) {
        return failure(names.error());
    }
    if (const Result<void> name = checkProfileName(options); !name) {
        return failure(name.error());
    }
    if (options.parameterFile.empty()) {
        return failure("a parameter file is needed");
    }
    return options;
}

} // namespace kvx::batch
