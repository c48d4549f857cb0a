// The checks that segments fit together, in the order a user fixes them:
// the target, each part against the first, then the frames' order.
#include "video/AnimationJoin.h"

#include "video/AnimationWriter.h"

#include "export/AtomicFile.h"
#include "video/JoinParts.h"

#include <filesystem>
#include <sys/stat.h>

namespace kvx {
namespace {

using video::JoinPart;
using video::PartHeader;

std::string framesText(const SegmentTag& tag)
{
    // An inclusive range: first 30 with count 10 gives "30-39".
    return std::to_string(tag.first) + "-" + std::to_string(tag.first + tag.count - 1);
}

std::string rateText(const PartHeader& header)
{
    // A whole rate is shown bare: 24/1 gives "24", and 30000/1001 keeps both parts.
    std::string text = std::to_string(header.rateNumerator);
    if (header.rateDenominator != 1) {
        text += "/" + std::to_string(header.rateDenominator);
    }
    return text;
}

bool samePath(const std::string& a, const std::string& b)
{
    // Errors are ignored: weakly_canonical resolves the existing part of each path and normalises
    // the rest. So "./out.mp4" and "out.mp4", or a link to the target, compare equal.
    std::error_code ignored;
    const std::filesystem::path left = std::filesystem::weakly_canonical(a, ignored);
    const std::filesystem::path right = std::filesystem::weakly_canonical(b, ignored);
    return left == right;
}

// Why a part does not fit the first one, or "".
std::string mismatch(
    const std::string& path, const PartHeader& header, const std::string& firstPath, const PartHeader& first)
{
    const std::string asFirst = " as " + firstPath;
    // The checks run from codec to size to rate to encoder setup, and only the first difference is
    // reported.
    if (header.codec != first.codec) {
        return path + " is " + header.codec + ", not " + first.codec + asFirst;
    }
    if (header.width != first.width || header.height != first.height) {
        return path + " is " + std::to_string(header.width) + "x" + std::to_string(header.height) + ", not "
            + std::to_string(first.width) + "x" + std::to_string(first.height) + asFirst;
    }
    // Rates are compared as fractions by cross-multiplying in 64 bits: 24/1 and 48/2 match, since
    // 24 x 2 = 48 x 1, and the product cannot overflow int.
    if (static_cast<std::int64_t>(header.rateNumerator) * first.rateDenominator
        != static_cast<std::int64_t>(first.rateNumerator) * header.rateDenominator) {
        return path + " plays " + rateText(header) + " frames per second, not " + rateText(first) + asFirst;
    }
    if (header.setup != first.setup) {
        return path + " was encoded with other " + header.codec + " settings than " + firstPath;
    }
    return {};
}

// Reads and checks one part against the first (`first` null for the first
// itself).
Result<JoinPart> checkPart(const std::string& path, VideoFormat format, const PartHeader& header,
    const JoinPart* first, const PartHeader* firstHeader)
{
    // Before any of its frames is decoded: no part of ours is larger.
    const auto sideFits = [](int side) { return side >= kSmallestVideoSide && side <= kLargestVideoSide; };
    // Sizes are refused from the header alone, before any frame is read.
    if (!sideFits(header.width) || !sideFits(header.height)) {
        return failure(path + " is " + std::to_string(header.width) + "x" + std::to_string(header.height)
            + "; an animation's sides are " + std::to_string(kSmallestVideoSide) + " to "
            + std::to_string(kLargestVideoSide));
    }
    // The tag in the file's comment names the run, its total and the part's frames; without one,
    // the file cannot be placed in a join.
    const std::optional<SegmentTag> tag = segmentTagOf(header.comment);
    if (!tag) {
        return failure(path + " is not a segment written with --shard");
    }
    // Only later parts are compared, and always against the first, so one odd part is named, not
    // the part after it.
    if (first != nullptr) {
        if (tag->run != first->tag.run || tag->total != first->tag.total) {
            return failure(path + " is a segment of another run (" + std::to_string(tag->total)
                + " frames, run " + tag->run + ") than " + first->path + " ("
                + std::to_string(first->tag.total) + " frames, run " + first->tag.run + ")");
        }
        if (const std::string problem = mismatch(path, header, first->path, *firstHeader); !problem.empty()) {
            return failure(problem);
        }
    }
    JoinPart part{path, *tag};
    // The frame count is checked only when the header knows it.
    if (header.frames) {
        if (Result<void> counted = video::checkFrameCount(part, *header.frames); !counted) {
            return failure(counted.error());
        }
    }
    // Packets are copied without encoding again, so each part must open on a picture that needs no
    // earlier frame.
    if (!header.startsWhole) {
        return failure(path
            + (format == VideoFormat::Gif ? " does not start with a whole picture"
                                          : " does not start on a key frame"));
    }
    return part;
}

// Each part takes up where the one before ended, the first at frame 0, the
// last at the run's end.
Result<void> checkOrder(const std::vector<JoinPart>& parts)
{
    const JoinPart& first = parts.front();
    // Example: a first part starting at frame 20 of 100 gives "frames 0-19 of 100 are missing".
    if (first.tag.first != 0) {
        return failure("frames 0-" + std::to_string(first.tag.first - 1) + " of "
            + std::to_string(first.tag.total) + " are missing before " + first.path + " (frames "
            + framesText(first.tag) + ")");
    }
    // Each part must start exactly where the one before ended: with 0-39 and then 40-79, the next
    // must start at 40 + 40 = 80. A gap or an overlap is refused.
    for (std::size_t k = 1; k < parts.size(); ++k) {
        const JoinPart& before = parts[k - 1];
        const std::uint64_t next = before.tag.first + before.tag.count;
        if (parts[k].tag.first != next) {
            return failure(parts[k].path + " holds frames " + framesText(parts[k].tag)
                + " but should start at frame " + std::to_string(next) + ", after " + before.path
                + " (frames " + framesText(before.tag) + ")");
        }
    }
    const JoinPart& last = parts.back();
    const std::uint64_t end = last.tag.first + last.tag.count;
    // Example: parts ending at frame 79 of a total of 100 leave "frames 80-99 of 100" missing.
    if (end != last.tag.total) {
        return failure("frames " + std::to_string(end) + "-" + std::to_string(last.tag.total - 1) + " of "
            + std::to_string(last.tag.total) + " are missing after " + last.path);
    }
    return {};
}

Result<std::vector<JoinPart>> checkParts(
    const std::string& target, VideoFormat format, const std::vector<std::string>& paths)
{
    std::vector<JoinPart> parts;
    PartHeader firstHeader;
    for (const std::string& path : paths) {
        const Result<VideoFormat> partFormat = videoFormatOf(path);
        // A part of another type, or one with no known extension, is refused before its header is
        // read.
        if (!partFormat || *partFormat != format) {
            return failure(path + " is not a " + std::filesystem::path(target).extension().string()
                + " file like " + target);
        }
        // A FIFO's or a device's open would wait for a writer, and its bytes
        // could not be read twice (for the checks, then the copy).
        if (struct stat info{}; ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            // If stat itself fails, this check is passed; the header reader then reports the file
            // it cannot open.
            return failure("Cannot read " + path + ": it is not a regular file");
        }
        Result<PartHeader> header
            = format == VideoFormat::Gif ? video::readGifHeader(path) : video::readVideoHeader(path);
        if (!header) {
            return failure(header.error());
        }
        // The pointers are taken for this call only, before push_back may move the vector's
        // elements.
        Result<JoinPart> part = checkPart(path, format, *header, parts.empty() ? nullptr : &parts.front(),
            parts.empty() ? nullptr : &firstHeader);
        if (!part) {
            return failure(part.error());
        }
        if (parts.empty()) {
            // Only the first part's header is kept: every later part is compared with it.
            firstHeader = *header;
        }
        parts.push_back(std::move(*part));
    }
    // The order is checked once all parts have passed, so a mismatch within a part is reported
    // before a gap.
    if (Result<void> ordered = checkOrder(parts); !ordered) {
        return failure(ordered.error());
    }
    return parts;
}

} // namespace

namespace video {

Result<void> checkFrameCount(const JoinPart& part, std::uint64_t frames)
{
    // The count must match exactly; a part with more frames than its tag names is refused too.
    if (frames == part.tag.count) {
        return {};
    }
    return failure(part.path + " holds " + std::to_string(frames) + " frames, not the "
        + std::to_string(part.tag.count) + " its tag names (frames " + framesText(part.tag)
        + "): it was cut short or altered");
}

} // namespace video

Result<JoinedAnimation> joinAnimations(const std::string& target, const std::vector<std::string>& parts)
{
    const Result<VideoFormat> format = videoFormatOf(target);
    if (!format) {
        return failure("Cannot write " + target + ": " + format.error());
    }
    if (parts.empty()) {
        return failure("Cannot write " + target + ": no parts to join");
    }
    // A part that is also the target would be replaced by the join read from it.
    for (const std::string& part : parts) {
        if (samePath(part, target)) {
            return failure("Cannot write " + target + ": it is also given as a part");
        }
    }
    // The target's directory is checked before any part is read, so a target that cannot be
    // written fails quickly.
    if (Result<void> writable = AtomicFile::checkTarget(target); !writable) {
        return failure(std::move(writable.error()));
    }
    const Result<std::vector<JoinPart>> checked = checkParts(target, *format, parts);
    if (!checked) {
        return failure(checked.error());
    }
    AtomicFile file;
    if (!file.open(target)) {
        return failure(file.error());
    }
    const Result<void> copied = *format == VideoFormat::Gif ? video::copyGifs(file, *checked)
                                                            : video::copyVideos(file, *format, *checked);
    if (!copied) {
        // A failed copy removes the temporary file; the target is not touched.
        file.abandon();
        return failure(copied.error());
    }
    if (!file.finish()) {
        return failure(file.error());
    }
    // What was written is read back before it replaces anything.
    const std::uint64_t total = checked->back().tag.total;
    // The finished temporary file is checked against the total before replace, so a bad join never
    // replaces an existing target.
    const Result<void> proved = *format == VideoFormat::Gif
        ? video::checkJoinedGif(file.writtenPath(), target, total)
        : video::checkJoinedVideo(file.writtenPath(), target, total);
    if (!proved) {
        file.abandon();
        return failure(proved.error());
    }
    if (!file.replace()) {
        return failure(file.error());
    }
    return JoinedAnimation{total};
}

} // namespace kvx
