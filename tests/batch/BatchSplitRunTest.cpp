// kovane-batch split among tasks: the union of the shards' files is the
// whole run's, the scale file, segments joined into one animation, and the
// refusals.
#include "support/BatchToolRun.h"
#include "support/Hdf5Files.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using kvx::testing::BatchRun;
using kvx::testing::isOneLineUsageError;
using kvx::testing::TempFolder;
namespace fs = std::filesystem;

// The series is 9 by 7 points over 7 frames; the messages and file counts below (7 frames, shards
// of 2, 2 and 3 frames, 6 files a frame) follow from these values.
constexpr int kX = 9;
constexpr int kY = 7;
constexpr int kFrames = 7;

// Each test gets a fresh TempFolder holding the example parameter file as run.kvx, an empty out/
// folder and run.h5 with the dataset ez.
class BatchSplitRunTest : public ::testing::Test {
protected:
    BatchSplitRunTest()
    {
        fs::copy_file(fs::path(KVX_SOURCE_DIR) / "examples" / "gaussian-2fig.kvx", folder.path() / "run.kvx");
        fs::create_directory(folder.path() / "out");
        // ez[i, j, t]: a bump moving along i, largest at the middle frame.
        std::vector<double> values;
        // With t innermost, values fill the last dimension fastest, the row-major order of the
        // shape {kX, kY, kFrames} given to writeHdf5File.
        for (int i = 0; i < kX; ++i) {
            for (int j = 0; j < kY; ++j) {
                for (int t = 0; t < kFrames; ++t) {
                    // The bump's centre along i sits where i/8 equals 0.2 + 0.1t, so it moves by
                    // 0.1 a frame.
                    const double x = i / 8.0 - 0.2 - 0.1 * t;
                    const double y = j / 6.0 - 0.5;
                    // The height is 1 + t(6 - t): 1 at frames 0 and 6 and 10 at frame 3, which is
                    // why the scan names ez[:,:,3] as the maximum frame.
                    values.push_back((1.0 + t * (kFrames - 1 - t)) * std::exp(-8 * (x * x + y * y)));
                }
            }
        }
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a constructor; a
        // failed write is recorded and the test goes on.
        EXPECT_TRUE(
            kvx::testing::writeHdf5File(folder.file("run.h5"), {{"ez", {kX, kY, kFrames}, values, {}}}));
    }

    BatchRun run(const std::string& arguments) const
    {
        return kvx::testing::runBatchTool(arguments, folder.path().string(), folder);
    }

    // A run over the series' frames (all, or `range`) with Write,
    // Normalization and the classic windows' and the Explorer's images of
    // each frame.
    static std::string frames(const std::string& more, const std::string& range = "all")
    {
        // The range goes straight after --frames, so "1:5" selects frames 1 to 4 (the message at
        // the mismatched-frames case counts 4 of them). The --set words point the run at ez, its
        // size and the out/ez prefix, and the parameter file always comes last.
        return "--frames " + range + " --set 'txtInputFileName=run.h5:ez[:,:,0]' --set txtDataX="
            + std::to_string(kX) + " --set txtDataY=" + std::to_string(kY)
            + " --set txtOutputFileName=out/ez --set Check10=1 --set chkNormalization=1 "
              "--set chkDBTransformation=0 --set Option10=1 "
            + more + " run.kvx";
    }
    static constexpr const char* kImages
        = "--image out/f-%04d.png --explorer-image out/e-%04d.png --size 160x96 ";

    // The files of out/ by name, then removed.
    std::map<std::string, std::string> takeOut() const
    {
        // Every file is read before any is removed, so the directory is not changed while it is
        // being iterated. Clearing out/ means each call sees only what the runs since the last
        // call wrote.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder.path() / "out")) {
            files[entry.path().filename().string()] = TempFolder::read(entry.path().string());
        }
        for (const auto& [name, bytes] : files) {
            fs::remove(folder.path() / "out" / name);
        }
        return files;
    }

    TempFolder folder;
};

