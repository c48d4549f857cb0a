// The format of a file name, the checks before an animation starts, and the
// writer for each format.
#include "video/AnimationWriter.h"

#include "export/AtomicFile.h"
#include "text/LetterCase.h"
#include "video/GifEncoder.h"
#include "video/VideoEncoder.h"

#include <filesystem>

namespace kvx {
namespace {

constexpr int kSmallestSide = kSmallestVideoSide;
constexpr int kLargestSide = kLargestVideoSide;
constexpr int kFastestVideo = 120;
// A GIF counts time in hundredths of a second, and players show a frame of
// less than 2 of them for 10: 50 frames a second at most.
constexpr int kFastestGif = 50;

// Why the settings do not fit the format, or "".
std::string settingsProblem(VideoFormat format, const VideoSettings& settings)
{
    const auto sideFits = [](int side) { return side >= kSmallestSide && side <= kLargestSide; };
    if (!sideFits(settings.width) || !sideFits(settings.height)) {
        return "frames of " + std::to_string(settings.width) + " x " + std::to_string(settings.height)
            + " pixels; width and height must be " + std::to_string(kSmallestSide) + " to "
            + std::to_string(kLargestSide);
    }
    const int fastest = format == VideoFormat::Gif ? kFastestGif : kFastestVideo;
    if (settings.framesPerSecond < 1 || settings.framesPerSecond > fastest) {
        return std::to_string(settings.framesPerSecond) + " frames per second; "
            + (format == VideoFormat::Gif ? "a GIF plays 1 to " : "a video plays 1 to ")
            + std::to_string(fastest);
    }
    return {};
}

} // namespace

Result<VideoFormat> videoFormatOf(const std::string& path)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    const std::string lower = lowerCaseAtoZ(extension);
    if (lower == ".mp4") {
        return VideoFormat::Mp4;
    }
    if (lower == ".webm") {
        return VideoFormat::WebM;
    }
    if (lower == ".gif") {
        return VideoFormat::Gif;
    }
    if (extension.empty()) {
        return failure("unknown animation type: the file name has no extension; use .mp4, .webm or .gif");
    }
    return failure("unknown animation type " + extension + "; use .mp4, .webm or .gif");
}

Result<std::unique_ptr<AnimationWriter>> openAnimation(const std::string& path, const VideoSettings& settings)
{
    const Result<VideoFormat> format = videoFormatOf(path);
    if (!format) {
        return failure("Cannot write " + path + ": " + format.error());
    }
    if (const std::string problem = settingsProblem(*format, settings); !problem.empty()) {
        return failure("Cannot write " + path + ": " + problem);
    }
    AtomicFile file;
    if (!file.open(path)) {
        return failure(file.error());
    }
    if (*format == VideoFormat::Gif) {
        return video::openGif(std::move(file), settings);
    }
    return video::openVideo(std::move(file), *format, settings);
}

} // namespace kvx
