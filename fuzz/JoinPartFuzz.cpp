// Fuzzes what the join reads of a part: the header and segment tag, then
// every packet (MP4, WebM, through FFmpeg) or every frame (GIF, through
// giflib) as the read-back of a joined file reads them. The first byte
// chooses the reader; any bytes give an answer or a one-line message.
#include "FuzzSupport.h"
#include "video/JoinParts.h"
#include "video/SegmentTag.h"

#include <cstdint>
#include <optional>
#include <string>

using kvx::fuzz::require;

namespace {

void requireOneLine(const std::string& message, const char* property)
{
    require(!message.empty() && message.find('\n') == std::string::npos, property);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    const bool gif = (data[0] & 1) != 0;
    static const kvx::fuzz::MemoryFile file;
    file.write(kvx::fuzz::bytesOf(data + 1, size - 1));
    const kvx::Result<kvx::video::PartHeader> header
        = gif ? kvx::video::readGifHeader(file.path()) : kvx::video::readVideoHeader(file.path());
    if (!header) {
        requireOneLine(header.error(), "a refused part says why in one line");
        return 0;
    }
    // The sides are whatever the file says: the join's own checks refuse
    // any outside 16 to 8192 before a frame is read.
    const std::optional<kvx::SegmentTag> tag = kvx::segmentTagOf(header->comment);
    const std::uint64_t frames = tag ? tag->count : header->frames.value_or(1);
    const kvx::Result<void> read = gif ? kvx::video::checkJoinedGif(file.path(), "out.gif", frames)
                                       : kvx::video::checkJoinedVideo(file.path(), "out.mp4", frames);
    if (!read) {
        requireOneLine(read.error(), "a refused read-back says why in one line");
    }
    return 0;
}