TEST_F(BatchSplitRunTest, TheShardsFilesAreTheWholeRunsByteForByte)
{
    const BatchRun whole = run(frames(kImages));
    ASSERT_EQ(whole.status, 0) << whole.err;
    // The whole run's files are the reference; the shard runs below must reproduce them byte for
    // byte.
    const std::map<std::string, std::string> expected = takeOut();
    // Seven frames times six files makes 42.
    ASSERT_EQ(expected.size(), kFrames * 6u); // four plot files and two images a frame

    // The scan writes only the scale file and prints its name; out/ stays empty.
    const BatchRun scan = run(frames("--scan-scale scale.json"));
    ASSERT_EQ(scan.status, 0) << scan.err;
    EXPECT_EQ(scan.out, "scale.json\n");
    EXPECT_TRUE(takeOut().empty()) << "the scan writes nothing else";
    const std::string scale = TempFolder::read(folder.file("scale.json"));
    EXPECT_NE(scale.find("\"maximum_frame\": \"ez[:,:,3]\""), std::string::npos) << scale;
    EXPECT_NE(scale.find("\"input\": \"run.h5:ez[:,:,0]\""), std::string::npos) << scale;

    // Three shards of seven frames: 2, 2 and 3, in any order.
    std::map<std::string, std::string> printed;
    // The shards run out of order to show that none of them relies on another having run first.
    for (const char* shard : {"3/3", "1/3", "2/3"}) {
        const BatchRun part = run(frames(std::string(kImages) + "--scale scale.json --shard " + shard));
        ASSERT_EQ(part.status, 0) << shard << ": " << part.err;
        EXPECT_EQ(part.err, "");
        printed[shard] = part.out;
    }
    // Each run prints the Explorer's pictures after the frames' files.
    const auto lines = [](const std::string& text) {
        std::multiset<std::string> set;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            set.insert(line);
        }
        return set;
    };
    EXPECT_EQ(lines(printed["1/3"] + printed["2/3"] + printed["3/3"]), lines(whole.out));
    std::map<std::string, std::string> shards = takeOut();
    ASSERT_EQ(shards.size(), expected.size());
    for (const auto& [name, bytes] : expected) {
        // EXPECT_TRUE on == rather than EXPECT_EQ, so a mismatch prints only the file's name and
        // not its image bytes.
        EXPECT_TRUE(shards[name] == bytes) << name;
    }

    // A scan split among tasks as well: its parts give the same scale.
    for (const char* k : {"1", "2", "3"}) {
        const BatchRun part
            = run(frames(std::string("--scan-scale scale-") + k + ".json --shard " + k + "/3"));
        ASSERT_EQ(part.status, 0) << part.err;
    }
    // The three partial scales are given out of order and must combine into the same scale; shard
    // 2 of 3 holds 2 frames, so 12 files are expected.
    const std::string parts = "--scale scale-2.json --scale scale-3.json --scale scale-1.json ";
    ASSERT_EQ(run(frames(std::string(kImages) + parts + "--shard 2/3")).status, 0);
    shards = takeOut();
    ASSERT_EQ(shards.size(), 2 * 6u);
    for (const auto& [name, bytes] : shards) {
        EXPECT_TRUE(expected.at(name) == bytes) << name;
    }
    // Without scale-2.json, frames 2 and 3 (the second shard's) are unscanned, and the run is
    // refused with that gap named.
    const BatchRun partial = run(frames("--scale scale-1.json --scale scale-3.json --shard 2/3"));
    EXPECT_EQ(partial.status, 1);
    EXPECT_EQ(partial.err,
        "The scale files leave frames 2-3 of 7 unscanned, after scale-1.json; give every part of the scan\n");

    // A Slurm job array's task takes its shard from the environment.
    setenv("SLURM_ARRAY_TASK_ID", "12", 1);
    setenv("SLURM_ARRAY_TASK_MIN", "10", 1);
    setenv("SLURM_ARRAY_TASK_COUNT", "3", 1);
    const BatchRun task = run(frames(std::string(kImages) + "--scale scale.json --shard slurm"));
    // The variables are unset before any assertion, so a failing ASSERT cannot return early and
    // leave them set for later tests.
    for (const char* name : {"SLURM_ARRAY_TASK_ID", "SLURM_ARRAY_TASK_MIN", "SLURM_ARRAY_TASK_COUNT"}) {
        unsetenv(name);
    }
    ASSERT_EQ(task.status, 0) << task.err;
    shards = takeOut();
    ASSERT_EQ(shards.size(), 3 * 6u) << "the third shard: frames 4, 5 and 6";
    for (const auto& [name, bytes] : shards) {
        EXPECT_TRUE(expected.at(name) == bytes) << name;
        // Frames 4 to 6 under %04d give names such as e-0004.png, so every name holds "000".
        EXPECT_NE(name.find("000"), std::string::npos);
    }

    // A task id that would wrap the shard's number is refused by name.
    setenv("SLURM_ARRAY_TASK_ID", "18446744073709551615", 1);
    setenv("SLURM_ARRAY_TASK_MIN", "0", 1);
    setenv("SLURM_ARRAY_TASK_COUNT", "4", 1);
    const BatchRun wrapped = run(frames(std::string(kImages) + "--scale scale.json --shard slurm"));
    for (const char* name : {"SLURM_ARRAY_TASK_ID", "SLURM_ARRAY_TASK_MIN", "SLURM_ARRAY_TASK_COUNT"}) {
        unsetenv(name);
    }
    EXPECT_EQ(wrapped.status, 1);
    EXPECT_EQ(wrapped.err,
        "--shard slurm: SLURM_ARRAY_TASK_ID=18446744073709551615 is not a whole number from 0 to "
        "4294967295\n");
    EXPECT_TRUE(takeOut().empty());
}

