// Where an output file's bytes land: through links, with the old file's
// permissions, and never over a file the user protected; when several land
// together; and what a termination signal leaves.
#include "export/AtomicFile.h"
#include "export/TemporaryFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <latch>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kvx {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Writes the bytes to the target in one go; the error, or "" on success.
std::string writeAtomically(const std::string& target, const std::string& bytes)
{
    AtomicFile file;
    if (!file.open(target)) {
        return file.error();
    }
    file.write(bytes);
    return file.commit() ? std::string() : file.error();
}

unsigned modeOf(const std::string& path)
{
    struct stat info { };
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777U;
}

// Names under the folder, recursively, that look like a temporary file.
std::vector<std::string> leftovers(const TempFolder& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
        if (entry.path().filename().string().starts_with(".kvx-")) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

TEST(AtomicFileTest, AReplacedFileKeepsItsPermissionsAndANewOneGetsTheUsualMode)
{
    TempFolder folder;
    for (const unsigned mode : {0600U, 0640U, 0751U, 0604U}) {
        SCOPED_TRACE(mode);
        const std::string path = folder.write("out.xyc", "old\r\n");
        fs::permissions(path, static_cast<fs::perms>(mode));
        ASSERT_EQ(writeAtomically(path, "new\r\n"), "");
        EXPECT_EQ(TempFolder::read(path), "new\r\n");
        EXPECT_EQ(modeOf(path), mode);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_EQ(writeAtomically(folder.file("fresh.xyc"), "new\r\n"), "");
    EXPECT_EQ(modeOf(folder.file("fresh.xyc")), 0666U & ~mask);
    EXPECT_TRUE(leftovers(folder).empty());
}

TEST(AtomicFileTest, AReplacedFileKeepsItsOwnerAndGroup)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file an owner or a group of another";
    }
    TempFolder folder;
    const std::string path = folder.write("run1.kvx", "old\r\n");
    constexpr uid_t kOtherOwner = 65534;
    constexpr gid_t kOtherGroup = 65534;
    ASSERT_EQ(::chown(path.c_str(), kOtherOwner, kOtherGroup), 0);
    ASSERT_EQ(writeAtomically(path, "new\r\n"), "");
    struct stat info { };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kOtherOwner);
    EXPECT_EQ(info.st_gid, kOtherGroup);
}

struct LinkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links; // link name, what it holds
    std::string written; // the name the writer is given
    std::string landsIn; // the file that gets the bytes, "{dir}" for the folder
    bool existed; // whether that file held old bytes
};

// The user's link stays a link, and the file it ends at gets the content,
// whether the link is absolute, relative, one of a chain, or not yet
// pointing at a file.
TEST(AtomicFileTest, ALinkStaysALinkAndTheFileItPointsToIsReplaced)
{
    const std::vector<LinkCase> cases{
        {"relative", {{"out.xyc", "data/real.xyc"}}, "out.xyc", "data/real.xyc", true},
        {"absolute", {{"out.xyc", "{dir}/data/real.xyc"}}, "out.xyc", "data/real.xyc", true},
        {"chain", {{"out.xyc", "hop.xyc"}, {"hop.xyc", "data/real.xyc"}}, "out.xyc", "data/real.xyc", true},
        {"up and back", {{"data/link.xyc", "../data/real.xyc"}}, "data/link.xyc", "data/real.xyc", true},
        {"dangling", {{"out.xyc", "data/new.xyc"}}, "out.xyc", "data/new.xyc", false},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        fs::create_directory(folder.path() / "data");
        folder.write("data/real.xyc", "old\r\n");
        fs::permissions(folder.file("data/real.xyc"), static_cast<fs::perms>(0640));
        for (const auto& [link, holds] : c.links) {
            std::string target = holds;
            if (target.starts_with("{dir}")) {
                target.replace(0, 5, folder.path().string());
            }
            fs::create_symlink(target, folder.path() / link);
        }
        ASSERT_EQ(writeAtomically(folder.file(c.written), "new\r\n"), "");
        for (const auto& [link, holds] : c.links) {
            EXPECT_TRUE(fs::is_symlink(folder.path() / link)) << link;
        }
        EXPECT_EQ(TempFolder::read(folder.file(c.landsIn)), "new\r\n");
        if (c.existed) {
            EXPECT_EQ(modeOf(folder.file(c.landsIn)), 0640U);
        }
        EXPECT_TRUE(leftovers(folder).empty());
    }
}

