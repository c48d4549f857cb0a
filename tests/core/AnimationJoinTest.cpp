// Segments written with their tags and joined: what a player reads of the
// joined file (every frame in order, a key frame at each part's start, the
// rate of an animation written whole), the segment line read strictly, and
// the refusals, which leave an old target as it was.
#include "video/AnimationJoin.h"
#include "support/DecodedVideo.h"
#include "support/Failure.h"
#include "support/TempFolder.h"
#include "video/AnimationWriter.h"
#include "video/JoinParts.h"
#include "video/SegmentTag.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <gif_lib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kvx {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

constexpr int kWidth = 160;
constexpr int kHeight = 96;
constexpr int kStep = 5; // pixels the bar moves a frame
constexpr std::uint32_t kWhite = 0xffffff;
constexpr std::uint32_t kBlack = 0x000000;
const std::string kRun = "1a2b3c4d5e6f7a8b";

// Frame `k` of a run: white with a black bar 4 pixels wide at x = 5 k, so
// that the picture says which frame it is.
std::vector<std::uint32_t> barPicture(int k, int width = kWidth, int height = kHeight)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), 0xff000000U | kWhite);
    for (int y = 0; y < height; ++y) {
        for (int x = kStep * k; x < kStep * k + 4 && x < width; ++x) {
            pixels[static_cast<std::size_t>(y * width + x)] = 0xff000000U | kBlack;
        }
    }
    return pixels;
}

struct Segment {
    std::uint64_t first = 0;
    std::uint64_t count = 0; // frames written
    std::uint64_t total = 12;
    std::string run = kRun;
    std::uint64_t tagged = 0; // frames the tag names; 0: as written
    int width = kWidth;
    int height = kHeight;
    int rate = 12;
    std::vector<std::uint32_t> inks{kWhite, kBlack};
    bool tag = true;
};

// Writes the segment's frames with its tag as the comment.
void writeSegment(const std::string& path, const Segment& s)
{
    VideoSettings settings{s.width, s.height, s.rate, s.inks, 1, {}};
    if (s.tag) {
        settings.comment = segmentComment({s.first, s.tagged != 0 ? s.tagged : s.count, s.total, s.run});
    }
    Result<std::unique_ptr<AnimationWriter>> writer = openAnimation(path, settings);
    ASSERT_TRUE(writer) << writer.error();
    for (std::uint64_t k = s.first; k < s.first + s.count; ++k) {
        const std::vector<std::uint32_t> picture = barPicture(static_cast<int>(k), s.width, s.height);
        ASSERT_TRUE((*writer)->write({picture.data(), s.width}));
    }
    ASSERT_TRUE((*writer)->finish());
}

// What a player reads: the frame each picture shows (by its bar), which
// pictures are key frames, the rate and the comment.
struct Played {
    std::vector<int> frames; // -1 for a picture without a bar
    std::vector<bool> keys;
    AVRational rate{0, 1};
    std::string comment;
};

// Where the bar stands in a decoded picture: its first dark pixel along the
// middle row, in steps; -1 for a picture without a bar.
int barOf(const std::vector<std::uint32_t>& pixels, int width, int height)
{
    const std::size_t row = static_cast<std::size_t>(height / 2) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
        const auto green = static_cast<int>((pixels[row + static_cast<std::size_t>(x)] >> 8) & 0xffU);
        if (green < 100) {
            return (x + kStep / 2) / kStep;
        }
    }
    return -1;
}

Played play(const std::string& path)
{
    const testing::DecodedVideo decoded = testing::decodeVideo(path);
    Played played;
    for (const std::vector<std::uint32_t>& pixels : decoded.frames) {
        played.frames.push_back(barOf(pixels, decoded.width, decoded.height));
    }
    played.keys = decoded.keys;
    played.rate = decoded.frameRate;
    played.comment = decoded.comment;
    return played;
}

// ffprobe's view of the first stream, frames counted; "" without ffprobe.
std::string probe(const std::string& path)
{
    if (std::system("command -v ffprobe > /dev/null 2>&1") != 0) {
        return {};
    }
    const std::string command = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                "stream=codec_name,width,height,r_frame_rate,avg_frame_rate,nb_read_frames,"
                                "start_time,duration -of csv=p=0 '"
        + path + "' 2>&1";
    std::string output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        output += buffer.data();
    }
    ::pclose(pipe);
    return output;
}

