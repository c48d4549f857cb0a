// The open plot data file of a run: segment records gathered in blocks that
// a helper thread turns into text and writes, so drawing does not wait for
// number texts or the disk; the bytes are those of writing each in turn.
#pragma once

#include "export/AtomicFile.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kvx {

// One segment record's end points in plot coordinates.
struct SegmentEnds {
    double p1 = 0.0;
    double q1 = 0.0;
    double p2 = 0.0;
    double q2 = 0.0;
};

// The text of segment records: two point lines and an empty line each.
class SegmentText {
public:
    // The longest record, and the room behind its start that writing one
    // uses (its fixed-width copies run past its end).
    static constexpr std::size_t kLongestRecord = 112;
    static constexpr std::size_t kRecordRoom = 192;

    // Writes the record at `at` and returns its end.
    char* write(char* at, const SegmentEnds& ends);

private:
    char* writePoint(char* at, double p, double q);

    // The last point line, reused when the next record starts at that point:
    // neighbouring wireframe segments share their ends.
    std::uint64_t m_lastP = 0;
    std::uint64_t m_lastQ = 0;
    bool m_hasLast = false;
    std::array<char, 64> m_lastLine{};
    std::size_t m_lastLength = 0;
};

class PlotDataWriter {
public:
    // Text goes to the file in blocks of about this size.
    static constexpr std::size_t kBufferSize = 1 << 16;

    PlotDataWriter();
    ~PlotDataWriter(); // stops the helper; an uncommitted file is removed
    PlotDataWriter(const PlotDataWriter&) = delete;
    PlotDataWriter& operator=(const PlotDataWriter&) = delete;

    // Creates the temporary file; false with error() set when it cannot.
    [[nodiscard]] bool open(const std::string& targetPath);
    // Bytes written as they are; only before the first record.
    void writeBytes(std::string_view bytes);
    // The four numbers come one by one: gathering them in memory first and
    // reading them back as a whole would stall on every record.
    void writeRecord(double p1, double q1, double p2, double q2);
    // Writes what is pending and renames the file over the target; false with
    // error() set on any failure, the target then left as it was.
    [[nodiscard]] bool commit() { return finish() && replace(); }
    // commit() in two steps: the complete file, then its rename.
    [[nodiscard]] bool finish();
    [[nodiscard]] bool replace() { return m_file.replace(); }
    // Drops the file; the target stays as it was.
    void abandon();

    [[nodiscard]] const std::string& error() const { return m_file.error(); }

private:
    enum class BlockState { Filled, Formatting, Formatted };
    struct Block {
        std::vector<SegmentEnds> records;
        std::vector<char> text; // when Formatted: the records' text, textLength bytes
        std::size_t textLength = 0;
        BlockState state = BlockState::Filled;
    };

    void startHelper();
    void hand();
    void helpWithNewest(std::unique_lock<std::mutex>& lock);
    void work();
    void writeBlock(Block& block);
    void flushText();
    void stopHelper(bool drop);
    [[nodiscard]] std::unique_ptr<Block> emptyBlock();

    AtomicFile m_file;
    // Text on its way to the file, written by one thread at a time: the
    // caller's before the helper starts and after it stops, else the helper's.
    std::vector<char> m_pending;
    std::size_t m_pendingLength = 0;
    SegmentText m_writerText; // formats the records the helper takes
    SegmentText m_helpText; // formats blocks the caller takes on while it would wait
    std::unique_ptr<Block> m_filling;
    bool m_helperTried = false;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Block>> m_full; // in file order, waiting for the helper
    std::vector<std::unique_ptr<Block>> m_spare; // written, to be filled again
    bool m_finishing = false;
    bool m_dropping = false; // abandoned: pending blocks are not written
    std::exception_ptr m_failure; // what stopped the helper, for commit() to throw
    std::thread m_helper;
};

} // namespace kvx
