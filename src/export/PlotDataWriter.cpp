// The open plot data file of a run: records in blocks, written by a helper.
#include "export/PlotDataWriter.h"

#include "export/PlotDataFile.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <system_error>
#include <utility>

namespace kvx {
namespace {

// Ends each point line and forms the empty line that closes every record.
constexpr std::string_view kLineEnd = "\r\n";
// A block is handed on once it holds exactly this many records; the last block of a run may hold
// fewer.
constexpr std::size_t kBlockRecords = 4096;
// Blocks waiting for the helper before the caller, rather than wait, formats
// the newest of them itself.
constexpr std::size_t kMostWaiting = 4;

} // namespace

// When p and q match the previous point bit for bit, the stored line is copied instead of
// formatted again. Comparing bits keeps 0.0 and -0.0 apart, since their texts differ.
char* SegmentText::writePoint(char* at, double p, double q)
{
    const auto pBits = std::bit_cast<std::uint64_t>(p);
    const auto qBits = std::bit_cast<std::uint64_t>(q);
    if (m_hasLast && pBits == m_lastP && qBits == m_lastQ) {
        // All 64 stored bytes are copied, not just the line, so the room behind `at` must cover
        // them; kRecordRoom does.
        std::memcpy(at, m_lastLine.data(), m_lastLine.size());
        return at + m_lastLength;
    }
    char* end = writePointLine(at, p, q);
    std::memcpy(end, kLineEnd.data(), kLineEnd.size());
    end += kLineEnd.size();
    m_lastLength = static_cast<std::size_t>(end - at);
    // The stored copy takes 64 bytes from `at`, line end and scratch included; m_lastLength says
    // how many of them belong to the line.
    std::memcpy(m_lastLine.data(), at, m_lastLine.size());
    m_lastP = pBits;
    m_lastQ = qBits;
    m_hasLast = true;
    return end;
}

// A record whose first point repeats the previous record's second point reuses that line, as does
// a record whose two points are equal.
char* SegmentText::write(char* at, const SegmentEnds& ends)
{
    at = writePoint(at, ends.p1, ends.q1);
    at = writePoint(at, ends.p2, ends.q2);
    std::memcpy(at, kLineEnd.data(), kLineEnd.size());
    return at + kLineEnd.size();
}

// The buffer has room for one whole record beyond kBufferSize, because it is flushed only once its
// length reaches kBufferSize.
PlotDataWriter::PlotDataWriter()
    : m_pending(kBufferSize + SegmentText::kRecordRoom)
{
}

PlotDataWriter::~PlotDataWriter()
{
    abandon();
}

bool PlotDataWriter::open(const std::string& targetPath)
{
    return m_file.open(targetPath);
}

void PlotDataWriter::writeBytes(std::string_view bytes)
{
    // Pending text is flushed first so the bytes keep the order they were handed in.
    assert(!m_helperTried && "head lines come before the records");
    flushText();
    m_file.write(bytes);
}

std::unique_ptr<PlotDataWriter::Block> PlotDataWriter::emptyBlock()
{
    auto block = std::make_unique<Block>();
    block->records.reserve(kBlockRecords);
    return block;
}

void PlotDataWriter::writeRecord(double p1, double q1, double p2, double q2)
{
    // m_filling is null only before the first record, so the helper starts with the first record
    // and not with the head lines.
    if (!m_filling) {
        startHelper();
        m_filling = emptyBlock();
    }
    m_filling->records.push_back({p1, q1, p2, q2});
    if (m_filling->records.size() == kBlockRecords) {
        hand();
    }
}

void PlotDataWriter::startHelper()
{
    if (m_helperTried) {
        return;
    }
    // Thread creation is tried only once; on failure hand() writes each full block on the caller's
    // thread.
    m_helperTried = true;
    try {
        m_helper = std::thread([this] { work(); });
    } catch (const std::system_error&) {
        // Without a thread the records are written as they come.
    }
}

// Passes the filled block on and takes an empty one to fill.
void PlotDataWriter::hand()
{
    // Without a helper the block is written at once and its storage is kept for the next records.
    if (!m_helper.joinable()) {
        writeBlock(*m_filling);
        m_filling->records.clear();
        return;
    }
    std::unique_lock lock(m_mutex);
    // At most kMostWaiting blocks wait at a time. While the queue is full, the caller formats a
    // block itself or waits.
    while (m_full.size() >= kMostWaiting) {
        helpWithNewest(lock);
    }
    m_filling->state = BlockState::Filled;
    m_full.push_back(std::move(m_filling));
    // A written block is reused when one is free; a new one is allocated only after the lock is
    // released.
    if (!m_spare.empty()) {
        m_filling = std::move(m_spare.back());
        m_spare.pop_back();
    }
    lock.unlock();
    m_changed.notify_all();
    if (!m_filling) {
        m_filling = emptyBlock();
    }
}

// While the helper is behind, the caller turns the newest waiting block into
// text itself, so that both work at once; the helper writes it in its turn.
// The front block is the helper's next. With nothing to take on, it waits.
void PlotDataWriter::helpWithNewest(std::unique_lock<std::mutex>& lock)
{
    Block* job = nullptr;
    // The search stops before the front block, which the helper may take next, and picks the
    // newest block still unformatted.
    for (auto it = m_full.rbegin(); it + 1 < m_full.rend(); ++it) {
        if ((*it)->state == BlockState::Filled) {
            job = it->get();
            break;
        }
    }
    if (job == nullptr) {
        m_changed.wait(lock);
        return;
    }
    job->state = BlockState::Formatting;
    lock.unlock();
    try {
        // For example, 4096 records need 4096 × 112 + 192 = 458,944 bytes.
        const std::size_t room = job->records.size() * SegmentText::kLongestRecord + SegmentText::kRecordRoom;
        if (job->text.size() < room) {
            job->text.resize(room);
        }
        char* const start = job->text.data();
        char* at = start;
        for (const SegmentEnds& ends : job->records) {
            at = m_helpText.write(at, ends);
        }
        job->textLength = static_cast<std::size_t>(at - start);
    } catch (...) {
        lock.lock();
        job->state = BlockState::Filled; // left to the helper
        m_changed.notify_all();
        throw;
    }
    lock.lock();
    job->state = BlockState::Formatted;
    m_changed.notify_all();
}

void PlotDataWriter::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The helper skips a front block the caller is still formatting. It exits only once
        // finishing is set and the queue is empty, so every queued block is taken first.
        m_changed.wait(lock, [this] {
            return (m_finishing && m_full.empty())
                || (!m_full.empty() && m_full.front()->state != BlockState::Formatting);
        });
        if (m_full.empty()) {
            return;
        }
        std::unique_ptr<Block> block = std::move(m_full.front());
        m_full.pop_front();
        // After a failure or abandon(), blocks are recycled without being written.
        const bool drop = m_dropping || m_failure;
        lock.unlock();
        if (!drop) {
            try {
                writeBlock(*block);
            } catch (...) {
                // Handed to the caller's thread by commit().
                lock.lock();
                m_failure = std::current_exception();
                lock.unlock();
            }
        }
        block->records.clear();
        block->textLength = 0;
        block->state = BlockState::Filled;
        lock.lock();
        m_spare.push_back(std::move(block));
        m_changed.notify_all();
    }
}

