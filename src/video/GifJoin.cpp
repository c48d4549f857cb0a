// GIF segments joined by appending their frames: the first part's screen,
// palette and loop, then every part's frames with their delays and
// disposal; a part drawn in another palette gives its frames that palette
// as their own. The pixels pass through line by line, never a whole file.
#include "video/EncoderFailure.h"
#include "video/JoinParts.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kvx::video {
namespace {

std::string gifReason(int error)
{
    const char* reason = GifErrorString(error);
    return reason != nullptr ? reason : "GIF error " + std::to_string(error);
}

// One part open for reading.
class GifInput {
public:
    GifInput() = default;
    ~GifInput()
    {
        if (m_gif != nullptr) {
            DGifCloseFile(m_gif, nullptr);
        }
    }
    GifInput(const GifInput&) = delete;
    GifInput& operator=(const GifInput&) = delete;

    Result<void> open(const std::string& path)
    {
        m_path = path;
        const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (handle < 0) {
            return failure("Cannot read " + path + ": " + std::strerror(errno));
        }
        int error = 0;
        m_gif = DGifOpenFileHandle(handle, &error); // closes the handle, also on failure
        if (m_gif == nullptr) {
            return failure("Cannot read " + path + ": " + gifReason(error));
        }
        return {};
    }

    // "Cannot read <path>: <giflib's reason>"
    [[nodiscard]] tl::unexpected<std::string> fail() const
    {
        return failure("Cannot read " + m_path + ": " + gifReason(m_gif->Error));
    }

    [[nodiscard]] GifFileType* get() const { return m_gif; }

private:
    std::string m_path;
    GifFileType* m_gif = nullptr;
};

// A palette's colours as bytes, for comparing palettes; "" for none.
std::string coloursOf(const ColorMapObject* map)
{
    if (map == nullptr) {
        return {};
    }
    return {reinterpret_cast<const char*>(map->Colors),
        static_cast<std::size_t>(map->ColorCount) * sizeof(GifColorType)};
}

// The tag and the transparency are all the join reads of an extension;
// anything longer is no tag of ours.
constexpr std::size_t kLongestKeptExtension = 64 * 1024;

// The extension's sub-blocks, read to its end as they stream: up to
// `keep` bytes of them as one string, the rest passed over, so that a
// part's extension of any size costs no memory.
Result<std::string> readExtension(const GifInput& input, GifByteType* block, std::size_t keep)
{
    std::string bytes;
    while (block != nullptr) {
        const std::size_t room = keep - std::min(keep, bytes.size());
        bytes.append(reinterpret_cast<const char*>(block + 1), std::min<std::size_t>(block[0], room));
        if (DGifGetExtensionNext(input.get(), &block) != GIF_OK) {
            return input.fail();
        }
    }
    return bytes;
}

// The joined GIF, written through the AtomicFile.
class GifOutput {
public:
    explicit GifOutput(AtomicFile& file)
        : m_file(file)
    {
    }
    ~GifOutput()
    {
        if (m_gif != nullptr) {
            EGifCloseFile(m_gif, nullptr); // its trailer goes to a file about to be abandoned
        }
    }
    GifOutput(const GifOutput&) = delete;
    GifOutput& operator=(const GifOutput&) = delete;

    Result<void> start(const GifFileType& like)
    {
        int error = 0;
        m_gif = EGifOpen(&m_file, &GifOutput::output, &error);
        if (m_gif == nullptr) {
            return fail(error);
        }
        EGifSetGifVersion(m_gif, true);
        if (EGifPutScreenDesc(m_gif, like.SWidth, like.SHeight, like.SColorResolution, like.SBackGroundColor,
                like.SColorMap)
            != GIF_OK) {
            return fail(m_gif->Error);
        }
        return {};
    }