// Each decoded frame's time, duration and MD5, as ffmpeg prints them;
// empty without ffmpeg.
std::string frameHashes(const std::string& path)
{
    // A nonzero result means ffmpeg is not on the PATH; the empty string then tells the caller to
    // skip reading the animation back.
    if (std::system("command -v ffmpeg > /dev/null 2>&1") != 0) {
        return "";
    }
    // framemd5 prints one line per decoded frame, and lines starting with '#' are its header,
    // dropped here so the lines can be counted. Since 2>&1 merges stderr into the pipe, ffmpeg's
    // errors would appear as extra lines.
    FILE* pipe = ::popen(("ffmpeg -v error -i '" + path + "' -f framemd5 - 2>&1").c_str(), "r");
    std::string hashes;
    char line[512];
    // If popen fails, the loop is not entered and the empty result reads as missing ffmpeg.
    while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) {
        if (line[0] != '#') {
            hashes += line;
        }
    }
    if (pipe != nullptr) {
        ::pclose(pipe);
    }
    return hashes;
}

TEST_F(BatchSplitRunTest, TheShardsSegmentsJoinIntoTheWholeRunsAnimation)
{
    // One scan serves both formats, since the scale does not depend on the animation's format.
    ASSERT_EQ(run(frames("--scan-scale scale.json")).status, 0);
    for (const char* format : {"gif", "mp4"}) {
        const std::string suffix = std::string(".") + format;
        const std::string animation = "--draw-only --size 160x96 --animation out/";
        const BatchRun whole = run(frames(animation + "whole" + suffix));
        ASSERT_EQ(whole.status, 0) << whole.err;
        for (const char* k : {"1", "2", "3"}) {
            const BatchRun part
                = run(frames(animation + "part-" + k + suffix + " --scale scale.json --shard " + k + "/3"));
            ASSERT_EQ(part.status, 0) << part.err;
        }
        const std::string parts = " out/part-1" + suffix + " out/part-2" + suffix + " out/part-3" + suffix;
        const BatchRun joined = run("--join out/joined" + suffix + parts);
        ASSERT_EQ(joined.status, 0) << joined.err;
        EXPECT_EQ(joined.out, "out/joined" + suffix + "\n");
        const std::string hashes = frameHashes(folder.file("out/joined" + suffix));
        // GTEST_SKIP ends the whole test, so when ffmpeg is missing the GIF's join is still
        // checked but the mp4 pass never runs.
        if (hashes.empty()) {
            GTEST_SKIP() << "ffmpeg is not installed: the animations are not read back";
        }
        // Seven frame lines, one per frame of the series, whatever the format.
        EXPECT_EQ(std::count(hashes.begin(), hashes.end(), '\n'), kFrames) << format;
        // A GIF's frames are the whole run's, pixel for pixel and in time; a
        // video's are encoded afresh at each part's start, so only their
        // number is.
        if (std::string(format) == "gif") {
            EXPECT_EQ(hashes, frameHashes(folder.file("out/whole.gif")));
        }

        // Parts out of order, a missing last part, and a whole animation given as a part. Each is
        // refused while out/joined from the successful join already exists, and the check after
        // the loop shows that file is untouched.
        const std::pair<std::string, std::string> refusals[] = {
            {" out/part-1" + suffix + " out/part-3" + suffix + " out/part-2" + suffix,
                "out/part-3" + suffix + " holds frames 4-6 but should start at frame 2"},
            {" out/part-1" + suffix + " out/part-2" + suffix,
                "frames 4-6 of 7 are missing after out/part-2" + suffix},
            {" out/part-1" + suffix + " out/whole" + suffix, "out/whole" + suffix + " is not a segment"},
        };
        for (const auto& [given, message] : refusals) {
            const BatchRun refused = run("--join out/joined" + suffix + given);
            EXPECT_EQ(refused.status, 1) << given;
            EXPECT_NE(refused.err.find(message), std::string::npos) << refused.err;
            // Exactly one newline: the whole refusal fits on one line.
            EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        }
        EXPECT_EQ(frameHashes(folder.file("out/joined" + suffix)), hashes)
            << "a refused join leaves the old file";
    }
}

