// Writes, seeks and the size query of an AVIOContext, answered by the
// AtomicFile it was opened for.
#include "video/AtomicFileIo.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <array>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string_view>

namespace kvx::video {
namespace {

// The size of the buffer given to avio_alloc_context; the muxer's bytes reach writeBytes in chunks
// of at most this size.
constexpr int kIoBufferBytes = 64 * 1024;

// The bytes an AVIOContext hands its writer: const from FFmpeg 7 on.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
using IoBytes = const std::uint8_t*;
#else
using IoBytes = std::uint8_t*;
#endif

int writeBytes(void* opaque, IoBytes bytes, int count)
{
    auto* file = static_cast<AtomicFile*>(opaque);
    file->write(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count)));
    // The AtomicFile keeps its own error; the muxer only learns through EIO that the write failed.
    return file->failed() ? AVERROR(EIO) : count;
}

std::int64_t seekTo(void* opaque, std::int64_t offset, int whence)
{
    auto* file = static_cast<AtomicFile*>(opaque);
    const auto size = static_cast<std::int64_t>(file->size());
    // AVSEEK_FORCE is masked off, so a forced seek is handled like a plain one; AVSEEK_SIZE only
    // reports the size and does not move.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        break;
    case SEEK_CUR:
        // Relative seeks are made absolute: at position 100, an offset of -20 from SEEK_CUR goes
        // to 80.
        offset += static_cast<std::int64_t>(file->position());
        break;
    case SEEK_END:
        offset += size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // A target before the start, or one the file cannot reach, fails as EINVAL, and the position
    // does not change.
    if (offset < 0 || !file->seek(static_cast<std::uint64_t>(offset))) {
        return AVERROR(EINVAL);
    }
    return offset;
}

} // namespace

int AtomicFileIo::open(AtomicFile& file)
{
    // Reopening first frees any earlier context, so one object can serve file after file.
    close();
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    if (buffer == nullptr) {
        return AVERROR(ENOMEM);
    }
    // Write flag 1, with no read callback: the context only writes and seeks, and the file is its
    // opaque pointer.
    m_context = avio_alloc_context(buffer, kIoBufferBytes, 1, &file, nullptr, &writeBytes, &seekTo);
    if (m_context == nullptr) {
        // The context never took the buffer, so it is freed here.
        av_free(buffer);
        return AVERROR(ENOMEM);
    }
    return 0;
}

int AtomicFileIo::flush()
{
    // The flush is checked twice: the context's own error first, then the file's failure.
    avio_flush(m_context);
    if (m_context->error < 0) {
        return m_context->error;
    }
    return static_cast<AtomicFile*>(m_context->opaque)->failed() ? AVERROR(EIO) : 0;
}

void AtomicFileIo::close()
{
    if (m_context != nullptr) {
        // avio_context_free does not free the buffer, which FFmpeg may have replaced, so it is
        // freed from the context first.
        av_freep(&m_context->buffer);
        avio_context_free(&m_context);
    }
}

std::string ffmpegReason(int error)
{
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
    // av_strerror returns a negative value when it has no words for a code; the number is then
    // shown.
    if (av_strerror(error, text.data(), text.size()) != 0) {
        return "FFmpeg error " + std::to_string(error);
    }
    return text.data();
}

void quietFfmpeg()
{
    static std::once_flag quiet;
    // The log level is global to the process, and call_once sets it once even when threads race.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
}

} // namespace kvx::video
