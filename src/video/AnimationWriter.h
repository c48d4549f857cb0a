// Saved animations: the pictures of frames, one after another, encoded as an
// MP4 (H.264) or WebM (VP9) video or an animated GIF, and written through an
// AtomicFile, so that a cancelled or failed export leaves no file behind and
// the old file of that name whole.
#pragma once

#include "text/Result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvx {

enum class VideoFormat { Mp4, WebM, Gif };

// The format a file name's extension asks for (.mp4, .webm, .gif, in any
// case), or "unknown animation type .avi; use .mp4, .webm or .gif".
[[nodiscard]] Result<VideoFormat> videoFormatOf(const std::string& path);

// The sides of every animation written, in pixels.
constexpr int kSmallestVideoSide = 16;
constexpr int kLargestVideoSide = 8192;

struct VideoSettings {
    int width = 1280; // pixels of every frame
    int height = 640;
    int framesPerSecond = 12;
    // The colours the pictures are drawn in (0xRRGGBB), white ground first;
    // a GIF's palette holds them and their blends with the ground, so lines
    // keep their smooth edges. Video formats ignore them.
    std::vector<std::uint32_t> inks;
    // How many of the first inks are grounds that the others are drawn on:
    // white, then for example the light grey around the figures.
    int grounds = 1;
    // A line the file carries for programs, not shown (a segment's tag):
    // the container's "comment" in a video, a comment extension in a GIF.
    std::string comment;
    // The first frame's number in the whole animation when this file is a
    // segment of it: a GIF's delays are rounded from the whole's start, so
    // joined segments keep the whole's timing.
    std::uint64_t firstFrame = 0;
};

// One picture: `height` rows of `width` 32-bit words 0xffRRGGBB (the layout
// of a QImage in Format_RGB32), `wordsPerRow` apart.
struct VideoFrame {
    const std::uint32_t* pixels = nullptr;
    std::ptrdiff_t wordsPerRow = 0;
};

class AnimationWriter {
public:
    virtual ~AnimationWriter() = default; // abandons a file not finished
    // Encodes one more frame of the settings' size. On failure ("Cannot
    // write out.mp4: No space left on device") the file is abandoned.
    [[nodiscard]] virtual Result<void> write(const VideoFrame& frame) = 0;
    // Encodes what is still held and renames the file over its target.
    [[nodiscard]] virtual Result<void> finish() = 0;
    // Stops: the temporary file is removed, the target stays as it was.
    virtual void abandon() = 0;
    [[nodiscard]] virtual std::uint64_t framesWritten() const = 0;
};

// Opens a writer for `path` in the format its extension names; refuses an
// unknown extension, a size or rate the format cannot take, and a target
// that cannot be written ("Cannot write out.mp4: Permission denied"),
// creating nothing.
[[nodiscard]] Result<std::unique_ptr<AnimationWriter>> openAnimation(
    const std::string& path, const VideoSettings& settings);

} // namespace kvx
