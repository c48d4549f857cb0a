// The glue between FFmpeg's muxers and an AtomicFile: an AVIOContext whose
// writes and seeks go to the file, and FFmpeg's error codes in words.
#pragma once

#include "export/AtomicFile.h"

#include <string>

struct AVIOContext;

namespace kvx::video {

class AtomicFileIo {
public:
    AtomicFileIo() = default;
    ~AtomicFileIo() { close(); }
    AtomicFileIo(const AtomicFileIo&) = delete;
    AtomicFileIo& operator=(const AtomicFileIo&) = delete;

    // Starts a context writing to `file`, which must outlive it; 0, or an
    // FFmpeg error code.
    [[nodiscard]] int open(AtomicFile& file);
    // For a muxer's `pb` (with AVFMT_FLAG_CUSTOM_IO); nullptr when closed.
    [[nodiscard]] AVIOContext* context() const { return m_context; }
    // Hands the buffered bytes to the file; 0, or the context's or the
    // file's error as an FFmpeg code.
    [[nodiscard]] int flush();
    // Frees the context without writing what it still holds.
    void close();

private:
    AVIOContext* m_context = nullptr;
};

// FFmpeg's words for an error code: "No such file or directory".
[[nodiscard]] std::string ffmpegReason(int error);

// Keeps FFmpeg's own messages off the terminal: every failure comes back
// as a message of ours.
void quietFfmpeg();

} // namespace kvx::video
