// Frames along an array axis or over a series of files.
#include "data/Frames.h"

#include "data/ArraySource.h"
#include "data/DerivedInput.h"
#include "data/InputText.h"
#include "text/NaturalOrder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace kvx {
namespace {

bool exists(const std::string& path)
{
    struct stat status { };
    return !path.empty() && ::stat(path.c_str(), &status) == 0;
}

// A file that cannot be opened reads as no HDF5 or NumPy file: the system's
// reason says more than that.
Result<void> openable(const std::string& path)
{
    // Opens the file only to learn whether it can be opened and closes it at once; errno is read
    // straight after the failed fopen so the message carries the system's reason.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return failure("Cannot open data file " + path + ": " + std::strerror(errno));
    }
    std::fclose(file);
    return {};
}

// The text after the last '/', or the whole path when there is none, so "out/ez-*.h5" gives
// "ez-*.h5" and "ez-*.h5" stays as it is; only '/' counts as a separator.
std::string_view fileNameOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool hasWildcard(std::string_view name)
{
    return name.find_first_of("*?") != std::string_view::npos;
}

// * matches any run of characters, ? any one; a hidden file's leading point
// only a point, as the shell does.
bool matchesWildcard(std::string_view pattern, std::string_view name)
{
    // A name such as ".a" never matches "*" or "?a", but ".*" goes on to the loop below.
    if (!name.empty() && name.front() == '.' && (pattern.empty() || pattern.front() != '.')) {
        return false;
    }
    // Greedy matching that backtracks to the latest star: `star` is where it sits in the pattern,
    // `resume` the name position it has swallowed up to. For "a*c" against "abc": 'a' matches, '*'
    // records star 1 and resume 1, 'c' fails on 'b', the star takes 'b' (n = 2), then 'c' matches
    // and the pattern is used up.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left at the pattern's end match the empty rest of the name, so "ez*" matches "ez".
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

// "1 file", but "0 files" and "3 files".
std::string plural(std::uint64_t count, const std::string& word)
{
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// Whether the input text names a derived field, and if so its inputs.
Result<std::optional<DerivedInput>> derivedOf(const std::string& inputText)
{
    // A text that fails to parse is refused here, before any file is touched. A text that parses
    // but is not derived gives an empty optional, so callers go on with one plain input.
    Result<DerivedInput> input = parseDerivedInput(inputText);
    if (!input) {
        return failure(std::move(input.error()));
    }
    return input->derived() ? std::optional<DerivedInput>(std::move(*input)) : std::nullopt;
}

} // namespace

Frame FrameSeries::frame(std::uint64_t k) const
{
    if (!m_parts.empty()) {
        // Every frame was written once when the series was made.
        Result<Frame> frame = combinedFrame(k);
        return frame ? std::move(*frame) : m_parts.front().frame(k);
    }
    // Maps the k-th picked frame to its place on the axis or in the series: start 2 and step 3
    // give 14 for k = 4.
    const std::uint64_t number = m_range.at(k);
    if (m_source == FrameSource::FileSeries) {
        // `m_files` holds every matched file, not only the picked ones, so the number indexes it
        // directly. The label drops the folder.
        const std::string& file = m_files[static_cast<std::size_t>(number)];
        return {file + m_after, number, std::string(fileNameOf(file))};
    }
    // A copy of the stored slice with the frame axis set to this index; `m_before` is the text
    // before the slice, so only the slice part changes from frame to frame.
    SliceSpec slice = m_slice;
    slice[m_axis] = static_cast<std::int64_t>(number);
    const std::string text = sliceText(slice);
    return {m_before + text, number, m_labelName + text};
}

Result<FrameSeries> FrameSeries::combined(const std::string& inputText, const PartFrames& partFrames)
{
    Result<DerivedInput> input = parseDerivedInput(inputText);
    if (!input) {
        return failure(std::move(input.error()));
    }
    // Components first, then those subtracted; `m_components` later splits the parts back at this
    // boundary in combinedFrame.
    std::vector<std::string> texts = input->components;
    texts.insert(texts.end(), input->subtracted.begin(), input->subtracted.end());
    FrameSeries series;
    for (const std::string& text : texts) {
        Result<FrameSeries> part = partFrames(text);
        if (!part) {
            return failure(std::move(part.error()));
        }
        // Every part must give as many frames as the first. The first that differs is refused, and
        // the message names it beside the first input's text.
        if (!series.m_parts.empty() && part->size() != series.m_parts.front().size()) {
            return failure(text + " gives " + plural(part->size(), "frame") + ", but " + texts.front()
                + " gives " + std::to_string(series.m_parts.front().size()) + "; the inputs of " + inputText
                + " take their frames together");
        }
        series.m_parts.push_back(std::move(*part));
    }
    // The combined series copies the first part's source, range, length and axis so that size(),
    // range() and the other accessors answer for it.
    const FrameSeries& first = series.m_parts.front();
    series.m_source = first.m_source;
    series.m_range = first.m_range;
    series.m_length = first.m_length;
    series.m_axis = first.m_axis;
    series.m_components = input->components.size();
    // Each frame's derived text is built once here, so a frame that cannot be written makes the
    // whole series fail now rather than later in frame().
    for (std::uint64_t k = 0; k < series.size(); ++k) {
        if (Result<Frame> frame = series.combinedFrame(k); !frame) {
            return failure(std::move(frame.error()));
        }
    }
    return series;
}

// Takes frame k of every part. Its input text goes to components or subtracted by position, and
// its label to the matching group, so the label reads "{a,b} - {c}" when there are subtracted
// parts; the number comes from the first part.
Result<Frame> FrameSeries::combinedFrame(std::uint64_t k) const
{
    DerivedInput input;
    std::vector<std::string> labels[2];
    for (std::size_t p = 0; p < m_parts.size(); ++p) {
        Frame frame = m_parts[p].frame(k);
        (p < m_components ? input.components : input.subtracted).push_back(std::move(frame.inputText));
        labels[p < m_components ? 0 : 1].push_back(std::move(frame.label));
    }
    Result<std::string> text = derivedInputText(input);
    if (!text) {
        return failure(std::move(text.error()));
    }
    std::string label = braceLabel(labels[0]);
    if (!labels[1].empty()) {
        label += " - " + braceLabel(labels[1]);
    }
    return Frame{std::move(*text), m_parts.front().frame(k).number, std::move(label)};
}

Result<FrameSeries> arrayFrames(
    const std::string& inputText, std::string_view rangeText, std::optional<std::size_t> axis)
{
    Result<std::optional<DerivedInput>> derived = derivedOf(inputText);
    if (!derived) {
        return failure(std::move(derived.error()));
    }
    if (*derived) {
        // Each input of a derived field is resolved by this same function, with the same range
        // text and axis.
        return FrameSeries::combined(
            inputText, [&](const std::string& text) { return arrayFrames(text, rangeText, axis); });
    }
    const InputText input = splitInputText(inputText);
    const DataKind kind = dataKindOf(input.path);
    if (kind == DataKind::Text) {
        // An unreadable text data file is reported with the system's reason before the "no axis"
        // refusal below, which would hide it.
        if (Result<void> opened = openable(input.path); !opened) {
            return failure(std::move(opened.error()));
        }
    }
    if (kind == DataKind::Text || input.slice.empty()) {
        return failure(inputText
            + " has no axis of frames: they run along an axis of an HDF5 or NumPy array that the slice fixes "
              "by index, as run.h5:ez[:,:,0]");
    }
    Result<OpenedArray> opened = openArraySource(input, kind);
    if (!opened) {
        return failure(std::move(opened.error()));
    }
    const std::string& name = opened->name;
    const std::vector<std::uint64_t>& shape = opened->source->info().shape;
    Result<SliceSpec> slice = parseSlice(input.slice);
    if (!slice) {
        return failure(name + input.slice + ": " + slice.error());
    }
    if (Result<ArrayPlane> plane = resolvePlane(*slice, shape, name, input.slice); !plane) {
        return failure(std::move(plane.error()));
    }
    // The default frame axis is the last one the slice fixes by index: "ez[:,:,0]" gives axis 2.
    std::optional<std::size_t> last;
    for (std::size_t k = 0; k < slice->size(); ++k) {
        if ((*slice)[k].fixes()) {
            last = k;
        }
    }
    if (!last) {
        return failure(name + input.slice + " fixes no axis by index; frames run along one");
    }
    // An axis that is given must be one the slice fixes by index; an axis the slice keeps whole,
    // or one beyond it, is refused.
    if (axis && (*axis >= slice->size() || !(*slice)[*axis].fixes())) {
        return failure("Frames run along an axis the slice fixes by index; axis " + std::to_string(*axis)
            + " of " + name + input.slice + " is not one");
    }
    FrameSeries series;
    series.m_source = FrameSource::ArrayAxis;
    series.m_axis = axis.value_or(*last);
    // The range is checked against this length, so a range beyond the array is refused here and
    // never cut short.
    series.m_length = shape[series.m_axis];
    Result<FrameRange> range = parseFrameRange(rangeText, series.m_length,
        name + " has " + std::to_string(series.m_length) + " along axis " + std::to_string(series.m_axis));
    if (!range) {
        return failure(std::move(range.error()));
    }
    series.m_range = *range;
    // The input text with the slice cut off its end; frame() appends each frame's own slice to it.
    series.m_before = inputText.substr(0, inputText.size() - input.slice.size());
    // NumPy labels use the file name. Otherwise the path and one following character are dropped
    // from the array's name; std::min keeps substr inside a name shorter than that.
    series.m_labelName = kind == DataKind::NumPy ? std::string(fileNameOf(input.path))
                                                 : name.substr(std::min(name.size(), input.path.size() + 1));
    series.m_slice = std::move(*slice);
    return series;
}

bool namesFileSeries(const std::string& text)
{
    // Only the first component of a derived text is looked at. The text must not name an existing
    // file, whole or as a path, so a real file whose name holds * or ? is read as itself.
    const std::string inputText = firstComponentText(text);
    const InputText input = splitInputText(inputText);
    return hasWildcard(fileNameOf(input.path)) && !exists(inputText) && !exists(input.path);
}

Result<FrameSeries> fileSeriesFrames(const std::string& inputText, std::string_view rangeText)
{
    Result<std::optional<DerivedInput>> derived = derivedOf(inputText);
    if (!derived) {
        return failure(std::move(derived.error()));
    }
    if (*derived) {
        return FrameSeries::combined(
            inputText, [&](const std::string& text) { return fileSeriesFrames(text, rangeText); });
    }
    const InputText input = splitInputText(inputText);
    const std::string_view pattern = fileNameOf(input.path);
    if (!hasWildcard(pattern)) {
        return failure(input.path + " names no series of files: its name holds no * or ?");
    }
    // The folder part with its trailing slash, kept so the matched files carry the same folder; an
    // empty prefix searches the current directory.
    const std::string prefix = input.path.substr(0, input.path.size() - pattern.size());
    const std::filesystem::path folder(prefix.empty() ? std::string(".") : prefix);
    std::vector<std::string> names;
    std::error_code error;
    // A directory that cannot be read ends the loop without an error of its own, so it leads to
    // the "No file matches" refusal. An entry whose type cannot be read is skipped.
    for (std::filesystem::directory_iterator entries(folder, error), end; !error && entries != end;
         entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        std::error_code ignored;
        if (matchesWildcard(pattern, name) && entries->is_regular_file(ignored)) {
            names.push_back(name);
        }
    }
    if (names.empty()) {
        return failure("No file matches " + input.path);
    }
    // Natural order puts "ez-2.h5" before "ez-10.h5", which plain string order would not.
    std::sort(names.begin(), names.end(),
        [](const std::string& a, const std::string& b) { return naturalLess(a, b); });
    FrameSeries series;
    series.m_source = FrameSource::FileSeries;
    series.m_length = names.size();
    Result<FrameRange> range = parseFrameRange(
        rangeText, series.m_length, "the series " + input.path + " has " + plural(names.size(), "file"));
    if (!range) {
        return failure(std::move(range.error()));
    }
    series.m_range = *range;
    for (const std::string& name : names) {
        series.m_files.push_back(prefix + name);
    }
    // What follows the path, such as ":ez[:,:,5]", is appended to every file.
    series.m_after = inputText.substr(input.path.size());
    return series;
}

Result<FrameSeries> inputFrames(const std::string& inputText, std::string_view rangeText)
{
    Result<std::optional<DerivedInput>> derived = derivedOf(inputText);
    if (!derived) {
        return failure(std::move(derived.error()));
    }
    if (*derived) {
        return FrameSeries::combined(
            inputText, [&](const std::string& text) { return inputFrames(text, rangeText); });
    }
    // Each input of a derived field decides for itself whether it is a series or an array axis.
    return namesFileSeries(inputText) ? fileSeriesFrames(inputText, rangeText)
                                      : arrayFrames(inputText, rangeText);
}

FieldSource frameSource(const FieldSource& oneFrame, const Frame& frame)
{
    // Every setting of the one-frame load is kept and only the input text is swapped, so each
    // frame loads as that input alone would.
    FieldSource source = oneFrame;
    source.path = frame.inputText;
    return source;
}

Result<void> checkSeriesSizes(const FrameSeries& series)
{
    if (!series.m_parts.empty()) {
        // Each series of files alone, then the first frame of each input
        // against the first's.
        std::optional<NamedPlane> firstPlane;
        for (std::size_t p = 0; p < series.m_parts.size(); ++p) {
            const FrameSeries& part = series.m_parts[p];
            if (part.source() == FrameSource::FileSeries) {
                if (Result<void> sizes = checkSeriesSizes(part); !sizes) {
                    return sizes;
                }
            }
            Result<std::optional<NamedPlane>> plane = arrayPlaneOf(part.frame(0).inputText);
            if (!plane) {
                return failure(std::move(plane.error()));
            }
            // The first part that gives a plane becomes the reference; parts that are text data
            // files give none and are skipped, and take no part in the size check.
            if (!*plane || !firstPlane) {
                firstPlane = firstPlane ? firstPlane : *plane;
                continue;
            }
            const ArrayPlane& one = firstPlane->plane;
            const ArrayPlane& other = (*plane)->plane;
            if (one.countI != other.countI || one.countJ != other.countJ) {
                return failure((*plane)->name + " is " + std::to_string(other.countI) + " × "
                    + std::to_string(other.countJ) + ", but " + firstPlane->name + " is "
                    + std::to_string(one.countI) + " × " + std::to_string(one.countJ)
                    + (p < series.m_components ? "; components take one shape"
                                               : "; a difference takes inputs of one shape"));
            }
        }
        return {};
    }
    std::optional<NamedPlane> first;
    std::string firstText; // the first frame's input text, when it is a text data file
    // Reads the header of every picked frame, not only the first and last, so the first frame of
    // another size or kind is named.
    for (std::uint64_t k = 0; k < series.size(); ++k) {
        const std::string inputText = series.frame(k).inputText;
        Result<std::optional<NamedPlane>> plane = arrayPlaneOf(inputText);
        if (!plane) {
            return failure(std::move(plane.error()));
        }
        // A text data file among arrays, or an array among text data files.
        if (k > 0 && (first.has_value() != plane->has_value())) {
            const std::string path = splitInputText(inputText).path;
            return failure(first
                    ? path + " is not an HDF5 or NumPy file, as the series' first, " + first->name + ", is"
                    : path + " is an HDF5 or NumPy file, but the series' first, " + firstText
                        + ", is a text data file");
        }
        // Only the first frame's path is kept, for the message when a later frame turns out to be
        // an array.
        if (k == 0 && !*plane) {
            firstText = splitInputText(inputText).path;
        }
        if (!*plane) {
            continue;
        }
        if (!first) {
            first = std::move(*plane);
            continue;
        }
        const ArrayPlane& one = first->plane;
        const ArrayPlane& other = (*plane)->plane;
        if (one.countI != other.countI || one.countJ != other.countJ) {
            return failure((*plane)->name + " is " + std::to_string(other.countI) + " × "
                + std::to_string(other.countJ) + ", but the series began with " + first->name + ", "
                + std::to_string(one.countI) + " × " + std::to_string(one.countJ));
        }
    }
    return {};
}

} // namespace kvx
