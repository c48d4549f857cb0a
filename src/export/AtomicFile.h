// An output file written under a temporary name in the target's folder and
// renamed over the target only when complete, so a failed write never
// destroys or half-writes the file of that name. A target that is a link
// stays a link, and a replaced file keeps its owner, group and permissions.
// A target that is a FIFO or a character device (a terminal, the null
// device, standard output) is never replaced: the complete bytes are
// written into it. A read-only file or folder is refused, even for root.
#pragma once

#include "export/TemporaryFiles.h"
#include "text/Result.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace kvx {

class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile(); // removes the temporary file unless committed
    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&& other) noexcept;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Passes when open() could create a file for `targetPath` and its rename
    // could replace the target, else "Cannot write <target>: <reason>";
    // creates nothing. A run asks this of every target before it writes.
    [[nodiscard]] static Result<void> checkTarget(const std::string& targetPath);

    // Creates the temporary file; false with error() set when it cannot, or
    // when the target exists and the user may not write it.
    [[nodiscard]] bool open(const std::string& targetPath);
    // Writes bytes where the file stands (at its end unless seek() moved
    // it); the first failure is kept and later writes do nothing.
    void write(std::string_view bytes);
    // Moves where the next bytes go, for writers that fill in a size or an
    // index at the end (as video containers do). An offset past the end is
    // refused: it would leave a hole of zeros. False with error() set.
    [[nodiscard]] bool seek(std::uint64_t offset);
    // Where the next bytes go, and the length of the file so far.
    [[nodiscard]] std::uint64_t position() const { return m_position; }
    [[nodiscard]] std::uint64_t size() const { return m_written; }
    // Flushes, syncs, closes and renames over the target. False with error()
    // set on any failure, the temporary file removed and the target untouched.
    [[nodiscard]] bool commit() { return finish() && replace(); }
    // commit() in two steps, so that files which belong together replace
    // their targets only once all of them are complete: finish() makes the
    // temporary file complete, replace() renames it over the target.
    [[nodiscard]] bool finish();
    [[nodiscard]] bool replace();
    // Closes and removes the temporary file; the target stays as it was.
    void abandon();

    [[nodiscard]] bool failed() const { return !m_error.empty(); }
    // "Cannot write <target>: <reason>"
    [[nodiscard]] const std::string& error() const { return m_error; }
    [[nodiscard]] const std::string& targetPath() const { return m_target; }
    // The file being written, whole once finish() has succeeded: a writer
    // may read it back to prove what it holds before replace().
    [[nodiscard]] const std::string& writtenPath() const { return m_temporary.path; }

private:
    // Bytes between hints to the system to start writing them to the disk.
    static constexpr std::size_t kWritebackStep = std::size_t{8} << 20;

    void fail(const char* what, int errorNumber);
    bool copyInPlace();
    void startWriteback();

    std::FILE* m_file = nullptr;
    std::string m_target;
    TemporaryFile m_temporary; // path empty when there is none
    bool m_finished = false;
    bool m_inPlace = false; // copied into the destination rather than renamed
    std::string m_destination; // the target, or the file its links end at
    std::string m_error;
    std::size_t m_written = 0; // the end of the file
    std::size_t m_position = 0;
    std::size_t m_writebackFrom = 0;
};

} // namespace kvx