std::vector<int> countUp(int from, int to)
{
    std::vector<int> numbers;
    for (int k = from; k < to; ++k) {
        numbers.push_back(k);
    }
    return numbers;
}

TEST(AnimationJoinTest, TheSegmentLineReadsBackOnlyAsWritten)
{
    const SegmentTag tag{100, 50, 200, "00ff"};
    EXPECT_EQ(segmentComment(tag), "kovane-batch segment: frames 100-149 of 200, run 00ff");
    EXPECT_EQ(segmentTagOf(segmentComment(tag)), tag);
    const SegmentTag widest{0, 18446744073709551615U, 18446744073709551615U, std::string(64, 'f')};
    EXPECT_EQ(segmentTagOf(segmentComment(widest)), widest);
    for (const char* other : {
             "",
             "a comment of another program",
             "kovane-batch segment: frames 0-99 of 200, run ",
             "kovane-batch segment: frames 0-99 of 200, run 1A2B",
             "kovane-batch segment: frames 0-99 of 200, run 1a2g",
             "kovane-batch segment: frames 0-99 of 200, run 1a2b ",
             "kovane-batch segment: frames 0-99 of 100x, run 1a2b",
             "kovane-batch segment: frames 00-99 of 200, run 1a2b",
             "kovane-batch segment: frames +0-99 of 200, run 1a2b",
             "kovane-batch segment: frames 5-4 of 200, run 1a2b",
             "kovane-batch segment: frames 0-200 of 200, run 1a2b",
             "kovane-batch segment: frames 0-18446744073709551616 of 200, run 1a2b",
             "kovane-batch segment:  frames 0-99 of 200, run 1a2b",
         }) {
        EXPECT_FALSE(segmentTagOf(other)) << other;
    }
    EXPECT_FALSE(segmentTagOf("kovane-batch segment: frames 0-99 of 200, run " + std::string(65, 'a')));
}

// Three segments of 6, 3 and 3 frames joined: the joined file plays the 12
// frames in order, each part starting on a key frame, at the rate and with
// the stream ffprobe reads from the same animation written whole.
TEST(AnimationJoinTest, JoinedSegmentsPlayEveryFrameInOrderAsAnAnimationWrittenWhole)
{
    for (const char* extension : {".mp4", ".webm", ".gif"}) {
        SCOPED_TRACE(extension);
        const bool gif = std::string(extension) == ".gif";
        TempFolder folder;
        std::vector<std::string> parts;
        for (const auto& [first, count] : {std::pair{0, 6}, std::pair{6, 3}, std::pair{9, 3}}) {
            parts.push_back(folder.file("part-" + std::to_string(first) + extension));
            Segment segment{static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(count)};
            if (gif && first == 6) {
                // Another palette, which its frames must keep.
                segment.inks = {kWhite, 0xdc0000, 0x00a000, kBlack};
            }
            writeSegment(parts.back(), segment);
        }
        const Played segment = play(parts[1]);
        EXPECT_EQ(segment.comment, "kovane-batch segment: frames 6-8 of 12, run " + kRun);
        EXPECT_EQ(segment.frames, countUp(6, 9));

        const std::string joined = folder.file(std::string("joined") + extension);
        const Result<JoinedAnimation> join = joinAnimations(joined, parts);
        ASSERT_TRUE(join) << join.error();
        EXPECT_EQ(join->frames, 12U);
        const Played played = play(joined);
        EXPECT_EQ(played.frames, countUp(0, 12));
        EXPECT_EQ(played.comment, "");
        ASSERT_EQ(played.keys.size(), 12U);
        for (const std::size_t start : {0U, 6U, 9U}) {
            EXPECT_TRUE(gif || played.keys[start]) << "frame " << start;
        }
        if (gif) {
            continue;
        }
        EXPECT_EQ(av_cmp_q(played.rate, AVRational{12, 1}), 0) << played.rate.num << "/" << played.rate.den;
        const std::string whole = folder.file(std::string("whole") + extension);
        writeSegment(whole, {0, 12, 12, kRun, 0, kWidth, kHeight, 12, {kWhite, kBlack}, false});
        const std::string probed = probe(joined);
        EXPECT_EQ(probed, probe(whole));
        if (!probed.empty()) {
            EXPECT_TRUE(probed.ends_with(",12\n")) << probed; // nb_read_frames
        }
    }
}