TEST(AtomicFileTest, ALinkLoopIsRefused)
{
    TempFolder folder;
    fs::create_symlink("b.xyc", folder.path() / "a.xyc");
    fs::create_symlink("a.xyc", folder.path() / "b.xyc");
    const std::string path = folder.file("a.xyc");
    EXPECT_EQ(
        writeAtomically(path, "new\r\n"), "Cannot write " + path + ": Too many levels of symbolic links");
    EXPECT_EQ(folder.listing(), "a.xyc b.xyc ");
}

// A file the user made read-only stays as it was, directly or behind a
// link, though its folder may be written; root too is refused by its mode.
TEST(AtomicFileTest, AReadOnlyTargetIsRefusedBeforeAnythingIsWritten)
{
    TempFolder folder;
    const std::string protectedFile = folder.write("keep.kvx", "old\r\n");
    fs::permissions(protectedFile, static_cast<fs::perms>(0444));
    fs::create_symlink("keep.kvx", folder.path() / "link.kvx");
    for (const char* name : {"keep.kvx", "link.kvx"}) {
        const std::string path = folder.file(name);
        AtomicFile file;
        EXPECT_FALSE(file.open(path));
        EXPECT_EQ(file.error(), "Cannot write " + path + ": Permission denied");
        EXPECT_EQ(TempFolder::read(protectedFile), "old\r\n");
        EXPECT_EQ(modeOf(protectedFile), 0444U);
        EXPECT_TRUE(fs::is_symlink(folder.path() / "link.kvx"));
        EXPECT_EQ(folder.listing(), "keep.kvx link.kvx ");
    }
}

std::string checkFailure(const std::string& path)
{
    const Result<void> checked = AtomicFile::checkTarget(path);
    return checked ? std::string() : checked.error();
}