void PlotDataWriter::writeBlock(Block& block)
{
    // A block the caller formatted goes out after any pending text, keeping file order.
    if (block.state == BlockState::Formatted) {
        flushText();
        m_file.write({block.text.data(), block.textLength});
        return;
    }
    for (const SegmentEnds& ends : block.records) {
        char* const start = m_pending.data();
        m_pendingLength = static_cast<std::size_t>(m_writerText.write(start + m_pendingLength, ends) - start);
        if (m_pendingLength >= kBufferSize) {
            flushText();
        }
    }
}

void PlotDataWriter::flushText()
{
    m_file.write({m_pending.data(), m_pendingLength});
    m_pendingLength = 0;
}

void PlotDataWriter::stopHelper(bool drop)
{
    if (!m_helper.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_finishing = true;
        m_dropping = drop;
    }
    m_changed.notify_all();
    m_helper.join();
}

bool PlotDataWriter::finish()
{
    if (m_filling && !m_filling->records.empty()) {
        hand();
    }
    stopHelper(false);
    // A helper failure removes the temporary file and is rethrown here on the caller's thread
    // instead of returning false.
    if (m_failure) {
        m_file.abandon();
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    }
    // Once the helper has stopped, the caller owns m_pending again and writes what is left in it.
    flushText();
    return m_file.finish();
}

void PlotDataWriter::abandon()
{
    // Queued blocks are dropped rather than written before the file is removed.
    stopHelper(true);
    m_file.abandon();
}

} // namespace kvx
