// The batch tool's options, one row each.
#include "BatchOptionTable.h"

#include "data/FrameRange.h"
#include "explorer/ExplorerColour.h"
#include "explorer/StructureOutline.h"
#include "explorer/ValueLimits.h"
#include "figures/ColourMap.h"
#include "frames/FrameShard.h"
#include "text/MessageText.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace kvx::batch {
namespace {

// Where the help of each option begins on its line.
constexpr std::size_t kHelpColumn = 21;
// More phases than this would not be told apart in degrees.
constexpr int kMostPhases = 100000;
// Animation frames from a thumbnail to beyond 8K; rates a player shows.
constexpr int kFewestPixels = 16;
constexpr int kMostPixels = 8192;
constexpr int kMostFramesPerSecond = 240;

// A whole number from `low` to `high` filling the text, or none.
// More sampled points along an axis than any grid the program reads.
constexpr int kMostRegionPoint = 1'000'000'000;

// Reads the whole of `text` as one int from `low` to `high`, both included, or gives none.
// from_chars takes no leading '+' and no spaces, so "+5" and " 5" are refused, and `at != end`
// refuses trailing text such as "12px". An out-of-range number such as "99999999999" also comes
// back as none, through its error code. For example, wholeNumber("240", 1, 240) gives 240, and
// wholeNumber("241", 1, 240) gives none.
std::optional<int> wholeNumber(std::string_view text, int low, int high)
{
    int value = 0;
    // from_chars works on a pointer range rather than a null-terminated string, so a view cut out
    // of a longer argument (see takeSize and takeRegion) is read only up to its own end.
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // An empty view is tested explicitly, so no result rests on what from_chars does with an empty
    // range.
    if (text.empty() || error != std::errc() || at != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// Wraps a user's text in double quotes for the error messages, after passing it through oneLine.
std::string quoted(std::string_view text)
{
    return "\"" + oneLine(text) + "\"";
}

// The four numbers of --profile X0,Y0,X1,Y1.
// Two or four numbers separated by commas, as --trace and --profile take them.
template <std::size_t Count>
requires(Count == 2 || Count == 4) Result<std::array<double, Count>> commaNumbers(
    std::string_view text, const char* option, const char* form)
{
    // Each of the Count items is split off at the next comma, except the last one, which takes all
    // the rest of the text. Text such as "1,2,3,4,5" therefore fails on its last item "4,5",
    // because from_chars stops at the comma. For example, "0,0,+1.5,2" gives {0, 0, 1.5, 2}.
    std::array<double, Count> numbers{};
    std::string_view rest = text;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        // Only items before the last look for a comma; the last takes npos, so substr gives
        // everything that is left.
        const std::size_t comma = k + 1 < numbers.size() ? rest.find(',') : std::string_view::npos;
        std::string_view item = rest.substr(0, comma);
        // Strips one leading '+', which from_chars refuses for doubles, so "+1.5" is read like
        // "1.5". "++1" still fails.
        if (!item.empty() && item.front() == '+') {
            item.remove_prefix(1);
        }
        const char* end = item.data() + item.size();
        const auto [at, error] = std::from_chars(item.data(), end, numbers[k]);
        // isfinite refuses the "inf" and "nan" spellings that from_chars accepts. The npos test
        // catches too few items. With Count 4, "1,2,3" reads "3" as the third item, finds no comma
        // after it, and fails there.
        if (item.empty() || error != std::errc() || at != end || !std::isfinite(numbers[k])
            || (k + 1 < numbers.size() && comma == std::string_view::npos)) {
            return failure(std::string(option) + " takes " + form + ", " + (Count == 2 ? "two" : "four")
                + " numbers in the axes' units, not " + quoted(text));
        }
        // Once no comma is left, the rest becomes empty, and any later item then fails on
        // item.empty().
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return numbers;
}

Result<void> takeHelp(const GivenValues&, BatchOptions& options)
{
    options.help = true;
    return {};
}

Result<void> takeDrawOnly(const GivenValues&, BatchOptions& options)
{
    options.drawOnly = true;
    return {};
}

Result<void> takeImage(const GivenValues& given, BatchOptions& options)
{
    options.images.push_back(given.values.front());
    return {};
}

// Only a single digit from 1 to 8 is accepted, so "08", "+2" and "1.0" are refused without going
// through a number parser.
Result<void> takeImageScale(const GivenValues& given, BatchOptions& options)
{
    const std::string& value = given.values.front();
    if (value.size() != 1 || value[0] < '1' || value[0] > '8') {
        return failure("--image-scale takes a whole number from 1 to 8, not " + quoted(value));
    }
    // Subtracting '0' turns the digit into its value: '3' gives 3.
    options.imageScale = value[0] - '0';
    return {};
}

// Splits at the first '=', so TEXT may itself hold '='. "txtInputFileName=a=b" gives the name
// "txtInputFileName" and the text "a=b". An empty TEXT ("txtDataX=") is kept; only an empty NAME
// ("=5") or a missing '=' is refused. Each --set is appended, keeping the command line's order.
Result<void> takeSetting(const GivenValues& given, BatchOptions& options)
{
    const std::string& value = given.values.front();
    const std::size_t equals = value.find('=');
    if (equals == std::string::npos || equals == 0) {
        return failure("--set takes NAME=TEXT, not " + quoted(value));
    }
    options.settings.emplace_back(value.substr(0, equals), value.substr(equals + 1));
    return {};
}

// An empty text is refused here with its own message, before checkFrameRangeForm sees it.
Result<void> takeFrames(const GivenValues& given, BatchOptions& options)
{
    if (given.values.front().empty()) {
        return failure("--frames takes A:B, A:B:S or all, not an empty text");
    }
    // A range that is no range is a usage error, as an empty one is; only
    // its fit to the axis waits for the data.
    if (Result<void> form = checkFrameRangeForm(given.values.front()); !form) {
        return failure("--frames: " + form.error());
    }
    // The range is stored as its text; whether it fits the data's axis is checked only once the
    // input is read.
    options.frames = given.values.front();
    return {};
}

// Accepts 1 to kMostPhases; "0", "-3" and "1.5" are refused by wholeNumber.
Result<void> takePhases(const GivenValues& given, BatchOptions& options)
{
    const std::optional<int> count = wholeNumber(given.values.front(), 1, kMostPhases);
    if (!count) {
        return failure("--phases takes a whole number from 1 to " + std::to_string(kMostPhases) + ", not "
            + quoted(given.values.front()));
    }
    options.phases = *count;
    return {};
}

// Only the two exact words are accepted, case included. The flag is true for "own" and false for
// "series".
Result<void> takeFrameScale(const GivenValues& given, BatchOptions& options)
{
    const std::string& value = given.values.front();
    if (value != "series" && value != "own") {
        return failure("--frame-scale takes series or own, not " + quoted(value));
    }
    options.ownFrameScale = value == "own";
    return {};
}

// The file name is stored as given. No extension or frame check is made at this point.
Result<void> takeAnimation(const GivenValues& given, BatchOptions& options)
{
    options.animation = given.values.front();
    return {};
}

Result<void> takeExplorerImage(const GivenValues& given, BatchOptions& options)
{
    options.explorerImage = given.values.front();
    return {};
}

// Splits at the first lowercase 'x'. For example, "1280x640" gives width 1280 and height 640.
// Without an 'x', the width part is the whole text and the height is none, so "1280" is refused.
// "1280X640" is refused because the capital X stays in the width text. "10x20x30" fails because
// the height text "20x30" is not wholly a number.
Result<void> takeSize(const GivenValues& given, BatchOptions& options)
{
    const std::string_view value = given.values.front();
    const std::size_t x = value.find('x');
    // substr with npos takes the whole text, so the width is read even when there is no 'x'; the
    // missing height then fails the check below.
    const std::optional<int> width = wholeNumber(value.substr(0, x), kFewestPixels, kMostPixels);
    // Both sides must lie within kFewestPixels..kMostPixels, so "8x8" and "9000x100" are refused.
    const std::optional<int> height = x == std::string_view::npos
        ? std::nullopt
        : wholeNumber(value.substr(x + 1), kFewestPixels, kMostPixels);
    if (!width || !height) {
        return failure("--size takes WxH, each from " + std::to_string(kFewestPixels) + " to "
            + std::to_string(kMostPixels) + " pixels, as 1280x640, not " + quoted(value));
    }
    options.animationWidth = *width;
    options.animationHeight = *height;
    return {};
}

// --region I0:I1,J0:J1: sampled points, at least two along each axis.
Result<void> takeRegion(const GivenValues& given, BatchOptions& options)
{
    // Each axis is "FIRST:LAST" with 1 <= FIRST < LAST <= kMostRegionPoint. For example,
    // "10:20,5:9" gives GridRegion{10, 20, 5, 9}.
    const std::string_view value = given.values.front();
    // Splits one axis at its first colon. A missing colon, a number out of range, or LAST <= FIRST
    // gives none, so "4:4" is refused and each axis keeps at least two points.
    const auto range = [](std::string_view text) -> std::optional<std::pair<int, int>> {
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        const std::optional<int> first = wholeNumber(text.substr(0, colon), 1, kMostRegionPoint);
        const std::optional<int> last = wholeNumber(text.substr(colon + 1), 1, kMostRegionPoint);
        if (!first || !last || *last <= *first) {
            return std::nullopt;
        }
        return std::pair{*first, *last};
    };
    // The first comma separates the i range from the j range. Any further comma stays in the j
    // text and makes its LAST fail wholeNumber.
    const std::size_t comma = value.find(',');
    const auto i = range(value.substr(0, comma));
    // Without a comma, the i text is the whole value and j is none, so "1:5" alone is refused.
    const auto j = comma == std::string_view::npos ? std::nullopt : range(value.substr(comma + 1));
    if (!i || !j) {
        return failure("--region takes I0:I1,J0:J1, sampled points from 1 with I0 < I1 and J0 < J1, not "
            + quoted(value));
    }
    // The fields are filled in the order i first, i last, j first, j last.
    options.region = GridRegion{i->first, i->second, j->first, j->second};
    return {};
}

// The word is looked up by mapModeNamed. An unknown word fails with the three names the message
// lists.
Result<void> takeMap(const GivenValues& given, BatchOptions& options)
{
    const std::optional<MapMode> mode = mapModeNamed(given.values.front());
    if (!mode) {
        return failure("--map takes lines, colour or both, not " + quoted(given.values.front()));
    }
    options.colour.map = *mode;
    return {};
}

Result<void> takeColourMap(const GivenValues& given, BatchOptions& options)
{
    // The error message builds its list of names from colourMapText, so the names it offers are
    // the same spellings used for those three maps.
    const std::optional<ColourMapName> map = colourMapNamed(given.values.front());
    if (!map) {
        return failure("--colormap takes " + colourMapText(ColourMapName::Viridis) + ", "
            + colourMapText(ColourMapName::CoolWarm) + " or " + colourMapText(ColourMapName::Grey) + ", not "
            + quoted(given.values.front()));
    }
    options.colour.colourMap = *map;
    return {};
}

// The text's syntax and its error message both come from valueLimitsNamed; only the option's name
// is put in front.
Result<void> takeLimits(const GivenValues& given, BatchOptions& options)
{
    Result<ValueLimits> limits = valueLimitsNamed(given.values.front());
    if (!limits) {
        return failure("--limits: " + limits.error());
    }
    options.colour.limits = *limits;
    return {};
}

Result<void> takeColourWireframe(const GivenValues&, BatchOptions& options)
{
    options.colour.wireframe = true;
    return {};
}

Result<void> takeSquareCells(const GivenValues&, BatchOptions& options)
{
    options.equalAspect = false;
    return {};
}

// Accepts 1 to kMostFramesPerSecond; for example, "0" and "241" are refused.
Result<void> takeFramesPerSecond(const GivenValues& given, BatchOptions& options)
{
    const std::optional<int> rate = wholeNumber(given.values.front(), 1, kMostFramesPerSecond);
    if (!rate) {
        return failure("--fps takes a whole number from 1 to " + std::to_string(kMostFramesPerSecond)
            + ", not " + quoted(given.values.front()));
    }
    options.framesPerSecond = *rate;
    return {};
}

// The parsed coordinates are stored as they are. Whether the line meets the grid is not checked
// here.
Result<void> takeProfile(const GivenValues& given, BatchOptions& options)
{
    Result<std::array<double, 4>> numbers = commaNumbers<4>(given.values.front(), "--profile", "X0,Y0,X1,Y1");
    if (!numbers) {
        // commaNumbers has already written the full message with the option's name, so it is
        // passed on unchanged.
        return failure(std::move(numbers.error()));
    }
    options.profile = *numbers;
    return {};
}

Result<void> takeProfileCsv(const GivenValues& given, BatchOptions& options)
{
    options.profileCsv = given.values.front();
    return {};
}

// Same parsing as --profile with two numbers; for example, "3.5,-2" gives {3.5, -2}.
Result<void> takeTrace(const GivenValues& given, BatchOptions& options)
{
    Result<std::array<double, 2>> numbers = commaNumbers<2>(given.values.front(), "--trace", "X,Y");
    if (!numbers) {
        return failure(std::move(numbers.error()));
    }
    options.trace = *numbers;
    return {};
}

Result<void> takeTraceCsv(const GivenValues& given, BatchOptions& options)
{
    options.traceCsv = given.values.front();
    return {};
}

Result<void> takeStructure(const GivenValues& given, BatchOptions& options)
{
    options.structure = given.values.front();
    return {};
}

// The text and its error message both come from parseStructureLevels; the vector of levels is
// moved into the options.
Result<void> takeStructureLevels(const GivenValues& given, BatchOptions& options)
{
    Result<std::vector<double>> levels = parseStructureLevels(given.values.front());
    if (!levels) {
        return failure("--structure-levels: " + levels.error());
    }
    options.structureLevels = std::move(*levels);
    return {};
}

Result<void> takeScanScale(const GivenValues& given, BatchOptions& options)
{
    options.scanScale = given.values.front();
    return {};
}

// --scale may repeat (Each in its row), so each file is appended in command-line order.
Result<void> takeScale(const GivenValues& given, BatchOptions& options)
{
    options.scaleFiles.push_back(given.values.front());
    return {};
}

// A K/N text is checked now by frameShardOf, so a malformed one is a usage error. The text, not
// the parsed shard, is what gets stored. "slurm" skips this check, because its K and N come from
// the job array's environment at run time.
Result<void> takeShard(const GivenValues& given, BatchOptions& options)
{
    const std::string& value = given.values.front();
    // The job array's task is read when the run starts.
    if (value != "slurm") {
        if (const Result<FrameShard> shard = frameShardOf(value, {}); !shard) {
            return failure(shard.error());
        }
    }
    // Both forms are stored as the raw text, to be read again when the run starts.
    options.shard = value;
    return {};
}

// --join OUT PART...: every argument after it is a file.
Result<void> takeJoin(const GivenValues& given, BatchOptions& options)
{
    // given.first is true only when --join was the very first argument. So "--draw-only --join
    // ..." is refused, even though --join would still take every argument after it.
    if (!given.first) {
        return failure("--join comes first, followed by the joined file and its parts: "
                       "--join OUT.mp4 PART.mp4...");
    }
    // values holds every argument after --join, or after its '=', so at least two means the target
    // and one part.
    if (given.values.size() < 2) {
        return failure("--join needs the joined file and at least one part: --join OUT.mp4 PART.mp4...");
    }
    // The first value is the joined output; all the others are parts, kept in the order given.
    options.joinTarget = given.values.front();
    options.joinParts.assign(given.values.begin() + 1, given.values.end());
    return {};
}

using enum OptionTakes;
using enum OptionRepeats;

// The order of the rows is the order of the help text and of lookup. The second "--shard" row has
// no take function: batchOptionNamed skips it, so "--shard" always finds the first row, and
// "slurm" only adds a help line. Each help text breaks its lines with '\n'; batchOptionHelp
// indents them.
const OptionRow kRows[] = {
    {.name = "--draw-only",
        .help = "run as the menu item Overview (&O) does: draw, write no file",
        .take = takeDrawOnly},
    {.name = "--image",
        .argument = "FILE",
        .takes = OneValue,
        .repeats = Each,
        .help = "write the figure window that was drawn as it looks on\n"
                "screen, its labels included, in the format FILE's\n"
                "extension names: .pdf a PDF document, .svg an SVG\n"
                "drawing (both keep the lines as vectors and the labels\n"
                "as text), .png a PNG image, and where Qt's image\n"
                "writers on this machine have them .jpg or .jpeg a JPEG\n"
                "image, .bmp a BMP image, .tif or .tiff a TIFF image,\n"
                ".webp a WebP image; a FILE without an extension is a\n"
                "PNG image, and any other extension is refused before\n"
                "the run; may be given several times",
        .take = takeImage},
    {.name = "--image-scale",
        .argument = "N",
        .takes = OneValue,
        .help = "images of pixels (all but PDF and SVG) N times the\n"
                "window's size, with smooth lines (N from 1 to 8;\n"
                "default 1, the window's own pixels)",
        .take = takeImageScale},
    {.name = "--set",
        .argument = "NAME=TEXT",
        .takes = OneValue,
        .repeats = Each,
        .help = "NAME is a control of the main window (txtAzimuthal,\n"
                "txtDataX, chkHiddenLine, Check10, Option2, ...; all are\n"
                "listed below); TEXT is the text of a text field, or 0/1\n"
                "for a check box or an option button (1 selects the\n"
                "option, 0 deselects it)",
        .take = takeSetting},
    {.name = "--frames",
        .argument = "RANGE",
        .takes = OneValue,
        .help = "run the Overview once for each frame of the input: the\n"
                "frames run along the array axis the slice fixes by\n"
                "index (run.h5:ez[:,:,5], the last such axis), or over\n"
                "the files of a series whose file name holds * or ?\n"
                "(out/ez-*.h5:ez[:,:,5]), in natural order; RANGE is\n"
                "A:B or A:B:S (B excluded, negative indices from the\n"
                "end) or all; a range beyond the axis, and a series\n"
                "with a file of another size than the first, are\n"
                "refused before any frame is drawn",
        .take = takeFrames},
    {.name = "--phases",
        .argument = "N",
        .takes = OneValue,
        .help = "run the Overview once for each of N phases over one\n"
                "period of complex data (phase k is 360*k/N degrees);\n"
                "the quantity becomes the field at that phase, so the\n"
                "View option must be a complex one, not Real value",
        .take = takePhases},
    {.name = "--frame-scale",
        .argument = "S",
        .takes = OneValue,
        .help = "with frames: series (the default) normalizes and takes\n"
                "decibels against the largest value of all frames (for\n"
                "phases the largest |E|), so every frame has the same\n"
                "scale; own takes each frame's own largest value",
        .take = takeFrameScale},
    {.name = "--animation",
        .argument = "FILE",
        .takes = OneValue,
        .help = "with frames: write the Explorer's picture of every\n"
                "frame (the wireframe and the contour map side by side,\n"
                "in the view of the parameter file: azimuth, elevation,\n"
                "height factor, hidden lines) as a video or an animated\n"
                "GIF, by FILE's extension: .mp4 (H.264), .webm (VP9) or\n"
                ".gif; every frame in one square and, unless\n"
                "--frame-scale own, on one scale, its input text and\n"
                "frame in the caption; any other extension is refused\n"
                "before the run",
        .take = takeAnimation},
    {.name = "--explorer-image",
        .argument = "FILE",
        .takes = OneValue,
        .help = "write the Explorer's picture of the run as Explorer >\n"
                "Save Image does: the wireframe and the map with their\n"
                "axes in the units of Scale X/Y (/point), Real Value\n"
                "X/Y(0) and the legends, the caption, and the colour\n"
                "bar when colour is shown; the format by FILE's\n"
                "extension as for --image; --image-scale applies; with\n"
                "--frames or --phases FILE is a pattern (see below) and\n"
                "each frame's picture is drawn as the animation draws\n"
                "it; without Write and --image no Overview is run",
        .take = takeExplorerImage},
    {.name = "--size",
        .argument = "WxH",
        .takes = OneValue,
        .help = "the animation's and the Explorer picture's size in\n"
                "pixels (default 1280x640)",
        .take = takeSize},
    {.name = "--region",
        .argument = "I0:I1,J0:J1",
        .takes = OneValue,
        .help = "the Explorer's pictures and the animation show only\n"
                "the sampled points i I0 to I1 and j J0 to J1 (both\n"
                "included, numbered from 1 as the Explorer's probe\n"
                "reads them), as a region boxed on its map",
        .take = takeRegion},
    {.name = "--structure",
        .argument = "INPUT",
        .takes = OneValue,
        .help = "outline a structure over the Explorer's picture: INPUT\n"
                "is read as the input file is (an HDF5 dataset with its\n"
                "slice and crop, a NumPy array, a text data file), on\n"
                "the same points, and its boundaries between values are\n"
                "drawn in orange on the map and the wireframe's ground",
        .take = takeStructure},
    {.name = "--structure-levels",
        .argument = "L1,L2,...",
        .takes = OneValue,
        .help = "outline the structure at these values instead: needed\n"
                "when it holds more than 64 distinct values",
        .take = takeStructureLevels},
    {.name = "--map",
        .argument = "M",
        .takes = OneValue,
        .help = "what the Explorer's map shows: lines (the default),\n"
                "colour, or both (colour under the lines)",
        .take = takeMap},
    {.name = "--colormap",
        .argument = "NAME",
        .takes = OneValue,
        .help = "viridis, coolwarm or grey (default: viridis for\n"
                "amplitude, intensity and decibels, coolwarm for signed\n"
                "values)",
        .take = takeColourMap},
    {.name = "--colour-wireframe",
        .help = "the wireframe's lines in the colour of their values",
        .take = takeColourWireframe,
        .alias = "--color-wireframe"},
    {.name = "--square-cells",
        .help = "draw the grid's cells square, as the Overview's figures\n"
                "do; by default the Explorer's pictures and the\n"
                "animation draw them in the proportions of Scale Y to\n"
                "Scale X (/point)",
        .take = takeSquareCells},
    {.name = "--limits",
        .argument = "L",
        .takes = OneValue,
        .help = "the limits of the Explorer pictures' colours and\n"
                "heights, in the values shown (normalized, in dB when\n"
                "transformed): LOW:HIGH, symmetric (±the largest\n"
                "|value|), P% (at the P-th percentile of |value|, e.g.\n"
                "99.5%, which a single spike cannot move) or none;\n"
                "values beyond are drawn at the limit and the colour\n"
                "bar ends in an arrow there; with frames the same for\n"
                "every frame (a percentile over all of them), and with\n"
                "--scan-scale kept in the scale file for every shard",
        .take = takeLimits},
    {.name = "--fps",
        .argument = "N",
        .takes = OneValue,
        .help = "the animation's frames per second (default 12)",
        .take = takeFramesPerSecond},
    {.name = "--profile",
        .argument = "X0,Y0,X1,Y1",
        .takes = OneValue,
        .help = "a profile: the values along the line from (X0, Y0) to\n"
                "(X1, Y1), in the axes' units of the parameter file\n"
                "(x = Real Value X(0) + (i - 1) * Scale X (/point), y\n"
                "likewise), sampled about one grid step apart,\n"
                "bilinear between grid points; the part of the line\n"
                "off the grid is left out, and a line that misses the\n"
                "grid fails the run",
        .take = takeProfile},
    {.name = "--profile-csv",
        .argument = "FILE",
        .takes = OneValue,
        .help = "write the profile as CSV: a line \"distance,x,y,value\"\n"
                "then one line a sample (distance from (X0, Y0), in the\n"
                "axes' units); with --frames or --phases FILE is a\n"
                "pattern with %d, and each frame writes its own file",
        .take = takeProfileCsv},
    {.name = "--trace",
        .argument = "X,Y",
        .takes = OneValue,
        .help = "with frames: the value at the sampled point nearest\n"
                "(X, Y), in the axes' units, in every frame, as the\n"
                "Explorer's Trace Pinned Point reads it",
        .take = takeTrace},
    {.name = "--trace-csv",
        .argument = "FILE",
        .takes = OneValue,
        .help = "write the trace as CSV: a line \"frame,label,value\"\n"
                "then one line a frame (its number, its label, the\n"
                "value shown)",
        .take = takeTraceCsv},
    {.name = "--scan-scale",
        .argument = "FILE",
        .takes = OneValue,
        .help = "with frames: only read every frame once, one at a time,\n"
                "and write the series' scale to FILE (JSON: the largest\n"
                "and smallest value, the frame and data point (i, j) of\n"
                "the largest, and the input and settings it was found\n"
                "for); nothing else is drawn or written; with --shard\n"
                "only the shard's frames are read, for a scan split\n"
                "among tasks as the rendering is",
        .take = takeScanScale},
    {.name = "--scale",
        .argument = "FILE",
        .takes = OneValue,
        .repeats = Each,
        .help = "with frames: take the series' scale (for Normalization,\n"
                "the decibels, and the Explorer pictures' one square)\n"
                "from FILE, written by --scan-scale, instead of reading\n"
                "every frame for it; give --scale once for each part\n"
                "of a split scan (each frame scanned once); a FILE made\n"
                "for another input, other frames, View option, Data X/Y\n"
                "or Step X/Y, or a data file that has changed since, is\n"
                "refused",
        .take = takeScale},
    {.name = "--shard",
        .argument = "K/N",
        .takes = OneValue,
        .help = "with frames: run only the K-th of N blocks of\n"
                "consecutive frames (sizes differ by at most one), for\n"
                "N tasks of a job array or of GNU parallel: numbered\n"
                "files keep each frame's own number, so the N tasks'\n"
                "files are those of one whole run; --animation then\n"
                "writes a segment of the whole animation, for --join;\n"
                "a shard needs --scale when Normalization or the\n"
                "decibel transformation is on, or with the Explorer's\n"
                "pictures, so that every task takes the whole series'\n"
                "scale (frames of --phases find it themselves)",
        .take = takeShard},
    {.name = "--shard",
        .argument = "slurm",
        .takes = OneValue,
        .help = "K and N of the task of a Slurm job array\n"
                "(SLURM_ARRAY_TASK_ID, _MIN, _STEP and _COUNT)"},
    {.name = "--join",
        .argument = "OUT PART...",
        .takes = EveryArgumentAfter,
        .help = "join the segments PART, written by --shard tasks with\n"
                "--animation, into one animation OUT without encoding\n"
                "again; the parts are given in the order of their\n"
                "frames (name them with zero-padded numbers,\n"
                "part-0001.mp4 ...), and parts of another run, another\n"
                "size, rate or format, out of order, with frames\n"
                "missing between or after them, or cut short, are\n"
                "refused, each naming the part",
        .take = takeJoin},
    {.name = "--help", .help = "show this text", .take = takeHelp, .alias = "-h"},
};

} // namespace

// The span covers the static array, so the rows stay valid for the whole program.
std::span<const OptionRow> batchOptionTable()
{
    return kRows;
}

// A linear search in table order that matches either the name or a non-empty alias. Rows without a
// take function never match, so only rows that can set something are found. For example, "-h"
// gives the --help row, and an unknown name gives nullptr.
const OptionRow* batchOptionNamed(std::string_view name)
{
    for (const OptionRow& row : kRows) {
        // The alias is compared only when it is non-empty, so an empty name is never matched
        // through a row's empty alias.
        if (row.take && (row.name == name || (!row.alias.empty() && row.alias == name))) {
            return &row;
        }
    }
    return nullptr;
}

// Builds one entry per row, help rows included. The name and argument are indented by two spaces,
// and the help starts at column kHelpColumn.
std::string batchOptionHelp()
{
    std::string text;
    for (const OptionRow& row : kRows) {
        std::string line = "  " + std::string(row.name);
        if (!row.argument.empty()) {
            line += " " + std::string(row.argument);
        }
        // "  --image FILE" is 14 characters, so it is padded to column 21 and its help starts on
        // the same line. "  --structure-levels L1,L2,..." is too long, so its help moves to the
        // next line, indented to column 21.
        if (line.size() < kHelpColumn) {
            line.append(kHelpColumn - line.size(), ' ');
        } else {
            line += "\n" + std::string(kHelpColumn, ' ');
        }
        // Copies the help one character at a time, and after each line break indents the next line
        // to the help column.
        for (const char c : row.help) {
            line += c;
            if (c == '\n') {
                line.append(kHelpColumn, ' ');
            }
        }
        text += line + "\n";
    }
    return text;
}

} // namespace kvx::batch
