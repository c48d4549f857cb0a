// The batch tool's command line.
#include "BatchOptions.h"

#include "form/FormFields.h"

#include <charconv>

namespace kvx::batch {
namespace {

constexpr std::size_t kNameColumn = 24;
// More phases than this would not be told apart in degrees.
constexpr int kMostPhases = 100000;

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
                    [--frame-scale series|own] PARAMETER_FILE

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
  --help             show this text

With --frames or --phases each frame writes, when Write is checked, its plot
files named by the Output File Name, a hyphen and the frame number in at
least four digits (out/ez-0005.xya): a frame's number is its index along the
array axis, or its position in the series or among the phases, from 0. The
first frame that fails stops the run with its message; the files of the
frames before it stay. --image cannot be combined with frames.

Relative paths are taken against the current folder. Each file written is
printed on a line of its own. On failure the message the status bar would
show goes to standard error and the exit status is 1; a usage error exits
with 2.

)" + controlList();
}

Result<BatchOptions> parseBatchOptions(const std::vector<std::string>& arguments)
{
    BatchOptions options;
    bool frameScaleGiven = false;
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
        } else if (argument.size() > 1 && argument[0] == '-') {
            return failure("unknown option " + argument);
        } else if (!options.parameterFile.empty()) {
            return failure("only one parameter file, not also " + argument);
        } else {
            options.parameterFile = argument;
        }
    }
    if (options.help) {
        return options;
    }
    if (options.frames && options.phases) {
        return failure("--frames and --phases cannot be used together: choose one kind of frames");
    }
    if (frameScaleGiven && !options.hasFrames()) {
        return failure("--frame-scale needs --frames or --phases");
    }
    if (options.hasFrames() && !options.images.empty()) {
        return failure("--image writes one figure window and cannot be combined with --frames or --phases");
    }
    if (options.parameterFile.empty()) {
        return failure("a parameter file is needed");
    }
    return options;
}

} // namespace kvx::batch
