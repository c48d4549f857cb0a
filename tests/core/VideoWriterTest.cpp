// Saved animations read back with FFmpeg's decoders: their codec, size,
// frames, rate and pictures; the GIF palette and timing; and what a refused,
// abandoned or failed animation leaves on the disk.
#include "support/DecodedVideo.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"
#include "video/AnimationWriter.h"
#include "video/FigurePalette.h"
#include "video/GifEncoder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace kvx {
namespace {

namespace fs = std::filesystem;
using testing::FileSizeLimit;
using testing::TempFolder;

constexpr std::uint32_t kWhite = 0xffffff;
constexpr std::uint32_t kGrey = 0xc0c0c0;
constexpr std::uint32_t kBlue = 0x0000ff;
constexpr std::uint32_t kBlack = 0x000000;

std::uint32_t mix(std::uint32_t ground, std::uint32_t ink, double coverage)
{
    std::uint32_t mixed = 0xff000000U;
    for (const int shift : {16, 8, 0}) {
        const double g = (ground >> shift) & 0xffU;
        const double i = (ink >> shift) & 0xffU;
        mixed |= static_cast<std::uint32_t>(std::lround(g + (i - g) * coverage)) << shift;
    }
    return mixed;
}

// A picture as the figures look: a white field over a grey band, crossed by
// a blue bar with smooth edges that moves 7 pixels a frame, and a black dot.
struct Picture {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;
};

Picture movingBar(int width, int height, int frame)
{
    Picture picture{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height))};
    const int band = height * 3 / 4;
    const double left = 10.0 + 7.0 * frame + 0.3;
    const double right = left + 6.0;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t ground = y < band ? kWhite : kGrey;
        for (int x = 0; x < width; ++x) {
            const double coverage = std::clamp(std::min(x + 1 - left, right - x), 0.0, 1.0);
            picture.pixels[static_cast<std::size_t>(y * width + x)] = mix(ground, kBlue, coverage);
        }
    }
    for (int y = band + 2; y < band + 5; ++y) {
        for (int x = width - 20; x < width - 16; ++x) {
            picture.pixels[static_cast<std::size_t>(y * width + x)] = mix(kGrey, kBlack, 1.0);
        }
    }
    return picture;
}

// Pixels no encoder can make much smaller, for files that grow fast.
Picture noise(int width, int height, unsigned seed)
{
    Picture picture{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height))};
    std::mt19937 random(seed);
    for (std::uint32_t& pixel : picture.pixels) {
        pixel = 0xff000000U | (random() & 0xffffffU);
    }
    return picture;
}

VideoFrame frameOf(const Picture& picture)
{
    return {picture.pixels.data(), picture.width};
}

VideoSettings settingsOf(int width, int height, int framesPerSecond = 12)
{
    return {width, height, framesPerSecond, {kWhite, kGrey, kBlue, kBlack}, 2, {}, 0};
}

// Writes the pictures as one animation; the error, or "" on success.
std::string writeAnimation(
    const std::string& path, const VideoSettings& settings, const std::vector<Picture>& pictures)
{
    Result<std::unique_ptr<AnimationWriter>> writer = openAnimation(path, settings);
    if (!writer) {
        return writer.error();
    }
    for (const Picture& picture : pictures) {
        if (Result<void> written = (*writer)->write(frameOf(picture)); !written) {
            return written.error();
        }
    }
    EXPECT_EQ((*writer)->framesWritten(), pictures.size());
    Result<void> finished = (*writer)->finish();
    return finished ? std::string() : finished.error();
}

using Decoded = testing::DecodedVideo;

Decoded decode(const std::string& path)
{
    return testing::decodeVideo(path);
}

struct Difference {
    double mean = 0; // per channel, over the picture
    int largest = 0;
};

// How far a decoded frame lies from the picture, over the picture's pixels.
Difference differenceOf(const std::vector<std::uint32_t>& decoded, int decodedWidth, const Picture& picture)
{
    Difference difference;
    double sum = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t a = decoded[static_cast<std::size_t>(y * decodedWidth + x)];
            const std::uint32_t b = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
            for (const int shift : {16, 8, 0}) {
                const int d = std::abs(
                    static_cast<int>((a >> shift) & 0xffU) - static_cast<int>((b >> shift) & 0xffU));
                sum += d;
                difference.largest = std::max(difference.largest, d);
            }
        }
    }
    difference.mean = sum / (3.0 * picture.width * picture.height);
    return difference;
}

