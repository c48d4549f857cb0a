// Animated GIFs: the figures' palette, changed rectangles, a loop forever.
#include "video/GifEncoder.h"

#include "video/EncoderFailure.h"
#include "video/FigurePalette.h"

#include <gif_lib.h>

#include <array>
#include <cassert>
#include <cstring>
#include <string_view>
#include <utility>

namespace kvx::video {
namespace {

// A region of the picture in pixels, from its top-left corner; a width of 0 stands for "nothing
// changed".
struct Rectangle {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The smallest rectangle holding every index that differs between the two
// pictures; empty (width 0) when none does.
Rectangle changedRectangle(
    const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& now, int width, int height)
{
    // Pictures are stored row after row, `width` indices each, so row y starts at y * width; the
    // product is taken in ptrdiff_t, not int.
    const auto row = [&](const std::vector<std::uint8_t>& picture, int y) {
        return picture.data() + static_cast<std::ptrdiff_t>(y) * width;
    };
    const auto rowDiffers = [&](int y) {
        return std::memcmp(row(before, y), row(now, y), static_cast<std::size_t>(width)) != 0;
    };
    // Scans down for the first differing row; if it reaches `height`, the pictures match and the
    // empty rectangle is returned.
    int top = 0;
    while (top < height && !rowDiffers(top)) {
        ++top;
    }
    if (top == height) {
        return {};
    }
    // This scan needs no lower bound: row `top` is known to differ, so it stops there at the
    // latest.
    int bottom = height - 1;
    while (!rowDiffers(bottom)) {
        --bottom;
    }
    // `left` starts past the last column and `right` before the first, so the first differing row
    // sets both. Later rows only scan up to the current `left` and down to the current `right`,
    // since columns inside are already covered. Example: width 10, rows differing at columns 3..5
    // and at 7 give left 3, right 7, width 5.
    int left = width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t* a = row(before, y);
        const std::uint8_t* b = row(now, y);
        int x = 0;
        while (x < left && a[x] == b[x]) {
            ++x;
        }
        left = std::min(left, x);
        int z = width - 1;
        while (z > right && a[z] == b[z]) {
            --z;
        }
        right = std::max(right, z);
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

class GifEncoder final : public AnimationWriter {
public:
    // The palette is built once from the settings. Both index buffers hold one index per pixel,
    // and `m_line` holds one full row, so any rectangle's row fits.
    GifEncoder(AtomicFile file, const VideoSettings& settings)
        : m_file(std::move(file))
        , m_settings(settings)
        , m_palette(settings.inks, settings.grounds)
        , m_now(pixelCount())
        , m_before(pixelCount())
        , m_line(static_cast<std::size_t>(settings.width))
    {
    }
    // An encoder destroyed without a successful finish() leaves no file behind.
    ~GifEncoder() override { abandon(); }
    GifEncoder(const GifEncoder&) = delete;
    GifEncoder& operator=(const GifEncoder&) = delete;

    Result<void> start();
    Result<void> write(const VideoFrame& frame) override;
    Result<void> finish() override;
    void abandon() override;
    std::uint64_t framesWritten() const override { return m_frames; }

private:
    [[nodiscard]] std::size_t pixelCount() const
    {
        return static_cast<std::size_t>(m_settings.width) * static_cast<std::size_t>(m_settings.height);
    }
    static int output(GifFileType* gif, const GifByteType* bytes, int count);
    Result<void> fail(int gifError);
    Result<void> putLoopForever();
    Result<void> putComment();
    Result<void> putImage(const Rectangle& place, bool keepsUnchanged);

    AtomicFile m_file;
    VideoSettings m_settings;
    FigurePalette m_palette;
    GifFileType* m_gif = nullptr;
    std::vector<std::uint8_t> m_now; // palette indices of the frame being written
    std::vector<std::uint8_t> m_before; // and of the one before
    std::vector<GifPixelType> m_line;
    std::uint64_t m_frames = 0;
    std::string m_failure; // why the animation stopped, if it failed
};

// giflib's write callback, reaching the encoder through the UserData given to EGifOpen. Returning
// 0 when the file has failed makes giflib report a write error.
int GifEncoder::output(GifFileType* gif, const GifByteType* bytes, int count)
{
    auto* self = static_cast<GifEncoder*>(gif->UserData);
    self->m_file.write(
        std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count)));
    return self->m_file.failed() ? 0 : count;
}

// Keeps the reason in `m_failure` and abandons. Once `m_gif` is null, every later write() or
// finish() answers with closedFailure and this reason.
Result<void> GifEncoder::fail(int gifError)
{
    const char* reason = GifErrorString(gifError);
    m_failure = writeFailure(m_file, reason != nullptr ? reason : "GIF error");
    abandon();
    return failure(m_failure);
}

// Writes the header: the screen with the one 256-entry palette shared by all frames, then the loop
// extension, then the comment, if there is one. openGif calls it once before any frame.
Result<void> GifEncoder::start()
{
    int error = 0;
    m_gif = EGifOpen(this, &GifEncoder::output, &error);
    if (m_gif == nullptr) {
        return fail(error);
    }
    EGifSetGifVersion(m_gif, true); // the delays, transparency and loop need GIF89a
    // Each 0xRRGGBB entry is split into its red, green and blue bytes for giflib.
    std::array<GifColorType, 256> colours{};
    for (std::size_t k = 0; k < colours.size(); ++k) {
        const std::uint32_t rgb = m_palette.colours()[k];
        colours[k] = {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
            static_cast<GifByteType>(rgb)};
    }
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    if (map == nullptr) {
        return fail(E_GIF_ERR_NOT_ENOUGH_MEM);
    }
    const int put = EGifPutScreenDesc(m_gif, m_settings.width, m_settings.height, 8, 0, map);
    GifFreeMapObject(map);
    if (put != GIF_OK) {
        return fail(m_gif->Error);
    }
    if (Result<void> looped = putLoopForever(); !looped) {
        return looped;
    }
    return putComment();
}

// The application extension players read as "repeat forever".
Result<void> GifEncoder::putLoopForever()
{
    static constexpr std::array<GifByteType, 11> kName{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static constexpr std::array<GifByteType, 3> kLoops{1, 0, 0}; // sub-block 1: a loop count of 0, forever
    if (EGifPutExtensionLeader(m_gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK
        || EGifPutExtensionBlock(m_gif, static_cast<int>(kName.size()), kName.data()) != GIF_OK
        || EGifPutExtensionBlock(m_gif, static_cast<int>(kLoops.size()), kLoops.data()) != GIF_OK
        || EGifPutExtensionTrailer(m_gif) != GIF_OK) {
        return fail(m_gif->Error);
    }
    return {};
}

Result<void> GifEncoder::putComment()
{
    // An empty comment setting writes no comment extension.
    if (!m_settings.comment.empty() && EGifPutComment(m_gif, m_settings.comment.c_str()) != GIF_OK) {
        return fail(m_gif->Error);
    }
    return {};
}

Result<void> GifEncoder::write(const VideoFrame& frame)
{
    // Rows of `frame.pixels` lie `wordsPerRow` apart, which may exceed `width`. Only the first
    // `width` pixels of each row are mapped into `m_now`.
    assert(frame.pixels != nullptr && frame.wordsPerRow >= m_settings.width);
    if (m_gif == nullptr) {
        return closedFailure(m_file, m_failure);
    }
    const auto width = static_cast<std::size_t>(m_settings.width);
    for (int y = 0; y < m_settings.height; ++y) {
        m_palette.map(
            frame.pixels + y * frame.wordsPerRow, width, m_now.data() + static_cast<std::size_t>(y) * width);
    }
    // The first frame is written whole, with no transparent index. Later frames only cover the
    // rectangle that changed.
    Rectangle place{0, 0, m_settings.width, m_settings.height};
    if (m_frames > 0) {
        place = changedRectangle(m_before, m_now, m_settings.width, m_settings.height);
        if (place.width == 0) {
            place = {0, 0, 1, 1}; // a frame all "as before": one transparent pixel
        }
    }
    // From the second frame on, unchanged pixels inside the rectangle are written as kTransparent.
    if (Result<void> put = putImage(place, m_frames > 0); !put) {
        return put;
    }
    // This frame becomes "before" for the next one. The old buffer's contents do not matter, since
    // the next write() maps every pixel into it again.
    std::swap(m_now, m_before);
    ++m_frames;
    return {};
}

// One frame: its display time, then the pixels of `place`; a pixel that
// stays as before is written transparent, which compresses better than its
// colour, as most of a changed rectangle stays.
Result<void> GifEncoder::putImage(const Rectangle& place, bool keepsUnchanged)
{
    // DISPOSE_DO_NOT leaves each frame on screen, so the next rectangle and its transparent pixels
    // draw over what is already shown.
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = gifDelay(m_frames, m_settings.framesPerSecond);
    // Index 255 is transparent only after the first frame. The palette never maps a pixel to it,
    // so no real colour is hidden.
    control.TransparentColor = keepsUnchanged ? FigurePalette::kTransparent : NO_TRANSPARENT_COLOR;
    std::array<GifByteType, 4> extension{};
    EGifGCBToExtension(&control, extension.data());
    if (EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension.size()), extension.data())
            != GIF_OK
        || EGifPutImageDesc(m_gif, place.left, place.top, place.width, place.height, false, nullptr)
            != GIF_OK) {
        return fail(m_gif->Error);
    }
    const auto width = static_cast<std::size_t>(m_settings.width);
    // Copies the rectangle one row at a time. Each row starts at column `place.left` of its
    // picture row.
    for (int y = place.top; y < place.top + place.height; ++y) {
        const std::size_t start = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(place.left);
        const std::uint8_t* now = m_now.data() + start;
        const std::uint8_t* before = m_before.data() + start;
        for (int x = 0; x < place.width; ++x) {
            m_line[static_cast<std::size_t>(x)]
                = keepsUnchanged && now[x] == before[x] ? FigurePalette::kTransparent : now[x];
        }
        if (EGifPutLine(m_gif, m_line.data(), place.width) != GIF_OK) {
            return fail(m_gif->Error);
        }
    }
    // A failed write inside the callback is also caught here, through the file's own state.
    if (m_file.failed()) {
        return fail(E_GIF_ERR_WRITE_FAILED);
    }
    return {};
}

Result<void> GifEncoder::finish()
{
    if (m_gif == nullptr) {
        return closedFailure(m_file, m_failure);
    }
    // With no frames, the file is abandoned with kNoFrames rather than committed as a GIF holding
    // no image.
    if (m_frames == 0) {
        m_failure = writeFailure(m_file, kNoFrames);
        abandon();
        return failure(m_failure);
    }
    int error = 0;
    // `m_gif` is nulled before closing, so the abandon() inside fail() does not close giflib's
    // state a second time.
    const int closed = EGifCloseFile(std::exchange(m_gif, nullptr), &error); // writes the trailer
    if (closed != GIF_OK || m_file.failed()) {
        return fail(error);
    }
    // Only the commit makes the file appear; if it fails, the file's own error becomes the reason.
    if (!m_file.commit()) {
        m_failure = m_file.error();
        return failure(m_failure);
    }
    return {};
}

// May run more than once. After the first time `m_gif` is null, and only the file's abandon is
// repeated.
void GifEncoder::abandon()
{
    m_file.abandon();
    if (m_gif != nullptr) {
        // Frees giflib's state; its trailer goes nowhere, the file being gone.
        EGifCloseFile(std::exchange(m_gif, nullptr), nullptr);
    }
}

} // namespace

// `framesPerSecond` must be above 0, since it divides. Example for 12: the starts are
// at(0)=6/12=0, at(1)=106/12=8, at(2)=206/12=17, at(3)=306/12=25, so the delays are 8, 9 and 8.
int gifDelay(std::uint64_t index, int framesPerSecond)
{
    // Rounded times of the frame's start and end, so the error never adds up.
    const auto at = [framesPerSecond](std::uint64_t frame) {
        return (frame * 100 + static_cast<std::uint64_t>(framesPerSecond) / 2)
            / static_cast<std::uint64_t>(framesPerSecond);
    };
    return static_cast<int>(at(index + 1) - at(index));
}

// The writer is returned only after start() has written the header. On failure the encoder is
// destroyed, which abandons the file.
Result<std::unique_ptr<AnimationWriter>> openGif(AtomicFile file, const VideoSettings& settings)
{
    auto encoder = std::make_unique<GifEncoder>(std::move(file), settings);
    if (Result<void> started = encoder->start(); !started) {
        return failure(started.error());
    }
    return encoder;
}

} // namespace kvx::video
