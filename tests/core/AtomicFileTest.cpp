// Where an output file's bytes land: through links, with the old file's
// permissions, and never over a file the user protected.
#include "export/AtomicFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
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

TEST(AtomicFileTest, AReplacedFileKeepsItsGroup)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file a group it is not a member of";
    }
    TempFolder folder;
    const std::string path = folder.write("run1.kvx", "old\r\n");
    constexpr gid_t kOtherGroup = 65534;
    ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), kOtherGroup), 0);
    ASSERT_EQ(writeAtomically(path, "new\r\n"), "");
    struct stat info { };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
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
// link, though its folder may be written.
TEST(AtomicFileTest, AReadOnlyTargetIsRefusedBeforeAnythingIsWritten)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root, which writes read-only files regardless";
    }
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

} // namespace
} // namespace kvx