// Names under the folder that look like a temporary file.
std::vector<std::string> leftovers(const TempFolder& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        if (entry.path().filename().string().starts_with(".kvx-")) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

struct FormatCase {
    const char* name;
    const char* codec;
    int width; // asked for
    int height;
    int decodedWidth; // as a player shows it
    int decodedHeight;
    double meanLimit; // largest mean difference per channel a frame may have
    int largestLimit; // largest difference of one channel of one pixel
};

// Every format, at an even and an odd size: the codec, the size (H.264
// rounds an odd side up to even), the frame count and rate, and each
// frame's picture. The GIF is all but exact; the videos are close overall,
// their colour halved in resolution blurring the bar's edges.
TEST(VideoWriterTest, EachFormatReadsBackWithItsCodecSizeFramesAndPictures)
{
    const std::vector<FormatCase> cases{
        {"even.mp4", "h264", 160, 96, 160, 96, 3.5, 255},
        {"odd.mp4", "h264", 161, 97, 162, 98, 3.5, 255},
        {"even.webm", "vp9", 160, 96, 160, 96, 3.5, 255},
        {"odd.webm", "vp9", 161, 97, 161, 97, 3.5, 255},
        {"even.gif", "gif", 160, 96, 160, 96, 0.5, 4},
        {"odd.gif", "gif", 161, 97, 161, 97, 0.5, 4},
    };
    constexpr int kFrames = 8;
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::vector<Picture> pictures;
        for (int k = 0; k < kFrames; ++k) {
            pictures.push_back(movingBar(c.width, c.height, k));
        }
        const std::string path = folder.file(c.name);
        ASSERT_EQ(writeAnimation(path, settingsOf(c.width, c.height), pictures), "");
        EXPECT_EQ(folder.listing(), std::string(c.name) + " ");
        const Decoded decoded = decode(path);
        EXPECT_EQ(decoded.codec, c.codec);
        EXPECT_EQ(decoded.width, c.decodedWidth);
        EXPECT_EQ(decoded.height, c.decodedHeight);
        ASSERT_EQ(decoded.frames.size(), static_cast<std::size_t>(kFrames));
        if (std::string(c.codec) != "gif") {
            EXPECT_EQ(av_cmp_q(decoded.frameRate, AVRational{12, 1}), 0)
                << decoded.frameRate.num << "/" << decoded.frameRate.den;
            EXPECT_EQ(decoded.colourSpace, AVCOL_SPC_BT709);
        }
        for (int k = 0; k < kFrames; ++k) {
            const Difference difference = differenceOf(decoded.frames[static_cast<std::size_t>(k)],
                decoded.width, pictures[static_cast<std::size_t>(k)]);
            EXPECT_LE(difference.mean, c.meanLimit) << "frame " << k;
            EXPECT_LE(difference.largest, c.largestLimit) << "frame " << k;
        }
        // The extra column and row of a rounded-up size repeat the last.
        if (c.decodedWidth > c.width) {
            const std::vector<std::uint32_t>& first = decoded.frames.front();
            const auto at
                = [&](int x, int y) { return first[static_cast<std::size_t>(y * decoded.width + x)]; };
            EXPECT_EQ(at(c.decodedWidth - 1, 10) & 0xf0f0f0U, at(c.width - 1, 10) & 0xf0f0f0U);
            EXPECT_EQ(at(5, c.decodedHeight - 1) & 0xf0f0f0U, at(5, c.height - 1) & 0xf0f0f0U);
        }
    }
}

// A GIF counts hundredths of a second: its delays alternate so that the
// whole lasts as the rate says (8 frames at 12 a second: 0.67 s), and a
// frame that repeats the one before costs a few bytes.
TEST(VideoWriterTest, AGifKeepsTheRateAndWritesOnlyWhatChanged)
{
    for (const int rate : {1, 7, 12, 24, 25, 30, 50}) {
        SCOPED_TRACE(rate);
        std::uint64_t total = 0;
        for (std::uint64_t k = 0; k < 1000; ++k) {
            const int delay = video::gifDelay(k, rate);
            EXPECT_TRUE(delay == 100 / rate || delay == (100 + rate - 1) / rate)
                << "frame " << k << ": " << delay;
            total += static_cast<std::uint64_t>(delay);
        }
        EXPECT_EQ(total, static_cast<std::uint64_t>(std::lround(100000.0 / rate)));
    }

    TempFolder folder;
    const Picture still = movingBar(160, 96, 3);
    const std::string one = folder.file("one.gif");
    const std::string eight = folder.file("eight.gif");
    ASSERT_EQ(writeAnimation(one, settingsOf(160, 96), {still}), "");
    ASSERT_EQ(writeAnimation(eight, settingsOf(160, 96), std::vector<Picture>(8, still)), "");
    EXPECT_LE(fs::file_size(eight) - fs::file_size(one), 7U * 30U);
    const Decoded decoded = decode(eight);
    EXPECT_EQ(decoded.frames.size(), 8U);
    EXPECT_NEAR(decoded.seconds, 0.67, 1e-9);
    for (const std::vector<std::uint32_t>& frame : decoded.frames) {
        EXPECT_LE(differenceOf(frame, 160, still).largest, 4);
    }
}