// The joined GIF keeps one loop, drops the parts' tags, and gives the frames
// of a part in another palette that palette as their own.
TEST(AnimationJoinTest, AJoinedGifKeepsOneLoopAndEachPartsPalette)
{
    TempFolder folder;
    std::vector<std::string> parts{folder.file("a.gif"), folder.file("b.gif")};
    writeSegment(parts[0], {0, 2, 4});
    writeSegment(parts[1], {2, 2, 4, kRun, 0, kWidth, kHeight, 12, {kWhite, 0xdc0000, kBlack}});
    const std::string joined = folder.file("joined.gif");
    ASSERT_TRUE(joinAnimations(joined, parts));
    int error = 0;
    GifFileType* gif = DGifOpenFileName(joined.c_str(), &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    ASSERT_EQ(gif->ImageCount, 4);
    int loops = 0;
    int comments = 0;
    for (int k = 0; k < gif->ImageCount; ++k) {
        const SavedImage& image = gif->SavedImages[k];
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            loops += block.Function == APPLICATION_EXT_FUNC_CODE ? 1 : 0;
            comments += block.Function == COMMENT_EXT_FUNC_CODE ? 1 : 0;
        }
        EXPECT_EQ(image.ImageDesc.ColorMap != nullptr, k >= 2) << "frame " << k;
    }
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(comments, 0);
    DGifCloseFile(gif, &error);
}

// The process's peak resident memory since `resetPeakMemory`, in bytes;
// none where the system does not keep it.
bool resetPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

std::optional<std::int64_t> memoryLine(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::stoll(line.substr(std::string(key).size())) * 1024;
        }
    }
    return std::nullopt;
}

// An extension of 64 MB in a part (a GIF may hold any application data)
// is passed over as it streams, not gathered first.
TEST(AnimationJoinTest, AHugeExtensionOfAPartCostsNoMemory)
{
    TempFolder folder;
    std::vector<std::string> parts{folder.file("a.gif"), folder.file("b.gif")};
    writeSegment(parts[0], {0, 2, 4});
    writeSegment(parts[1], {2, 2, 4});
    std::string bytes = TempFolder::read(parts[1]);
    ASSERT_EQ(bytes.back(), '\x3b');
    std::string extension = "\x21\xff\x0bKOVANETEST1";
    const std::string block = "\xff" + std::string(255, 'x');
    for (int k = 0; k < 64 * 1024 * 1024 / 256; ++k) {
        extension += block;
    }
    extension += '\0';
    bytes.insert(bytes.size() - 1, extension);
    extension.clear();
    extension.shrink_to_fit();
    folder.write("b.gif", bytes);
    bytes.clear();
    bytes.shrink_to_fit();

    if (!resetPeakMemory()) {
        GTEST_SKIP() << "the system keeps no peak memory to reset";
    }
    const std::optional<std::int64_t> before = memoryLine("VmRSS:");
    const std::string joined = folder.file("joined.gif");
    const Result<JoinedAnimation> done = joinAnimations(joined, parts);
    ASSERT_TRUE(done.has_value()) << failureOf(done);
    const std::optional<std::int64_t> peak = memoryLine("VmHWM:");
    ASSERT_TRUE(before && peak);
    EXPECT_LT(*peak - *before, 16 * 1024 * 1024) << "the extension was held in memory";
    int error = 0;
    GifFileType* gif = DGifOpenFileName(joined.c_str(), &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->ImageCount, 4);
    DGifCloseFile(gif, &error);
}

// How a copy of a segment is altered.
enum class Alteration {
    DropFirst, // without its first packet (a key frame): it does not start on one
    Squeeze, // every frame one tick after the one before, as sample durations of 0 give
};

