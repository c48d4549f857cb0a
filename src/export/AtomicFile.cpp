// Output files written under a temporary name and renamed into place.
#include "export/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

// Links a path may pass through before it counts as a loop, as the kernel
// counts them.
constexpr int kMostLinks = 40;

struct FileBehind {
    std::string path; // empty when the chain of links cannot be followed
    int error = 0;
};

// The file that a chain of symbolic links ends at (which need not exist
// yet), or the path itself when it is no link: that file gets the new
// content, so the user's link stays a link.
FileBehind fileBehind(const std::string& path)
{
    std::string current = path;
    std::vector<char> target(PATH_MAX);
    for (int links = 0; links < kMostLinks; ++links) {
        struct stat info { };
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return {current, 0};
        }
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0) {
            return {{}, errno};
        }
        if (static_cast<std::size_t>(length) == target.size()) {
            return {{}, ENAMETOOLONG};
        }
        const std::string next(target.data(), static_cast<std::size_t>(length));
        current = next.starts_with('/') ? next : folderOf(current) + next;
    }
    return {{}, ELOOP};
}

struct TargetCheck {
    std::string destination; // the file that gets the bytes; empty on failure
    bool exists = false;
    struct stat info { };
    int error = 0;
};

// What a write to `path` would meet: the file behind its links, whether it
// exists, and why the write would fail, if it would.
TargetCheck checkDestination(const std::string& path)
{
    TargetCheck check;
    const FileBehind behind = fileBehind(path);
    if (behind.path.empty()) {
        check.error = behind.error;
        return check;
    }
    check.exists = ::stat(behind.path.c_str(), &check.info) == 0;
    if (check.exists && S_ISDIR(check.info.st_mode)) {
        check.error = EISDIR;
        return check;
    }
    // The rename would replace a file the user protected: refuse it as the
    // folder would refuse a new one.
    if (check.exists && ::faccessat(AT_FDCWD, behind.path.c_str(), W_OK, AT_EACCESS) != 0) {
        check.error = errno;
        return check;
    }
    // The temporary file and the rename need a folder that may be written.
    const std::string folder = folderOf(behind.path);
    if (::faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        check.error = errno;
        return check;
    }
    check.destination = behind.path;
    return check;
}

} // namespace

AtomicFile::~AtomicFile()
{
    abandon();
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : m_file(std::exchange(other.m_file, nullptr))
    , m_target(std::move(other.m_target))
    , m_temporary(std::exchange(other.m_temporary, {}))
    , m_finished(std::exchange(other.m_finished, false))
    , m_destination(std::move(other.m_destination))
    , m_error(std::move(other.m_error))
    , m_written(other.m_written)
    , m_position(other.m_position)
    , m_writebackFrom(other.m_writebackFrom)
{
}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept
{
    if (this != &other) {
        abandon();
        m_file = std::exchange(other.m_file, nullptr);
        m_target = std::move(other.m_target);
        m_temporary = std::exchange(other.m_temporary, {});
        m_finished = std::exchange(other.m_finished, false);
        m_destination = std::move(other.m_destination);
        m_error = std::move(other.m_error);
        m_written = other.m_written;
        m_position = other.m_position;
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

Result<void> AtomicFile::checkTarget(const std::string& targetPath)
{
    const TargetCheck check = checkDestination(targetPath);
    if (check.error != 0) {
        return failure(std::string("Cannot write ") + targetPath + ": " + std::strerror(check.error));
    }
    return {};
}

bool AtomicFile::open(const std::string& targetPath)
{
    abandon();
    m_target = targetPath;
    m_error.clear();
    const TargetCheck check = checkDestination(targetPath);
    if (check.error != 0) {
        fail("write", check.error);
        return false;
    }
    // The temporary file sits beside the file it replaces so the rename
    // stays on one file system and replaces it in one step.
    TemporaryFile temporary = createTemporaryFile(folderOf(check.destination));
    if (temporary.descriptor < 0) {
        fail("write", temporary.error);
        return false;
    }
    // A replaced file keeps its group, where the process may set it, and
    // its permissions (set after the group, which may clear some of them);
    // a new one has the mode the kernel gave it.
    if (check.exists) {
        if (::fchown(temporary.descriptor, static_cast<uid_t>(-1), check.info.st_gid) != 0) {
            // Not a member of that group: the file takes the process's group.
        }
        ::fchmod(temporary.descriptor, check.info.st_mode & 07777);
    }
    m_file = ::fdopen(temporary.descriptor, "wb");
    if (m_file == nullptr) {
        const int error = errno;
        ::close(temporary.descriptor);
        ::unlink(temporary.path.c_str());
        forgetTemporaryFile(temporary);
        fail("write", error);
        return false;
    }
    m_temporary = std::move(temporary);
    m_destination = check.destination;
    m_finished = false;
    m_written = 0;
    m_position = 0;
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
    m_position += bytes.size();
    if (m_position <= m_written) {
        return; // bytes written over, already counted
    }
    m_written = m_position;
    if (m_written - m_writebackFrom >= kWritebackStep) {
        startWriteback();
    }
}

bool AtomicFile::seek(std::uint64_t offset)
{
    if (m_file == nullptr || failed()) {
        return false;
    }
    if (offset > m_written) {
        fail("write", EINVAL);
        return false;
    }
    if (::fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0) {
        fail("write", errno);
        return false;
    }
    m_position = static_cast<std::size_t>(offset);
    return true;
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

bool AtomicFile::finish()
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
    if (failed()) {
        abandon();
        return false;
    }
    m_finished = true;
    return true;
}

bool AtomicFile::replace()
{
    if (!m_finished) {
        if (m_error.empty()) {
            m_error = "Cannot write " + m_target + ": the file is not complete";
        }
        abandon();
        return false;
    }
    m_finished = false;
    if (std::rename(m_temporary.path.c_str(), m_destination.c_str()) != 0) {
        fail("replace", errno);
        abandon();
        return false;
    }
    forgetTemporaryFile(m_temporary);
    m_temporary = {};
    return true;
}

void AtomicFile::abandon()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_finished = false;
    if (!m_temporary.path.empty()) {
        // Removed before it leaves the list, so a signal in between finds
        // nothing left rather than a file nobody removes.
        ::unlink(m_temporary.path.c_str());
        forgetTemporaryFile(m_temporary);
        m_temporary = {};
    }
}

} // namespace kvx