// The inks come out exact and their blends with the grounds close; a
// picture of other colours still finds near ones; no pixel is ever given
// the transparent entry.
TEST(VideoWriterTest, TheGifPaletteHoldsTheInksAndTheirSmoothEdges)
{
    const std::vector<std::uint32_t> inks{
        kWhite, kGrey, 0x808080, 0xdc0000, kBlack, kBlue, 0x00ff00, 0xff00ff};
    video::FigurePalette palette(inks, 2);
    std::vector<std::uint32_t> pixels;
    std::vector<int> tolerance;
    for (const std::uint32_t ink : inks) {
        pixels.push_back(0xff000000U | ink);
        tolerance.push_back(0);
        for (const std::uint32_t ground : {kWhite, kGrey}) {
            for (int step = 1; step < 16; ++step) {
                pixels.push_back(mix(ground, ink, step / 16.0));
                tolerance.push_back(8);
            }
        }
    }
    std::vector<std::uint8_t> indices(pixels.size());
    palette.map(pixels.data(), pixels.size(), indices.data());
    for (std::size_t k = 0; k < pixels.size(); ++k) {
        ASSERT_NE(indices[k], video::FigurePalette::kTransparent);
        const std::uint32_t got = palette.colours()[indices[k]];
        for (const int shift : {16, 8, 0}) {
            EXPECT_LE(std::abs(static_cast<int>((got >> shift) & 0xffU)
                          - static_cast<int>((pixels[k] >> shift) & 0xffU)),
                tolerance[k])
                << std::hex << "pixel " << pixels[k] << " became " << got;
        }
    }

    video::FigurePalette anyColours({}, 1);
    const Picture colourful = noise(64, 64, 7);
    std::vector<std::uint8_t> mapped(colourful.pixels.size());
    anyColours.map(colourful.pixels.data(), colourful.pixels.size(), mapped.data());
    for (std::size_t k = 0; k < mapped.size(); ++k) {
        ASSERT_NE(mapped[k], video::FigurePalette::kTransparent);
        const std::uint32_t got = anyColours.colours()[mapped[k]];
        for (const int shift : {16, 8, 0}) {
            EXPECT_LE(std::abs(static_cast<int>((got >> shift) & 0xffU)
                          - static_cast<int>((colourful.pixels[k] >> shift) & 0xffU)),
                40);
        }
    }
}