    // Copies the extension that `block` begins, to its end.
    Result<void> copyExtension(const GifInput& input, int code, GifByteType* block)
    {
        if (EGifPutExtensionLeader(m_gif, code) != GIF_OK) {
            return fail(m_gif->Error);
        }
        while (block != nullptr) {
            if (EGifPutExtensionBlock(m_gif, block[0], block + 1) != GIF_OK) {
                return fail(m_gif->Error);
            }
            if (DGifGetExtensionNext(input.get(), &block) != GIF_OK) {
                return input.fail();
            }
        }
        if (EGifPutExtensionTrailer(m_gif) != GIF_OK) {
            return fail(m_gif->Error);
        }
        return {};
    }

    // Copies the image whose descriptor `input` has just read, in the
    // part's own palette when `palette` is not null and the image has none.
    Result<void> copyImage(const GifInput& input, const ColorMapObject* palette)
    {
        const GifImageDesc& image = input.get()->Image;
        const ColorMapObject* map = image.ColorMap != nullptr ? image.ColorMap : palette;
        if (map == nullptr && m_gif->Image.ColorMap != nullptr) {
            // giflib drops, without freeing, the palette of the frame before.
            GifFreeMapObject(std::exchange(m_gif->Image.ColorMap, nullptr));
        }
        if (EGifPutImageDesc(m_gif, image.Left, image.Top, image.Width, image.Height, image.Interlace, map)
            != GIF_OK) {
            return fail(m_gif->Error);
        }
        m_line.resize(static_cast<std::size_t>(image.Width));
        for (int y = 0; y < image.Height; ++y) {
            if (DGifGetLine(input.get(), m_line.data(), image.Width) != GIF_OK) {
                return input.fail();
            }
            if (EGifPutLine(m_gif, m_line.data(), image.Width) != GIF_OK) {
                return fail(m_gif->Error);
            }
        }
        if (m_file.failed()) {
            return fail(E_GIF_ERR_WRITE_FAILED);
        }
        return {};
    }

    Result<void> finish()
    {
        int error = 0;
        if (EGifCloseFile(std::exchange(m_gif, nullptr), &error) != GIF_OK || m_file.failed()) {
            return fail(error);
        }
        return {};
    }

private:
    static int output(GifFileType* gif, const GifByteType* bytes, int count)
    {
        auto* file = static_cast<AtomicFile*>(gif->UserData);
        file->write(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count)));
        return file->failed() ? 0 : count;
    }
    Result<void> fail(int error) { return failure(writeFailure(m_file, gifReason(error))); }

    AtomicFile& m_file;
    GifFileType* m_gif = nullptr;
    std::vector<GifPixelType> m_line;
};

// Copies one part's records; the first part keeps its extensions before
// the frames (the loop), later parts only the frames' own. Comments, the
// parts' tags, stay behind.
Result<std::uint64_t> copyPart(
    GifOutput& output, const GifInput& input, bool first, const ColorMapObject* palette)
{
    std::uint64_t frames = 0;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(input.get(), &record) != GIF_OK) {
            return input.fail();
        }
        if (record == TERMINATE_RECORD_TYPE) {
            return frames;
        }
        if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(input.get()) != GIF_OK) {
                return input.fail();
            }
            if (Result<void> copied = output.copyImage(input, palette); !copied) {
                return failure(copied.error());
            }
            ++frames;
            continue;
        }
        if (record != EXTENSION_RECORD_TYPE) {
            return input.fail();
        }
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(input.get(), &code, &block) != GIF_OK) {
            return input.fail();
        }
        const bool keep
            = code == GRAPHICS_EXT_FUNC_CODE || (first && frames == 0 && code != COMMENT_EXT_FUNC_CODE);
        if (keep) {
            if (Result<void> copied = output.copyExtension(input, code, block); !copied) {
                return failure(copied.error());
            }
        } else if (Result<std::string> skipped = readExtension(input, block, 0); !skipped) {
            return failure(skipped.error());
        }
    }
}

} // namespace

