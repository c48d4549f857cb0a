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
// content, so the user's link stays a link. A link whose text names nothing
// though the kernel follows it (/proc/self/fd/1 to a pipe, as /dev/stdout
// is) is where the chain stops: only the kernel can follow it.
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
        std::string following = next.starts_with('/') ? next : folderOf(current) + next;
        struct stat there { };
        struct stat followed { };
        if (::lstat(following.c_str(), &there) != 0 && ::stat(current.c_str(), &followed) == 0) {
            return {current, 0};
        }
        current = std::move(following);
    }
    return {{}, ELOOP};
}

// No write bit at all: protected by its owner, though root could write it.
bool readOnly(const struct stat& info)
{
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

struct TargetCheck {
    std::string destination; // the file that gets the bytes; empty on failure
    bool exists = false;
    // Written into rather than replaced: a FIFO, a character device (a
    // terminal, the null device), or what a link only the kernel follows
    // ends at; renaming over it would put a plain file in its place.
    bool inPlace = false;
    struct stat info { };
    int error = 0;
    const char* reason = nullptr; // in place of error's words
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
    if (check.exists) {
        struct stat own { };
        const bool kernelLink = ::lstat(behind.path.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
        const mode_t type = check.info.st_mode & S_IFMT;
        if (type == S_IFDIR) {
            check.error = EISDIR;
            return check;
        }
        if (type != S_IFREG && type != S_IFIFO && type != S_IFCHR) {
            check.reason = "it is not a regular file, a FIFO or a character device";
            return check;
        }
        check.inPlace = type != S_IFREG || kernelLink;
        // A file the user protected is refused as the folder would refuse a
        // new one: by its write bits, which root would pass over, and by the
        // system's answer.
        if (readOnly(check.info)) {
            check.error = EACCES;
            return check;
        }
        if (::faccessat(AT_FDCWD, behind.path.c_str(), W_OK, AT_EACCESS) != 0) {
            check.error = errno;
            return check;
        }
    }
    if (!check.inPlace) {
        // The temporary file and the rename need a folder that may be written.
        const std::string folder = folderOf(behind.path);
        const char* const folderPath = folder.empty() ? "." : folder.c_str();
        struct stat folderInfo { };
        if (::stat(folderPath, &folderInfo) == 0 && readOnly(folderInfo)) {
            check.error = EACCES;
            return check;
        }
        if (::faccessat(AT_FDCWD, folderPath, W_OK | X_OK, AT_EACCESS) != 0) {
            check.error = errno;
            return check;
        }
    }
    check.destination = behind.path;
    return check;
}

// Where a target written in place is first written whole: the system's
// folder for temporary files.
std::string stagingFolder()
{
    const char* folder = std::getenv("TMPDIR");
    std::string staging = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    if (!staging.ends_with('/')) {
        staging += '/';
    }
    return staging;
}

// Copies the whole of `from` into the open `to`; 0, or errno.
int copyInto(int to, const std::string& from)
{
    const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        return errno;
    }
    std::vector<char> buffer(std::size_t{1} << 16);
    int error = 0;
    while (error == 0) {
        const ssize_t got = ::read(source, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno != EINTR) {
                error = errno;
            }
            continue;
        }
        if (got == 0) {
            break;
        }
        for (ssize_t done = 0; done < got && error == 0;) {
            const ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno != EINTR) {
                    error = errno;
                }
                continue;
            }
            done += put;
        }
    }
    ::close(source);
    return error;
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
    , m_inPlace(std::exchange(other.m_inPlace, false))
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
        m_inPlace = std::exchange(other.m_inPlace, false);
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

namespace {

std::string refusal(const std::string& targetPath, const TargetCheck& check)
{
    return "Cannot write " + targetPath + ": "
        + (check.reason != nullptr ? check.reason : std::strerror(check.error));
}

} // namespace

Result<void> AtomicFile::checkTarget(const std::string& targetPath)
{
    const TargetCheck check = checkDestination(targetPath);
    if (check.destination.empty()) {
        return failure(refusal(targetPath, check));
    }
    return {};
}

bool AtomicFile::open(const std::string& targetPath)
{
    abandon();
    m_target = targetPath;
    m_error.clear();
    const TargetCheck check = checkDestination(targetPath);
    if (check.destination.empty()) {
        m_error = refusal(targetPath, check);
        return false;
    }
    // The temporary file sits beside the file it replaces so the rename
    // stays on one file system and replaces it in one step. One written in
    // place is only copied at the end, from wherever files may be made.
    TemporaryFile temporary
        = createTemporaryFile(check.inPlace ? stagingFolder() : folderOf(check.destination));
    if (temporary.descriptor < 0) {
        fail("write", temporary.error);
        return false;
    }
    // A replaced file keeps its owner and group, where the process may set
    // them, and its permissions (set after them, which may clear some of
    // them); a new one has the mode the kernel gave it.
    if (check.exists && !check.inPlace) {
        if (::fchown(temporary.descriptor, check.info.st_uid, check.info.st_gid) != 0
            && ::fchown(temporary.descriptor, static_cast<uid_t>(-1), check.info.st_gid) != 0) {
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
    m_inPlace = check.inPlace;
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
    if (m_inPlace) {
        return copyInPlace();
    }
    if (std::rename(m_temporary.path.c_str(), m_destination.c_str()) != 0) {
        fail("replace", errno);
        abandon();
        return false;
    }
    forgetTemporaryFile(m_temporary);
    m_temporary = {};
    return true;
}

// Opening a FIFO waits for its reader, as any writer's would.
bool AtomicFile::copyInPlace()
{
    struct stat info { };
    const bool regular = ::stat(m_destination.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    const int target = ::open(m_destination.c_str(), O_WRONLY | O_CLOEXEC | (regular ? O_TRUNC : 0));
    int error = target < 0 ? errno : copyInto(target, m_temporary.path);
    if (target >= 0 && ::close(target) != 0 && error == 0) {
        error = errno;
    }
    abandon();
    if (error != 0) {
        fail("write", error);
        return false;
    }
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
