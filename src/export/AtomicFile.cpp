// Output files written under a temporary name and renamed into place.
#include "export/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kvx {
namespace {

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return {};
    }
    return path.substr(0, slash + 1);
}

} // namespace

AtomicFile::~AtomicFile()
{
    abandon();
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : m_file(std::exchange(other.m_file, nullptr))
    , m_target(std::move(other.m_target))
    , m_temporary(std::move(other.m_temporary))
    , m_error(std::move(other.m_error))
    , m_written(other.m_written)
    , m_writebackFrom(other.m_writebackFrom)
{
}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept
{
    if (this != &other) {
        abandon();
        m_file = std::exchange(other.m_file, nullptr);
        m_target = std::move(other.m_target);
        m_temporary = std::move(other.m_temporary);
        m_error = std::move(other.m_error);
        m_written = other.m_written;
        m_writebackFrom = other.m_writebackFrom;
    }
    return *this;
}

void AtomicFile::fail(const char* what, int errorNumber)
{
    if (m_error.empty()) {
        m_error = std::string("Cannot ") + what + " " + m_target + ": " + std::strerror(errorNumber);
    }
}

bool AtomicFile::open(const std::string& targetPath)
{
    abandon();
    m_target = targetPath;
    m_error.clear();
    struct stat info { };
    if (::stat(targetPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        fail("write", EISDIR);
        return false;
    }
    // The temporary file sits beside the target so the rename stays on one
    // file system and replaces the target in one step.
    std::string pattern = folderOf(targetPath) + ".kvx-XXXXXX";
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) {
        fail("write", errno);
        return false;
    }
    ::fchmod(
        descriptor, 0666 & ~[] {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            return mask;
        }());
    m_file = ::fdopen(descriptor, "wb");
    if (m_file == nullptr) {
        const int error = errno;
        ::close(descriptor);
        ::unlink(pattern.c_str());
        fail("write", error);
        return false;
    }
    m_temporary = pattern;
    m_written = 0;
    m_writebackFrom = 0;
    return true;
}

void AtomicFile::write(std::string_view bytes)
{
    if (m_file == nullptr || failed() || bytes.empty()) {
        return;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
        fail("write", errno != 0 ? errno : EIO);
        return;
    }
    m_written += bytes.size();
    if (m_written - m_writebackFrom >= kWritebackStep) {
        startWriteback();
    }
}

// A large file is handed to the disk while the run still draws, so that the
// sync at commit waits only for its last part. Only a hint: a failure here
// shows again, and is reported, at commit.
void AtomicFile::startWriteback()
{
#ifdef __linux__
    if (std::fflush(m_file) != 0) {
        return;
    }
    ::sync_file_range(::fileno(m_file), static_cast<off_t>(m_writebackFrom),
        static_cast<off_t>(m_written - m_writebackFrom), SYNC_FILE_RANGE_WRITE);
#endif
    m_writebackFrom = m_written;
}

bool AtomicFile::commit()
{
    if (m_file == nullptr) {
        if (m_error.empty()) {
            m_error = "Cannot write " + m_target + ": the file is not open";
        }
        return false;
    }
    if (!failed() && std::fflush(m_file) != 0) {
        fail("write", errno);
    }
    if (!failed() && ::fsync(::fileno(m_file)) != 0) {
        fail("write", errno);
    }
    const int closed = std::fclose(m_file);
    m_file = nullptr;
    if (!failed() && closed != 0) {
        fail("write", errno);
    }
    if (!failed() && std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        fail("replace", errno);
    }
    if (failed()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        return false;
    }
    m_temporary.clear();
    return true;
}

void AtomicFile::abandon()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

} // namespace kvx