Result<PartHeader> readGifHeader(const std::string& path)
{
    GifInput input;
    if (Result<void> opened = input.open(path); !opened) {
        return failure(opened.error());
    }
    GifFileType* gif = input.get();
    PartHeader header;
    header.codec = "gif";
    header.width = gif->SWidth;
    header.height = gif->SHeight;
    int transparent = NO_TRANSPARENT_COLOR;
    // The records up to the first frame: its comment and its transparency.
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) != GIF_OK) {
            return input.fail();
        }
        if (record == TERMINATE_RECORD_TYPE) {
            header.frames = 0;
            return header;
        }
        if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) != GIF_OK) {
                return input.fail();
            }
            const GifImageDesc& image = gif->Image;
            header.startsWhole = image.Left == 0 && image.Top == 0 && image.Width == gif->SWidth
                && image.Height == gif->SHeight && transparent == NO_TRANSPARENT_COLOR;
            return header;
        }
        int code = 0;
        GifByteType* block = nullptr;
        if (record != EXTENSION_RECORD_TYPE || DGifGetExtension(gif, &code, &block) != GIF_OK) {
            return input.fail();
        }
        Result<std::string> bytes = readExtension(input, block, kLongestKeptExtension);
        if (!bytes) {
            return failure(bytes.error());
        }
        if (code == COMMENT_EXT_FUNC_CODE && header.comment.empty()) {
            header.comment = std::move(*bytes);
        } else if (code == GRAPHICS_EXT_FUNC_CODE && bytes->size() == 4) {
            GraphicsControlBlock control{};
            DGifExtensionToGCB(4, reinterpret_cast<const GifByteType*>(bytes->data()), &control);
            transparent = control.TransparentColor;
        }
    }
}

Result<void> copyGifs(AtomicFile& file, const std::vector<JoinPart>& parts)
{
    GifOutput output(file);
    std::string firstColours;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        GifInput input;
        if (Result<void> opened = input.open(parts[k].path); !opened) {
            return opened;
        }
        const ColorMapObject* colours = input.get()->SColorMap;
        if (k == 0) {
            if (Result<void> started = output.start(*input.get()); !started) {
                return started;
            }
            firstColours = coloursOf(colours);
        }
        const ColorMapObject* palette = coloursOf(colours) == firstColours ? nullptr : colours;
        Result<std::uint64_t> frames = copyPart(output, input, k == 0, palette);
        if (!frames) {
            return failure(frames.error());
        }
        if (Result<void> counted = checkFrameCount(parts[k], *frames); !counted) {
            return counted;
        }
    }
    return output.finish();
}

Result<void> checkJoinedGif(const std::string& path, const std::string& target, std::uint64_t total)
{
    const auto refuse = [&target](const std::string& why) -> Result<void> {
        return failure("Cannot write " + target + ": read back, the joined file " + why
            + "; the target was left as it was");
    };
    GifInput input;
    if (Result<void> opened = input.open(path); !opened) {
        return refuse("cannot be read");
    }
    GifFileType* gif = input.get();
    std::vector<GifPixelType> line;
    std::uint64_t frames = 0;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) != GIF_OK) {
            return refuse("cannot be read to its end");
        }
        if (record == TERMINATE_RECORD_TYPE) {
            break;
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) != GIF_OK || !readExtension(input, block, 0)) {
                return refuse("cannot be read to its end");
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) != GIF_OK) {
            return refuse("cannot be read to its end");
        }
        // Every frame decoded, within the screen, as a player shows it.
        const GifImageDesc& image = gif->Image;
        if (image.Width <= 0 || image.Height <= 0 || image.Left < 0 || image.Top < 0
            || image.Left + image.Width > gif->SWidth || image.Top + image.Height > gif->SHeight) {
            return refuse("holds frame " + std::to_string(frames) + " of " + std::to_string(image.Width) + "x"
                + std::to_string(image.Height) + " outside its " + std::to_string(gif->SWidth) + "x"
                + std::to_string(gif->SHeight) + " picture");
        }
        line.resize(static_cast<std::size_t>(image.Width));
        for (int y = 0; y < image.Height; ++y) {
            if (DGifGetLine(gif, line.data(), image.Width) != GIF_OK) {
                return refuse("cannot decode frame " + std::to_string(frames));
            }
        }
        ++frames;
    }
    if (frames != total) {
        return refuse("holds " + std::to_string(frames) + " frames, not " + std::to_string(total));
    }
    return {};
}

} // namespace kvx::video