bool isFifo(const std::string& path)
{
    struct stat info { };
    return ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Reads what is waiting in a pipe or FIFO opened without blocking.
std::string drained(int descriptor)
{
    std::string bytes;
    char buffer[256];
    for (ssize_t got = 0; (got = ::read(descriptor, buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

// A target that is not a regular file is never renamed over: a FIFO, a
// pipe behind /proc/self/fd (as /dev/stdout is) and a character device get
// the bytes written into them, and stay what they were; what else is there
// is refused.
TEST(AtomicFileTest, ATargetThatIsNoRegularFileIsWrittenIntoOrRefused)
{
    TempFolder folder;
    const std::string fifo = folder.file("out.mp4");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink("out.mp4", folder.path() / "link.mp4");
    for (const char* name : {"out.mp4", "link.mp4"}) {
        SCOPED_TRACE(name);
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        EXPECT_EQ(checkFailure(folder.file(name)), "");
        EXPECT_EQ(writeAtomically(folder.file(name), "new bytes"), "");
        EXPECT_EQ(drained(reader), "new bytes");
        ::close(reader);
        EXPECT_TRUE(isFifo(fifo));
    }

    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC), 0);
    EXPECT_EQ(writeAtomically("/proc/self/fd/" + std::to_string(pipeEnds[1]), "piped"), "");
    EXPECT_EQ(drained(pipeEnds[0]), "piped");
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);

    // A private null device: only root may make one.
    const std::string null = folder.file("null");
    if (::mknod(null.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
        fs::create_symlink(null, folder.path() / "to-null.gif");
        EXPECT_EQ(writeAtomically(folder.file("to-null.gif"), "gone"), "");
        struct stat info { };
        ASSERT_EQ(::lstat(null.c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
        EXPECT_EQ(info.st_rdev, ::makedev(1, 3));
        fs::remove(null);
        fs::remove(folder.path() / "to-null.gif");
    }

    const std::string socketPath = folder.file("out.sock");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string notAFile
        = "Cannot write " + socketPath + ": it is not a regular file, a FIFO or a character device";
    EXPECT_EQ(checkFailure(socketPath), notAFile);
    EXPECT_EQ(writeAtomically(socketPath, "new"), notAFile);
    ::close(listener);
    EXPECT_EQ(folder.listing(), "link.mp4 out.mp4 out.sock ");
    EXPECT_TRUE(leftovers(folder).empty());
}

// Files that belong together: each is complete under its temporary name
// before any replaces its target, and one that fails leaves every target.
TEST(AtomicFileTest, FinishedFilesReplaceTheirTargetsOnlyWhenToldAndNeverWhenDropped)
{
    TempFolder folder;
    const std::string first = folder.write("out.xyc", "old 1\r\n");
    const std::string second = folder.write("out.qvc", "old 2\r\n");
    {
        AtomicFile one;
        AtomicFile two;
        ASSERT_TRUE(one.open(first));
        ASSERT_TRUE(two.open(second));
        one.write("new 1\r\n");
        two.write("new 2\r\n");
        ASSERT_TRUE(one.finish());
        ASSERT_TRUE(two.finish());
        EXPECT_EQ(TempFolder::read(first), "old 1\r\n");
        EXPECT_EQ(leftovers(folder).size(), 2U) << "both complete, neither in place";
        ASSERT_TRUE(one.replace());
        // Dropped before its rename: its target stays as it was.
    }
    EXPECT_EQ(TempFolder::read(first), "new 1\r\n");
    EXPECT_EQ(TempFolder::read(second), "old 2\r\n");
    EXPECT_TRUE(leftovers(folder).empty());

    AtomicFile unfinished;
    ASSERT_TRUE(unfinished.open(second));
    EXPECT_FALSE(unfinished.replace());
    EXPECT_EQ(unfinished.error(), "Cannot write " + second + ": the file is not complete");
    EXPECT_EQ(TempFolder::read(second), "old 2\r\n");
    EXPECT_TRUE(leftovers(folder).empty());
}

// A container writer goes back to fill in a size once the data after it
// is written, then on at the end; a seek past the end is refused.
TEST(AtomicFileTest, SeekWritesOverEarlierBytesAndOnAtTheEnd)
{
    TempFolder folder;
    const std::string path = folder.write("out.mp4", "old");
    AtomicFile file;
    ASSERT_TRUE(file.open(path));
    file.write("size????data");
    ASSERT_TRUE(file.seek(4));
    file.write("0012");
    EXPECT_EQ(file.position(), 8U);
    EXPECT_EQ(file.size(), 12U);
    ASSERT_TRUE(file.seek(file.size()));
    file.write("+index");
    EXPECT_EQ(file.size(), 18U);
    ASSERT_TRUE(file.seek(0));
    file.write("SIZE0012data+indexMORE"); // over all of it and past the end
    EXPECT_EQ(file.size(), 22U);
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(TempFolder::read(path), "SIZE0012data+indexMORE");

    ASSERT_TRUE(file.open(path));
    file.write("abc");
    EXPECT_FALSE(file.seek(4));
    EXPECT_EQ(file.error(), "Cannot write " + path + ": Invalid argument");
    file.write("lost");
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(TempFolder::read(path), "SIZE0012data+indexMORE");
    EXPECT_TRUE(leftovers(folder).empty());
}

// What a run asks of each target before it writes any: the same refusals
// as open(), without creating anything.
TEST(AtomicFileTest, CheckTargetRefusesWhatOpenWouldAndCreatesNothing)
{
    TempFolder folder;
    folder.write("old.xyc", "old\r\n");
    fs::create_directory(folder.path() / "dir.xyc");
    fs::create_symlink("loop.xyc", folder.path() / "loop.xyc");
    const struct {
        const char* name;
        const char* reason; // "" when it may be written
    } cases[] = {
        {"old.xyc", ""},
        {"new.xyc", ""},
        {"dir.xyc", "Is a directory"},
        {"loop.xyc", "Too many levels of symbolic links"},
        {"missing/new.xyc", "No such file or directory"},
        {"old.xyc/new.xyc", "Not a directory"},
    };
    for (const auto& c : cases) {
        const std::string path = folder.file(c.name);
        const std::string expected = *c.reason == '\0' ? "" : "Cannot write " + path + ": " + c.reason;
        const Result<void> checked = AtomicFile::checkTarget(path);
        EXPECT_EQ(checked ? "" : checked.error(), expected) << c.name;
        AtomicFile file;
        EXPECT_EQ(file.open(path) ? "" : file.error(), expected) << c.name;
    }
    EXPECT_EQ(folder.listing(), "dir.xyc loop.xyc old.xyc ");
}

// A read-only file, and a read-only folder for a new one, are refused
// before anything is written, by root as well.
TEST(AtomicFileTest, CheckTargetRefusesAReadOnlyFileOrFolder)
{
    TempFolder folder;
    const std::string kept = folder.write("keep.qvb", "old\r\n");
    fs::permissions(kept, fs::perms::owner_read);
    EXPECT_EQ(AtomicFile::checkTarget(kept).error(), "Cannot write " + kept + ": Permission denied");
    fs::create_directory(folder.path() / "shut");
    fs::permissions(folder.path() / "shut", fs::perms::owner_read | fs::perms::owner_exec);
    const std::string inShut = folder.file("shut/new.qvb");
    EXPECT_EQ(AtomicFile::checkTarget(inShut).error(), "Cannot write " + inShut + ": Permission denied");
    fs::permissions(folder.path() / "shut", fs::perms::owner_all);
}

// Threads saving at the same time (the Explorer saves its images from
// threads of its own) give every new file the mode the umask allows, and
// leave the umask as it was. Each thread writes into a folder of its own,
// so that neither waits for the other's folder.
TEST(AtomicFileTest, ThreadsSavingAtOnceGiveEveryNewFileTheUsualModeAndKeepTheUmask)
{
    constexpr mode_t kMask = 027;
    const mode_t saved = ::umask(kMask);
    TempFolder folder;
    constexpr std::size_t kThreads = 2;
    constexpr int kFilesEach = 4000;
    constexpr int kKeptEvery = 400; // most are dropped: a sync for each would be slow
    std::latch start(kThreads);
    std::vector<int> wrongModes(kThreads, 0);
    std::vector<std::thread> savers;
    for (std::size_t t = 0; t < kThreads; ++t) {
        const fs::path mine = folder.path() / ("thread" + std::to_string(t));
        fs::create_directory(mine);
        savers.emplace_back([&wrongModes, &start, mine, t] {
            start.arrive_and_wait();
            for (int k = 0; k < kFilesEach; ++k) {
                AtomicFile file;
                if (!file.open((mine / ("f" + std::to_string(k))).string())) {
                    ++wrongModes[t];
                    continue;
                }
                // The temporary file has the mode the new file will have.
                for (const auto& entry : fs::directory_iterator(mine)) {
                    if (entry.path().filename().string().starts_with(".kvx-")
                        && modeOf(entry.path().string()) != (0666U & ~kMask)) {
                        ++wrongModes[t];
                    }
                }
                if (k % kKeptEvery == 0 && !file.commit()) {
                    ++wrongModes[t];
                }
            }
        });
    }
    for (std::thread& saver : savers) {
        saver.join();
    }
    const mode_t after = ::umask(saved);
    EXPECT_EQ(after, kMask);
    EXPECT_EQ(wrongModes, std::vector<int>(kThreads, 0));
    std::size_t kept = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
        if (entry.is_regular_file()) {
            ++kept;
            EXPECT_EQ(modeOf(entry.path().string()), 0666U & ~kMask) << entry.path();
        }
    }
    EXPECT_EQ(kept, kThreads * (kFilesEach / kKeptEvery));
}

struct SignalCase {
    int signalNumber;
    bool ignored; // ignored before the program starts, as under nohup
};

// A program ended by SIGTERM, SIGINT or SIGHUP removes its temporary files,
// finished or not, and ends as the signal would have ended it; the old
// files stay whole. A signal the program was started ignoring stays ignored.
TEST(AtomicFileTest, ATerminationSignalRemovesTheTemporaryFilesAndEndsTheProgram)
{
    const std::vector<SignalCase> cases{{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGHUP, true}};
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(::strsignal(c.signalNumber) + std::string(c.ignored ? ", ignored" : ""));
        TempFolder folder;
        const std::string first = folder.write("out.xyb", "old\r\n");
        const std::string second = folder.file("out.qvb");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // As the case says, whatever the test itself was started with
            // (a background job ignores SIGINT, nohup SIGHUP).
            std::signal(c.signalNumber, c.ignored ? SIG_IGN : SIG_DFL);
            removeTemporaryFilesOnTermination();
            AtomicFile finished;
            AtomicFile writing;
            if (!finished.open(first) || !writing.open(second)) {
                ::_exit(3);
            }
            finished.write("new\r\n");
            writing.write("new\r\n");
            if (!finished.finish()) {
                ::_exit(4);
            }
            ::raise(c.signalNumber);
            ::_exit(leftovers(folder).size() == 2 ? 0 : 5);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (c.ignored) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signalNumber) << "status " << status;
            EXPECT_TRUE(leftovers(folder).empty());
        }
        EXPECT_EQ(TempFolder::read(first), "old\r\n");
        EXPECT_FALSE(fs::exists(second));
    }
}

} // namespace
} // namespace kvx
