// A series' scale kept in a small JSON file.
#include "frames/ScaleFile.h"

#include "data/DerivedInput.h"
#include "data/InputText.h"
#include "export/AtomicFile.h"
#include "text/MessageText.h"
#include "text/NumberText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

namespace kvx {
namespace {

using Json = nlohmann::ordered_json;

// Both are written into every file and compared exactly on load; a file with any other format
// string or version is refused before its other keys are read.
constexpr const char* kFormat = "kovane-batch series scale";
constexpr int kVersion = 1;
// A scale file is a few hundred bytes; anything much larger is not one.
constexpr std::uintmax_t kLargestFile = 1 << 20;
// A scale file's values nest two deep; the parser and the copies of its
// values recurse once a level, so a deeper text is refused before either.
constexpr int kDeepestNesting = 16;

// Whether the brackets of a JSON text, outside its strings, nest deeper
// than `deepest`.
bool nestsDeeperThan(std::string_view text, int deepest)
{
    // Counts only the brackets outside strings, and tracks escapes so that "a\"[" stays one
    // string. For example, {"a":[[1]]} reaches depth 3, while the siblings in [[1],[2]] stay at 2.
    // The scan stops at the first bracket past `deepest`.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// A whole number from `least` to `most`, checked before it is converted:
// a fraction, a sign or a value out of range gives none.
std::optional<std::uint64_t> wholeWithin(const Json& value, std::uint64_t least, std::uint64_t most)
{
    // nlohmann marks a number unsigned only when it was written as a nonnegative integer, so 3.0,
    // 1e3 and -1 are refused here before get could convert them.
    if (!value.is_number_unsigned()) {
        return std::nullopt;
    }
    const auto whole = value.get<std::uint64_t>();
    if (whole < least || whole > most) {
        return std::nullopt;
    }
    return whole;
}

// Grid points are counted from 1 in 32-bit indices.
constexpr std::uint64_t kMostGridIndex = 2147483647;

} // namespace

// Gathers the settings a scan depends on from the plan's one-frame request; with no frames, both
// labels stay empty.
ScaleIdentity scaleIdentity(const FramePlan& plan)
{
    const OverviewRequest& one = plan.oneFrame();
    ScaleIdentity identity;
    identity.input = one.inputText;
    identity.frameCount = plan.size();
    if (plan.size() > 0) {
        identity.firstFrame = plan.info(0).label;
        identity.lastFrame = plan.info(plan.size() - 1).label;
    }
    identity.quantity = quantityName(one.data.source.quantity);
    const GridOptions& options = one.data.options;
    identity.dataX = options.dataX;
    identity.dataY = options.dataY;
    identity.stepX = options.stepX;
    identity.stepY = options.stepY;
    // When file_size fails, for example on a path that names no regular file, dataBytes stays
    // none. The path is the one that firstComponentText and splitInputText take from the data
    // source.
    std::error_code error;
    const std::uintmax_t bytes
        = std::filesystem::file_size(splitInputText(firstComponentText(one.data.source.path)).path, error);
    if (!error) {
        identity.dataBytes = bytes;
    }
    return identity;
}

std::string scaleFileText(const ScaleRecord& record)
{
    const ScaleIdentity& made = record.identity;
    // ordered_json keeps keys in insertion order, so the file lists them as they are set here.
    Json json;
    json["format"] = kFormat;
    json["version"] = kVersion;
    json["input"] = made.input;
    json["first_frame"] = made.firstFrame;
    json["last_frame"] = made.lastFrame;
    json["frame_count"] = made.frameCount;
    json["quantity"] = made.quantity;
    json["data_x"] = made.dataX;
    json["data_y"] = made.dataY;
    json["step_x"] = made.stepX;
    json["step_y"] = made.stepY;
    // A missing size is written as null, which scaleRecordOf reads back as none.
    json["data_bytes"] = made.dataBytes ? Json(*made.dataBytes) : Json();
    json["scanned_frames"] = {{"first", record.scanned.first}, {"count", record.scanned.count}};
    json["maximum"] = record.scan.range.maximum;
    json["minimum"] = record.scan.range.minimum;
    // The peak's keys are written only when there is a peak (peakI counts from 1), and
    // scaleRecordOf reads them only when maximum_at is present.
    if (record.scan.peakI > 0) {
        json["maximum_frame"] = record.peakLabel;
        json["maximum_at"] = {{"i", record.scan.peakI}, {"j", record.scan.peakJ}};
    }
    // Files without it (made before limits, or without a percentile limit)
    // stay readable: the key is read only where it is.
    if (const std::optional<SeriesPercentile>& found = record.scan.range.percentile) {
        json["limit_percentile"] = {{"percent", found->percent}, {"magnitude", found->magnitude}};
    }
    return json.dump(2) + "\n";
}

Result<ScaleRecord> scaleRecordOf(const std::string& text, const std::string& path)
{
    const std::string refused = "Cannot use " + path + " as a scale file: ";
    // Checked on the raw text before parsing, so a deeply nested text is refused without being
    // built.
    if (nestsDeeperThan(text, kDeepestNesting)) {
        return failure(refused + "its values nest more than " + std::to_string(kDeepestNesting) + " deep");
    }
    // With exceptions off, any syntax error gives a discarded value instead of a throw.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return failure(refused + "it is not JSON");
    }
    // contains is tested first because operator[] on a const JSON object is defined only for keys
    // it has.
    if (!json.contains("format") || json["format"] != kFormat) {
        return failure(refused + "it was not written by --scan-scale");
    }
    if (!json.contains("version") || json["version"] != kVersion) {
        return failure(refused + "it is of another version ("
            + messageExcerpt(json.value("version", Json()).dump()) + ")");
    }
    // From here on, at() throws out_of_range on a missing key and get throws type_error on a wrong
    // type. Both are caught below and reported in the library's own words.
    try {
        ScaleRecord record;
        ScaleIdentity& made = record.identity;
        made.input = json.at("input").get<std::string>();
        made.firstFrame = json.at("first_frame").get<std::string>();
        made.lastFrame = json.at("last_frame").get<std::string>();
        // Tested before get because get would convert a fraction or a negative number instead of
        // throwing.
        if (!json.at("frame_count").is_number_unsigned()) {
            return failure(refused + "frame_count is not a whole number of frames");
        }
        made.frameCount = json.at("frame_count").get<std::uint64_t>();
        made.quantity = json.at("quantity").get<std::string>();
        made.dataX = json.at("data_x").get<double>();
        made.dataY = json.at("data_y").get<double>();
        made.stepX = json.at("step_x").get<double>();
        made.stepY = json.at("step_y").get<double>();
        if (const Json& bytes = json.at("data_bytes"); !bytes.is_null()) {
            made.dataBytes = wholeWithin(bytes, 0, std::numeric_limits<std::uint64_t>::max());
            if (!made.dataBytes) {
                return failure(refused + "data_bytes is not a whole number of bytes");
            }
        }
        const Json& scanned = json.at("scanned_frames");
        if (!scanned.at("first").is_number_unsigned() || !scanned.at("count").is_number_unsigned()) {
            return failure(refused + "scanned_frames are not whole numbers of frames");
        }
        record.scanned = {scanned.at("first").get<std::uint64_t>(), scanned.at("count").get<std::uint64_t>()};
        // Example with frame_count 10: {8, 2} fits, while {8, 3} and {11, 1} do not. The count is
        // compared with frameCount − first, which the earlier test keeps from wrapping.
        if (record.scanned.count == 0 || record.scanned.first > made.frameCount
            || record.scanned.count > made.frameCount - record.scanned.first) {
            return failure(refused + "its scanned frames lie outside the run's");
        }
        record.scan.range.maximum = json.at("maximum").get<double>();
        record.scan.range.minimum = json.at("minimum").get<double>();
        // A file that has maximum_at must also have maximum_frame, or at() throws.
        if (json.contains("maximum_at")) {
            record.peakLabel = json.at("maximum_frame").get<std::string>();
            const Json& at = json.at("maximum_at");
            const std::optional<std::uint64_t> i = wholeWithin(at.at("i"), 1, kMostGridIndex);
            const std::optional<std::uint64_t> j = wholeWithin(at.at("j"), 1, kMostGridIndex);
            if (!i || !j) {
                // Names i when i fails, and j otherwise.
                return failure(refused + "maximum_at." + (i ? "j" : "i") + " is not a whole number from 1 to "
                    + std::to_string(kMostGridIndex));
            }
            record.scan.peakI = static_cast<std::int64_t>(*i);
            record.scan.peakJ = static_cast<std::int64_t>(*j);
        }
        if (json.contains("limit_percentile")) {
            const Json& at = json.at("limit_percentile");
            const SeriesPercentile found{at.at("percent").get<double>(), at.at("magnitude").get<double>()};
            // Written as negations so that NaN fails as well: percent must lie in (0, 100], and
            // magnitude must be finite and at least 0.
            if (!(found.percent > 0.0 && found.percent <= 100.0) || !(found.magnitude >= 0.0)
                || !std::isfinite(found.magnitude)) {
                return failure(refused + "limit_percentile is not a percent from 0 to 100 and a magnitude");
            }
            record.scan.range.percentile = found;
        }
        // Negated for the same reason, so a pair that does not compare is refused too.
        if (!(record.scan.range.minimum <= record.scan.range.maximum)) {
            return failure(refused + "its minimum is above its maximum");
        }
        return record;
    } catch (const Json::exception& error) {
        // "[json.exception.out_of_range.403] key 'maximum' not found": the
        // part after the bracket says what is wrong.
        std::string reason = error.what();
        if (const std::size_t bracket = reason.find("] "); bracket != std::string::npos) {
            reason.erase(0, bracket + 2);
        }
        return failure(refused + reason);
    }
}

Result<void> saveScaleFile(const ScaleRecord& record, const std::string& path)
{
    // A failed open or commit returns the AtomicFile's own error text.
    AtomicFile file;
    if (!file.open(path)) {
        return failure(file.error());
    }
    file.write(scaleFileText(record));
    if (!file.commit()) {
        return failure(file.error());
    }
    return {};
}

Result<ScaleRecord> loadScaleFile(const std::string& path)
{
    std::error_code error;
    // The size is checked before reading so that an oversized file is never loaded; a missing path
    // fails here with the system's message.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return failure("Cannot read " + path + ": " + error.message());
    }
    if (size > kLargestFile) {
        return failure("Cannot use " + path + " as a scale file: it is " + std::to_string(size)
            + " bytes, far more than a scale file");
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reading to the end sets only eofbit, so a stream that failed without reaching the end, such
    // as one that never opened, is refused.
    if (!in && !in.eof()) {
        return failure("Cannot read " + path);
    }
    return scaleRecordOf(text, path);
}

Result<ScaleRecord> combinedScale(
    const std::vector<ScaleRecord>& parts, const std::vector<std::string>& paths)
{
    // The indices are sorted rather than the parts, so that paths[k] still names part k in
    // messages. stable_sort keeps parts with equal starts in their given order, and the later one
    // is then reported as a repeat.
    std::vector<std::size_t> order(parts.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        order[k] = k;
    }
    std::stable_sort(order.begin(), order.end(),
        [&parts](std::size_t a, std::size_t b) { return parts[a].scanned.first < parts[b].scanned.first; });
    // Names the half-open range [from, to): frames(4, 5) is "frame 4", and frames(4, 7) is "frames
    // 4-6".
    const auto frames = [](std::uint64_t from, std::uint64_t to) {
        return from + 1 == to ? "frame " + std::to_string(from)
                              : "frames " + std::to_string(from) + "-" + std::to_string(to - 1);
    };
    // Starts from the earliest part, taking its identity. The loop meets that part again, which
    // leaves the record unchanged.
    ScaleRecord combined = parts.at(order.front());
    // `next` is the first frame that no part so far covers.
    std::uint64_t next = 0;
    std::string previous;
    for (const std::size_t k : order) {
        const ScaleRecord& part = parts[k];
        const std::uint64_t total = part.identity.frameCount;
        // Example: parts {0, 4} and {5, 5} of 10 frames leave "frame 4 of 10 unscanned", after the
        // first part's path.
        if (part.scanned.first > next) {
            return failure("The scale files leave " + frames(next, part.scanned.first) + " of "
                + std::to_string(total) + " unscanned"
                + (previous.empty() ? std::string() : ", after " + previous)
                + "; give every part of the scan");
        }
        if (part.scanned.first < next) {
            return failure(paths[k] + " scanned "
                + frames(part.scanned.first, part.scanned.first + part.scanned.count) + ", which " + previous
                + " scanned too; give each part of the scan once");
        }
        // The test is strictly greater, so on a tie the earlier part's peak and label stay.
        if (part.scan.range.maximum > combined.scan.range.maximum) {
            combined.scan.range.maximum = part.scan.range.maximum;
            combined.scan.peakI = part.scan.peakI;
            combined.scan.peakJ = part.scan.peakJ;
            combined.peakLabel = part.peakLabel;
        }
        combined.scan.range.minimum = std::min(combined.scan.range.minimum, part.scan.range.minimum);
        // Parts of one percentile combine as frames do; any other leaves none.
        std::optional<SeriesPercentile>& percentile = combined.scan.range.percentile;
        // Example: 99% with magnitudes 2.0 and 3.5 gives 99% with 3.5. A part with 95%, or with no
        // percentile, drops it for the rest of the loop.
        if (percentile && part.scan.range.percentile
            && part.scan.range.percentile->percent == percentile->percent) {
            percentile->magnitude = std::max(percentile->magnitude, part.scan.range.percentile->magnitude);
        } else {
            percentile.reset();
        }
        next = part.scanned.first + part.scanned.count;
        previous = paths[k];
    }
    const std::uint64_t total = combined.identity.frameCount;
    // Frames past the last part are a gap as well.
    if (next < total) {
        return failure("The scale files leave " + frames(next, total) + " of " + std::to_string(total)
            + " unscanned, after " + previous + "; give every part of the scan");
    }
    // The combined record claims every frame of the run.
    combined.scanned = {0, total};
    return combined;
}

// The checks run in a fixed order (input, frames, quantity, Data and Step X/Y, then size), and
// only the first difference is reported. Values from the file pass through messageExcerpt; the
// run's are shown as they are.
Result<void> checkScaleIdentity(const ScaleIdentity& made, const ScaleIdentity& run, const std::string& path)
{
    const auto differs = [&](const std::string& what, const std::string& there, const std::string& here) {
        return "Cannot use " + path + ": it was made for " + what + " " + there + ", not " + here;
    };
    const auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
    if (made.input != run.input) {
        return failure(differs("Input File Name", quoted(messageExcerpt(made.input)), quoted(run.input)));
    }
    if (made.frameCount != run.frameCount || made.firstFrame != run.firstFrame
        || made.lastFrame != run.lastFrame) {
        return failure(differs("the frames",
            messageExcerpt(made.firstFrame) + " … " + messageExcerpt(made.lastFrame) + " ("
                + std::to_string(made.frameCount) + ")",
            run.firstFrame + " … " + run.lastFrame + " (" + std::to_string(run.frameCount) + ")"));
    }
    if (made.quantity != run.quantity) {
        return failure(differs("the View option", messageExcerpt(made.quantity), run.quantity));
    }
    // The doubles are compared exactly; the file writes them to round-trip, so equal settings
    // compare equal.
    const std::pair<const char*, std::pair<double, double>> numbers[] = {
        {"Data X", {made.dataX, run.dataX}},
        {"Data Y", {made.dataY, run.dataY}},
        {"Step X", {made.stepX, run.stepX}},
        {"Step Y", {made.stepY, run.stepY}},
    };
    for (const auto& [name, values] : numbers) {
        if (values.first != values.second) {
            return failure(differs(name, numberText(values.first), numberText(values.second)));
        }
    }
    // Two nones compare equal; a none on either side shows as "a series of files".
    if (made.dataBytes != run.dataBytes) {
        const auto bytes = [](const std::optional<std::uint64_t>& count) {
            return count ? std::to_string(*count) + " bytes" : std::string("a series of files");
        };
        return failure("Cannot use " + path + ": it was made for a data file of " + bytes(made.dataBytes)
            + ", but the input now has " + bytes(run.dataBytes)
            + "; scan the frames again with --scan-scale");
    }
    return {};
}

} // namespace kvx