// Drains a FIFO while a run writes into it, so that the writer never waits
// for room; finish() gives what came.
class FifoReader {
public:
    explicit FifoReader(const std::string& path)
        : m_descriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
        , m_thread([this] {
            while (!m_stop.load()) {
                if (!drain()) {
                    // Nothing to read, either because no writer holds the FIFO open or because the
                    // writer has sent nothing yet, so the thread sleeps briefly instead of
                    // spinning.
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            }
        })
    {
    }
    ~FifoReader() { finish(); }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;
    // The joinable guard makes a second call, such as the destructor's after an explicit finish,
    // return the bytes without closing the descriptor twice.
    std::string finish()
    {
        if (m_thread.joinable()) {
            m_stop.store(true);
            m_thread.join();
            // After the thread stops, whatever is still buffered in the FIFO is read until nothing
            // more comes.
            while (drain()) { }
            ::close(m_descriptor);
        }
        return m_bytes;
    }

private:
    bool drain()
    {
        char buffer[4096];
        // read returns 0 once no writer holds the FIFO, and -1 when an open writer has nothing
        // pending or the descriptor is invalid; drain reports true only when bytes came.
        const ssize_t got = ::read(m_descriptor, buffer, sizeof buffer);
        if (got > 0) {
            m_bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return got > 0;
    }

    // -1 if open failed; reads then fail, and finish returns empty bytes.
    int m_descriptor;
    std::string m_bytes;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

bool isFifo(const std::string& path)
{
    struct stat info { };
    // lstat does not follow a symlink, so this is true only when the path itself is a FIFO.
    return ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Outputs that are not plain files are written into, never replaced: a
// FIFO gets the scale file or the joined animation, a link to a device
// stays a link to the device. Read-only targets and folders are refused by
// their mode, by root too, and keep their owner.
TEST_F(BatchSplitRunTest, OutputsThatAreNoPlainFilesAreWrittenIntoAndReadOnlyOnesKept)
{
    ASSERT_EQ(::mkfifo(folder.file("scale.fifo").c_str(), 0644), 0);
    // The reader opens the FIFO before the run starts, so the tool's open for writing finds a
    // reader.
    FifoReader scaleReader(folder.file("scale.fifo"));
    const BatchRun scan = run(frames("--scan-scale scale.fifo"));
    ASSERT_EQ(scan.status, 0) << scan.err;
    // A status of 0 means the run has finished writing, so finish collects everything the scan
    // sent.
    const std::string scale = scaleReader.finish();
    EXPECT_NE(scale.find("kovane-batch series scale"), std::string::npos) << scale;
    // The path is still a FIFO: the tool wrote into it rather than putting a regular file in its
    // place.
    EXPECT_TRUE(isFifo(folder.file("scale.fifo")));
    // The scale read from the FIFO is saved as an ordinary file for the two shards.
    folder.write("scale.json", scale);

    for (const char* k : {"1", "2"}) {
        const BatchRun part = run(frames(std::string("--draw-only --size 160x96 --animation out/part-") + k
            + ".gif --scale scale.json --shard " + k + "/2"));
        ASSERT_EQ(part.status, 0) << part.err;
    }
    const std::string parts = " out/part-1.gif out/part-2.gif";
    ASSERT_EQ(run("--join joined.gif" + parts).status, 0);
    // A join into a plain file gives the reference bytes for the FIFO below.
    const std::string joined = TempFolder::read(folder.file("joined.gif"));

    ASSERT_EQ(::mkfifo(folder.file("joined.fifo").c_str(), 0644), 0);
    // The link's relative target resolves inside the link's own folder, to the FIFO beside it.
    fs::create_symlink("joined.fifo", folder.path() / "to-fifo.gif");
    FifoReader joinReader(folder.file("joined.fifo"));
    const BatchRun intoFifo = run("--join to-fifo.gif" + parts);
    EXPECT_EQ(intoFifo.status, 0) << intoFifo.err;
    EXPECT_TRUE(joinReader.finish() == joined) << "the FIFO gets the joined animation";
    EXPECT_TRUE(isFifo(folder.file("joined.fifo")));
    EXPECT_TRUE(fs::is_symlink(folder.path() / "to-fifo.gif"));

    // A private null device: only root may make one.
    if (::mknod(folder.file("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
        fs::create_symlink(folder.file("null"), folder.path() / "to-null.gif");
        const BatchRun intoNull = run("--join to-null.gif" + parts);
        EXPECT_EQ(intoNull.status, 0) << intoNull.err;
        struct stat info { };
        ASSERT_EQ(::lstat(folder.file("null").c_str(), &info), 0);
        // The path is still a character device after the join through the link, so the device was
        // written into and not replaced.
        EXPECT_TRUE(S_ISCHR(info.st_mode));
    }

    // Read-only: the file, owned by another where root may give it one, and
    // a folder for a new file.
    const std::string kept = folder.write("kept.gif", "old");
    // The mode is 0444, which is checked again after the refusals.
    fs::permissions(kept, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const bool root = ::geteuid() == 0;
    if (root) {
        // Only root can give the file another owner; the owner is checked after the refusals.
        ASSERT_EQ(::chown(kept.c_str(), 65534, 65534), 0);
    }
    fs::create_directory(folder.path() / "shut");
    // shut has read and search rights but no write right for anyone, so no new file may appear in
    // it. Root passes the kernel's mode checks, so the same refusal for root shows that the tool
    // refuses by the mode itself.
    fs::permissions(folder.path() / "shut",
        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec
            | fs::perms::others_read | fs::perms::others_exec);
    for (const char* target : {"kept.gif", "shut/new.gif"}) {
        const BatchRun refused = run(std::string("--join ") + target + parts);
        EXPECT_EQ(refused.status, 1) << target;
        EXPECT_EQ(refused.err, std::string("Cannot write ") + target + ": Permission denied\n");
    }
    // The refused join leaves the file's text, mode and, under root, its owner as they were.
    EXPECT_EQ(TempFolder::read(kept), "old");
    struct stat info { };
    ASSERT_EQ(::stat(kept.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777U, 0444U);
    if (root) {
        EXPECT_EQ(info.st_uid, 65534U);
    }
    EXPECT_TRUE(fs::is_empty(folder.path() / "shut"));
    // shut gets its owner's rights back once the checks are done.
    fs::permissions(folder.path() / "shut", fs::perms::owner_all);
}

// A percentile limit over all frames, kept in the scale file: two shards
// draw each frame's picture as the whole run does, byte for byte; a file
// scanned without it is refused for them.
TEST_F(BatchSplitRunTest, TwoShardsDrawWithTheWholeRunsLimits)
{
    // --limits 80% sets a percentile limit that the scan below stores in the scale file as
    // limit_percentile.
    const std::string pictures = "--explorer-image out/e-%04d.png --size 160x96 --map colour --limits 80% ";
    const BatchRun whole = run(frames("--draw-only " + pictures));
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::map<std::string, std::string> expected = takeOut();
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kFrames));
    // The limits clip: the pictures differ from those without them.
    ASSERT_EQ(
        run(frames("--draw-only --explorer-image out/e-%04d.png --size 160x96 --map colour")).status, 0);
    // Frame 3 holds the highest values, so clipping shows most clearly there.
    EXPECT_NE(takeOut().at("e-0003.png"), expected.at("e-0003.png"));

    // The shards can only reproduce the whole run's limits from a scan made with the same
    // --limits.
    ASSERT_EQ(run(frames("--scan-scale scale.json --limits 80%")).status, 0);
    EXPECT_NE(TempFolder::read(folder.file("scale.json")).find("\"limit_percentile\""), std::string::npos);
    for (const char* shard : {"2/2", "1/2"}) {
        const BatchRun part = run(frames("--draw-only " + pictures + "--scale scale.json --shard " + shard));
        ASSERT_EQ(part.status, 0) << shard << ": " << part.err;
    }
    const std::map<std::string, std::string> shards = takeOut();
    ASSERT_EQ(shards.size(), expected.size());
    for (const auto& [name, bytes] : expected) {
        EXPECT_TRUE(shards.at(name) == bytes) << name;
    }

    ASSERT_EQ(run(frames("--scan-scale plain.json")).status, 0);
    // A scale scanned without --limits holds no 80% limit, so the shard is refused and writes
    // nothing.
    const BatchRun refused = run(frames("--draw-only " + pictures + "--scale plain.json --shard 1/2"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
        "The scale files hold no 80% limit; scan the frames with --scan-scale FILE --limits 80%\n");
    EXPECT_TRUE(takeOut().empty());
}

TEST_F(BatchSplitRunTest, ShardsWithoutTheWholeScaleAndScalesOfOtherRunsAreRefusedInOneLine)
{
    ASSERT_EQ(run(frames("--scan-scale scale.json")).status, 0);
    const struct {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {frames("--shard 1/3"), 1,
            "--shard needs --scale FILE, written once by --scan-scale FILE: with Normalization or the "
            "decibel "
            "transformation on, every shard must take the whole series' scale\n"},
        {frames("--set chkNormalization=0 --shard 1/3 --animation out/a.mp4"), 1,
            "--shard needs --scale FILE, written once by --scan-scale FILE: the Explorer's pictures of every "
            "shard must share the whole series' square\n"},
        {frames("--scale scale.json --set txtStepX=2 --shard 1/3"), 1,
            "Cannot use scale.json: it was made for Step X 1, not 2\n"},
        {frames("--scale scale.json --shard 1/3", "1:5"), 1,
            "Cannot use scale.json: it was made for the frames ez[:,:,0] … ez[:,:,6] (7), not ez[:,:,1] … "
            "ez[:,:,4] (4)\n"},
        {frames("--scale run.kvx"), 1, "Cannot use run.kvx as a scale file: it is not JSON\n"},
        {frames("--scale scale.json --shard 1/9"), 1,
            "Shard 1 of 9 has no frames: the run has 7 frames; use at most 7 shards\n"},
        {frames("--scale scale.json --shard slurm"), 1,
            "--shard slurm needs SLURM_ARRAY_TASK_ID, SLURM_ARRAY_TASK_MIN and SLURM_ARRAY_TASK_COUNT: run "
            "it as "
            "a task of a job array (sbatch --array)\n"},
    };
    // Every case must also leave out/ empty: each refusal comes before anything is written.
    for (const auto& c : cases) {
        const BatchRun result = run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        EXPECT_EQ(result.err, c.message) << c.arguments;
        EXPECT_TRUE(takeOut().empty()) << c.arguments;
    }
    // Without normalization the plot files need no scale.
    const BatchRun plain = run(frames("--set chkNormalization=0 --shard 2/2"));
    EXPECT_EQ(plain.status, 0) << plain.err;
    // With no scale needed, shard 2 of 2 writes four plot files for each of its 4 frames, 16 in
    // all.
    EXPECT_EQ(takeOut().size(), 4 * 4u);

    // Usage errors, before anything is read.
    const std::pair<std::string, std::string> usage[] = {
        {frames("--shard 4/3"),
            "kovane-batch: --shard takes K/N with 1 <= K <= N <= 1000000, or slurm, not \"4/3\""},
        {"--shard 1/2 run.kvx", "kovane-batch: --shard needs --frames or --phases"},
        {frames("--scan-scale s.json --animation out/a.mp4"),
            "kovane-batch: --scan-scale only writes the series' scale; render the frames in runs of their "
            "own "
            "with --scale s.json"},
        {"--join out/a.mp4",
            "kovane-batch: --join needs the joined file and at least one part: --join OUT.mp4 "
            "PART.mp4..."},
        {"--draw-only --join out/a.mp4 out/p.mp4",
            "kovane-batch: --join comes first, followed by the joined file and its parts: --join OUT.mp4 "
            "PART.mp4..."},
    };
    for (const auto& [arguments, message] : usage) {
        const BatchRun result = run(arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), message) << arguments;
        EXPECT_TRUE(isOneLineUsageError(result.err)) << result.err;
    }
}

} // namespace