// Refused before anything is made: an unknown type, a size or rate the
// format cannot take, a folder that is not there.
TEST(VideoWriterTest, RefusalsNameTheFileAndTheReasonAndCreateNothing)
{
    TempFolder folder;
    const struct {
        const char* name;
        int width;
        int height;
        int rate;
        const char* reason;
    } cases[] = {
        {"out.avi", 160, 96, 12, "unknown animation type .avi; use .mp4, .webm or .gif"},
        {"out", 160, 96, 12,
            "unknown animation type: the file name has no extension; use .mp4, .webm or .gif"},
        {"out.mp4", 15, 96, 12, "frames of 15 x 96 pixels; width and height must be 16 to 8192"},
        {"out.webm", 160, 8193, 12, "frames of 160 x 8193 pixels; width and height must be 16 to 8192"},
        {"out.mp4", 160, 96, 0, "0 frames per second; a video plays 1 to 120"},
        {"out.webm", 160, 96, 121, "121 frames per second; a video plays 1 to 120"},
        {"out.gif", 160, 96, 51, "51 frames per second; a GIF plays 1 to 50"},
        {"missing/out.gif", 160, 96, 12, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        const Result<std::unique_ptr<AnimationWriter>> writer
            = openAnimation(path, settingsOf(c.width, c.height, c.rate));
        ASSERT_FALSE(writer);
        EXPECT_EQ(writer.error(), "Cannot write " + path + ": " + c.reason);
        EXPECT_EQ(folder.listing(), "");
    }
    for (const char* name : {"A.MP4", "b.WebM", "c.Gif"}) {
        EXPECT_TRUE(videoFormatOf(name)) << name;
    }
    if (::geteuid() != 0) {
        fs::create_directory(folder.path() / "shut");
        fs::permissions(folder.path() / "shut", fs::perms::owner_read | fs::perms::owner_exec);
        const std::string inShut = folder.file("shut/out.mp4");
        const Result<std::unique_ptr<AnimationWriter>> writer = openAnimation(inShut, settingsOf(160, 96));
        ASSERT_FALSE(writer);
        EXPECT_EQ(writer.error(), "Cannot write " + inShut + ": Permission denied");
    }
}

// An animation stopped part way, by abandon() or by dropping the writer,
// or ended with no frames, leaves the old file byte for byte.
TEST(VideoWriterTest, AnUnfinishedAnimationLeavesTheOldFileWhole)
{
    for (const char* name : {"old.mp4", "old.webm", "old.gif"}) {
        for (const int stop : {0, 1, 2}) {
            SCOPED_TRACE(std::string(name) + (stop == 0 ? " abandoned" : stop == 1 ? " dropped" : " empty"));
            TempFolder folder;
            const std::string path = folder.write(name, "the old animation");
            {
                Result<std::unique_ptr<AnimationWriter>> writer = openAnimation(path, settingsOf(160, 96));
                ASSERT_TRUE(writer) << writer.error();
                if (stop == 2) {
                    const Result<void> finished = (*writer)->finish();
                    ASSERT_FALSE(finished);
                    EXPECT_EQ(finished.error(), "Cannot write " + path + ": the animation has no frames");
                } else {
                    for (int k = 0; k < 3; ++k) {
                        ASSERT_TRUE((*writer)->write(frameOf(movingBar(160, 96, k))));
                    }
                    EXPECT_EQ((*writer)->framesWritten(), 3U);
                    EXPECT_EQ(leftovers(folder).size(), 1U);
                    if (stop == 0) {
                        (*writer)->abandon();
                        EXPECT_TRUE(leftovers(folder).empty());
                    }
                }
            }
            EXPECT_EQ(TempFolder::read(path), "the old animation");
            EXPECT_EQ(folder.listing(), std::string(name) + " ");
        }
    }
}

struct FullDiskCase {
    const char* name;
    bool large; // many frames of noise, which fill the disk while frames are written
};

// The disk fills while frames are written, or while the end is: the error
// names the file and the reason, and write() and finish() repeat it; the
// temporary file goes and the old file stays.
TEST(VideoWriterTest, AFullDiskIsReportedAndLeavesNoTemporaryFile)
{
    const std::vector<FullDiskCase> cases{
        {"full.mp4", true},
        {"full.webm", true},
        {"full.gif", true},
        {"full.mp4", false},
        {"full.webm", false},
        {"full.gif", false},
    };
    for (const FullDiskCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.large ? " in a frame" : " at the end"));
        TempFolder folder;
        const std::string path = folder.write(c.name, "the old animation");
        constexpr int width = 160;
        constexpr int height = 96;
        // A few small frames stay in the writers' buffers until the end;
        // WebM holds up to 5 seconds of frames before it writes them.
        const int frameCount = c.large ? 100 : 8;
        std::string error;
        int failedAt = -1; // the frame whose write failed, frameCount for finish()
        {
            const FileSizeLimit limit(c.large ? 16 * 1024 : 256);
            Result<std::unique_ptr<AnimationWriter>> writer = openAnimation(path, settingsOf(width, height));
            ASSERT_TRUE(writer) << writer.error();
            for (int k = 0; k < frameCount && failedAt < 0; ++k) {
                const Picture picture = c.large ? noise(width, height, static_cast<unsigned>(k))
                                                : movingBar(width, height, k % 8);
                if (Result<void> written = (*writer)->write(frameOf(picture)); !written) {
                    error = written.error();
                    failedAt = k;
                }
            }
            if (failedAt < 0) {
                const Result<void> finished = (*writer)->finish();
                ASSERT_FALSE(finished);
                error = finished.error();
                failedAt = frameCount;
            }
            const Result<void> writtenAfter = (*writer)->write(frameOf(movingBar(width, height, 0)));
            const Result<void> finishedAfter = (*writer)->finish();
            ASSERT_FALSE(writtenAfter);
            ASSERT_FALSE(finishedAfter);
            EXPECT_EQ(writtenAfter.error(), error);
            EXPECT_EQ(finishedAfter.error(), error);
            EXPECT_TRUE(leftovers(folder).empty());
        }
        EXPECT_EQ(error, "Cannot write " + path + ": File too large");
        if (c.large) {
            EXPECT_LT(failedAt, frameCount);
        } else {
            EXPECT_EQ(failedAt, frameCount);
        }
        EXPECT_EQ(TempFolder::read(path), "the old animation");
        EXPECT_EQ(folder.listing(), std::string(c.name) + " ");
    }
}

} // namespace
} // namespace kvx