// A copy of a segment, altered, tagged for the frames that stay.
void alteredCopy(const std::string& from, const std::string& to, const SegmentTag& tag, Alteration alteration)
{
    AVFormatContext* input = nullptr;
    ASSERT_GE(avformat_open_input(&input, from.c_str(), nullptr, nullptr), 0);
    AVFormatContext* output = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&output, nullptr, nullptr, to.c_str()), 0);
    AVStream* stream = avformat_new_stream(output, nullptr);
    avcodec_parameters_copy(stream->codecpar, input->streams[0]->codecpar);
    stream->codecpar->codec_tag = 0;
    stream->time_base = input->streams[0]->time_base;
    stream->avg_frame_rate = input->streams[0]->avg_frame_rate;
    av_dict_set(&output->metadata, "comment", segmentComment(tag).c_str(), 0);
    ASSERT_GE(avio_open(&output->pb, to.c_str(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(output, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    for (int k = 0; av_read_frame(input, packet) >= 0; ++k) {
        if (alteration == Alteration::DropFirst && k == 0) {
            av_packet_unref(packet);
            continue;
        }
        av_packet_rescale_ts(packet, input->streams[0]->time_base, stream->time_base);
        if (alteration == Alteration::Squeeze) {
            packet->pts = k;
            packet->dts = k;
            packet->duration = 0;
        }
        packet->pos = -1;
        EXPECT_GE(av_write_frame(output, packet), 0);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    EXPECT_GE(av_write_trailer(output), 0);
    avio_closep(&output->pb);
    avformat_free_context(output);
    avformat_close_input(&input);
}

struct RefusalCase {
    const char* target;
    std::vector<const char*> parts;
    std::string message; // {} stands for the folder's path
};

// Each refusal is one line naming the part and the reason; the old target
// stays as it was and no temporary file is left, also when a part proves
// short only while its packets are copied (a WebM does not count them in
// its header).
TEST(AnimationJoinTest, PartsThatDoNotFitAreRefusedAndTheOldTargetStays)
{
    TempFolder folder;
    const std::string other = "99";
    writeSegment(folder.file("a.mp4"), {0, 6});
    writeSegment(folder.file("b.mp4"), {6, 3});
    writeSegment(folder.file("c.mp4"), {9, 3});
    writeSegment(folder.file("untagged.mp4"), {6, 3, 12, kRun, 0, kWidth, kHeight, 12, {kWhite}, false});
    writeSegment(folder.file("other-run.mp4"), {6, 3, 12, other});
    writeSegment(folder.file("other-total.mp4"), {6, 3, 13});
    writeSegment(folder.file("small.mp4"), {6, 3, 12, kRun, 0, 96, 64});
    writeSegment(folder.file("fast.mp4"), {6, 3, 12, kRun, 0, kWidth, kHeight, 24});
    writeSegment(folder.file("short.mp4"), {6, 2, 12, kRun, 3});
    alteredCopy(folder.file("b.mp4"), folder.file("no-key.mp4"), {7, 2, 12, kRun}, Alteration::DropFirst);
    writeSegment(folder.file("a.webm"), {0, 6});
    writeSegment(folder.file("short.webm"), {6, 2, 12, kRun, 3});
    writeSegment(folder.file("c.webm"), {9, 3});
    writeSegment(folder.file("a.gif"), {0, 6});
    writeSegment(folder.file("untagged.gif"), {6, 3, 12, kRun, 0, kWidth, kHeight, 12, {kWhite}, false});
    for (const char* old : {"out.mp4", "out.webm", "out.gif"}) {
        folder.write(old, "the old animation");
    }
    // Parts that are no regular files: opening a FIFO would wait for ever.
    for (const char* fifo : {"fifo.mp4", "fifo.gif"}) {
        ASSERT_EQ(::mkfifo(folder.file(fifo).c_str(), 0644), 0);
    }
    std::filesystem::create_directory(folder.path() / "folder.webm");
    // A GIF of one 16384 x 16384 frame in a few bytes: its frames are not
    // decoded (it would take seconds), whatever its tag.
    const std::string huge{"GIF89a\x00\x40\x00\x40\x00\x00\x00"
                           "\x2c\x00\x00\x00\x00\x00\x40\x00\x40\x80\x00\x00\x00\xff\xff\xff"
                           "\x02\x02\x4c\x01\x00\x3b",
        35};
    folder.write("huge.gif", huge);
    const std::string listing = folder.listing();
    const std::string tail = " (12 frames, run " + kRun + ")";
    const std::vector<RefusalCase> cases{
        {"out.mp4", {}, "Cannot write {}/out.mp4: no parts to join"},
        {"out.mp4", {"a.mp4", "out.mp4"}, "Cannot write {}/out.mp4: it is also given as a part"},
        {"out.mp4", {"a.mp4", "a.webm"}, "{}/a.webm is not a .mp4 file like {}/out.mp4"},
        {"out.mp4", {"a.mp4", "gone.mp4"}, "Cannot read {}/gone.mp4: No such file or directory"},
        {"out.mp4", {"a.mp4", "fifo.mp4"}, "Cannot read {}/fifo.mp4: it is not a regular file"},
        {"out.gif", {"fifo.gif", "a.gif"}, "Cannot read {}/fifo.gif: it is not a regular file"},
        {"out.webm", {"a.webm", "folder.webm"}, "Cannot read {}/folder.webm: it is not a regular file"},
        {"out.mp4", {"a.mp4", "untagged.mp4"}, "{}/untagged.mp4 is not a segment written with --shard"},
        {"out.mp4", {"a.mp4", "other-run.mp4"},
            "{}/other-run.mp4 is a segment of another run (12 frames, run 99) than {}/a.mp4" + tail},
        {"out.mp4", {"a.mp4", "other-total.mp4"},
            "{}/other-total.mp4 is a segment of another run (13 frames, run " + kRun + ") than {}/a.mp4"
                + tail},
        {"out.mp4", {"a.mp4", "small.mp4"}, "{}/small.mp4 is 96x64, not 160x96 as {}/a.mp4"},
        {"out.mp4", {"a.mp4", "fast.mp4"}, "{}/fast.mp4 plays 24 frames per second, not 12 as {}/a.mp4"},
        {"out.mp4", {"a.mp4", "short.mp4", "c.mp4"},
            "{}/short.mp4 holds 2 frames, not the 3 its tag names (frames 6-8): it was cut short or altered"},
        {"out.mp4", {"a.mp4", "no-key.mp4"}, "{}/no-key.mp4 does not start on a key frame"},
        {"out.mp4", {"b.mp4", "c.mp4"}, "frames 0-5 of 12 are missing before {}/b.mp4 (frames 6-8)"},
        {"out.mp4", {"a.mp4", "c.mp4"},
            "{}/c.mp4 holds frames 9-11 but should start at frame 6, after {}/a.mp4 (frames 0-5)"},
        {"out.mp4", {"a.mp4", "b.mp4", "b.mp4", "c.mp4"},
            "{}/b.mp4 holds frames 6-8 but should start at frame 9, after {}/b.mp4 (frames 6-8)"},
        {"out.mp4", {"a.mp4", "b.mp4"}, "frames 9-11 of 12 are missing after {}/b.mp4"},
        {"out.webm", {"a.webm", "short.webm", "c.webm"},
            "{}/short.webm holds 2 frames, not the 3 its tag names (frames 6-8): it was cut short or "
            "altered"},
        {"out.gif", {"a.gif", "untagged.gif"}, "{}/untagged.gif is not a segment written with --shard"},
        {"out.gif", {"huge.gif", "a.gif"}, "{}/huge.gif is 16384x16384; an animation's sides are 16 to 8192"},
        {"missing/out.mp4", {"a.mp4", "b.mp4", "c.mp4"},
            "Cannot write {}/missing/out.mp4: No such file or directory"},
        {"out.avi", {"a.mp4"},
            "Cannot write {}/out.avi: unknown animation type .avi; use .mp4, .webm or .gif"},
    };
    for (const RefusalCase& c : cases) {
        std::vector<std::string> parts;
        for (const char* part : c.parts) {
            parts.push_back(folder.file(part));
        }
        std::string message = c.message;
        for (std::size_t at = message.find("{}"); at != std::string::npos; at = message.find("{}")) {
            message.replace(at, 2, folder.path().string());
        }
        const Result<JoinedAnimation> join = joinAnimations(folder.file(c.target), parts);
        ASSERT_FALSE(join) << message;
        EXPECT_EQ(join.error(), message);
        EXPECT_EQ(folder.listing(), listing) << message;
    }
    for (const char* old : {"out.mp4", "out.webm", "out.gif"}) {
        EXPECT_EQ(TempFolder::read(folder.file(old)), "the old animation");
    }
}

// A join proves what it wrote before it replaces the target: a part whose
// frames are squeezed together is refused by name, and the joined file is
// read back, its frames counted and each found at its own frame time.
TEST(AnimationJoinTest, AJoinProvesWhatItWroteBeforeTheTargetIsReplaced)
{
    TempFolder folder;
    writeSegment(folder.file("a.mp4"), {0, 6});
    writeSegment(folder.file("b.mp4"), {6, 3});
    writeSegment(folder.file("c.mp4"), {9, 3});
    alteredCopy(folder.file("b.mp4"), folder.file("squeezed.mp4"), {6, 3, 12, kRun}, Alteration::Squeeze);
    folder.write("out.mp4", "the old animation");
    const Result<JoinedAnimation> squeezed = joinAnimations(
        folder.file("out.mp4"), {folder.file("a.mp4"), folder.file("squeezed.mp4"), folder.file("c.mp4")});
    ASSERT_FALSE(squeezed);
    EXPECT_EQ(squeezed.error().rfind(folder.file("squeezed.mp4") + " plays ", 0), 0U) << squeezed.error();
    EXPECT_EQ(TempFolder::read(folder.file("out.mp4")), "the old animation");
    // Its three frames, read back, lie within one frame time.
    const Result<void> squeezedBack = video::checkJoinedVideo(folder.file("squeezed.mp4"), "out.mp4", 3);
    ASSERT_FALSE(squeezedBack);
    EXPECT_EQ(squeezedBack.error(),
        "Cannot write out.mp4: read back, the joined file holds frames out of their times; the target was "
        "left as it was");

    // An edit list whose media time lies far beyond the part's samples, in
    // any part: refused by the part's name.
    for (const char* part : {"a.mp4", "b.mp4"}) {
        std::string bytes = TempFolder::read(folder.file(part));
        const std::size_t list = bytes.find("elst");
        ASSERT_NE(list, std::string::npos) << "the writer's MP4 has an edit list";
        ASSERT_EQ(bytes[list + 4], '\0') << "version 0: 32-bit times";
        bytes.replace(list + 16, 4, "\x7f\xff\xff\xff");
        folder.write(std::string("edited-") + part, bytes);
    }
    for (const auto& parts : {std::vector<std::string>{"edited-a.mp4", "b.mp4", "c.mp4"},
             std::vector<std::string>{"a.mp4", "edited-b.mp4", "c.mp4"}}) {
        std::vector<std::string> paths;
        for (const std::string& part : parts) {
            paths.push_back(folder.file(part));
        }
        const std::string edited = parts[0] == "edited-a.mp4" ? paths[0] : paths[1];
        const Result<JoinedAnimation> join = joinAnimations(folder.file("out.mp4"), paths);
        ASSERT_FALSE(join) << edited;
        EXPECT_EQ(join.error().rfind(edited + " ", 0), 0U) << join.error();
        EXPECT_EQ(TempFolder::read(folder.file("out.mp4")), "the old animation");
    }

    // The read-back, on a whole file of 12 frames.
    ASSERT_TRUE(joinAnimations(
        folder.file("whole.mp4"), {folder.file("a.mp4"), folder.file("b.mp4"), folder.file("c.mp4")}));
    EXPECT_TRUE(video::checkJoinedVideo(folder.file("whole.mp4"), "out.mp4", 12));
    const Result<void> short13 = video::checkJoinedVideo(folder.file("whole.mp4"), "out.mp4", 13);
    ASSERT_FALSE(short13);
    EXPECT_EQ(short13.error(),
        "Cannot write out.mp4: read back, the joined file holds 12 frames, not 13; the target was left as it "
        "was");
    writeSegment(folder.file("a.gif"), {0, 6});
    writeSegment(folder.file("b.gif"), {6, 6});
    ASSERT_TRUE(joinAnimations(folder.file("whole.gif"), {folder.file("a.gif"), folder.file("b.gif")}));
    EXPECT_TRUE(video::checkJoinedGif(folder.file("whole.gif"), "out.gif", 12));
    const Result<void> gif13 = video::checkJoinedGif(folder.file("whole.gif"), "out.gif", 13);
    ASSERT_FALSE(gif13);
    EXPECT_EQ(gif13.error(),
        "Cannot write out.gif: read back, the joined file holds 12 frames, not 13; the target was left as it "
        "was");
}

} // namespace
} // namespace kvx
