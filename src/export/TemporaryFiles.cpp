// The list of live temporary files and the signal handler that removes them.
#include "export/TemporaryFiles.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <random>
#include <unistd.h>

namespace kvx {
namespace {

// A handler may only read what is settled, so each slot says by an atomic
// state whether its path is complete and who may use it: the list is walked
// without locks, and its paths are plain C strings made before listing.
enum SlotState : int {
    kFree,
    kFilling, // claimed by a thread that writes the path and creates the file
    kLive, // the file exists under the path
    kClosed, // taken by a handler: the process is ending, nothing is listed again
};

struct Slot {
    std::atomic<int> state{kFree};
    std::array<char, PATH_MAX> path{};
};

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only use lock-free atomics");

// More than a run, a save and the Explorer's image threads keep at once; a
// file beyond them is still written, only not removed on a signal.
constexpr std::size_t kSlotCount = 64;
std::array<Slot, kSlotCount> g_slots;
// Set by a handler before it walks the list: no new temporary file then.
std::atomic<bool> g_ending{false};

Slot& slotAt(int k)
{
    return g_slots[static_cast<std::size_t>(k)];
}

int claimSlot()
{
    for (std::size_t k = 0; k < g_slots.size(); ++k) {
        int expected = kFree;
        if (g_slots[k].state.compare_exchange_strong(expected, kFilling)) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

constexpr int kCreateAttempts = 100;
constexpr std::size_t kNameLetters = 6;

// Six letters or digits, independently drawn in each thread.
std::string randomLetters()
{
    static constexpr std::string_view kLetters
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    std::string letters(kNameLetters, ' ');
    for (char& letter : letters) {
        letter = kLetters[pick(generator)];
    }
    return letters;
}

constexpr std::array<int, 3> kTerminationSignals{SIGTERM, SIGINT, SIGHUP};

sigset_t terminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : kTerminationSignals) {
        sigaddset(&set, signalNumber);
    }
    return set;
}

// Holds the termination signals off the calling thread while it creates
// and lists a file, so that a handler never interrupts its own thread half
// way and finds the slot settled when it comes to it.
class TerminationHeldOff {
public:
    TerminationHeldOff()
    {
        const sigset_t held = terminationSignals();
        ::pthread_sigmask(SIG_BLOCK, &held, &m_before);
    }
    ~TerminationHeldOff() { ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }
    TerminationHeldOff(const TerminationHeldOff&) = delete;
    TerminationHeldOff& operator=(const TerminationHeldOff&) = delete;

private:
    sigset_t m_before{};
};

// A thread that creates a file holds no lock and makes no call that can
// wait long; this bounds the handler's wait for it all the same.
constexpr int kMostWaits = 10000;
constexpr long kWaitNanoseconds = 100000;

void removeAndEnd(int signalNumber)
{
    g_ending.store(true);
    for (Slot& slot : g_slots) {
        for (int waits = 0; waits < kMostWaits; ++waits) {
            int state = slot.state.load();
            if (state == kFilling) {
                // Another thread is listing a file: wait until it is there.
                const timespec pause{0, kWaitNanoseconds};
                ::nanosleep(&pause, nullptr);
                continue;
            }
            if (state == kClosed || slot.state.compare_exchange_strong(state, kClosed)) {
                if (state == kLive) {
                    ::unlink(slot.path.data());
                }
                break;
            }
        }
    }
    // Ends the process as the signal would have: raised again with its
    // default action, it is delivered as this handler returns.
    struct sigaction plain { };
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(signalNumber, &plain, nullptr);
    ::raise(signalNumber);
}

} // namespace

TemporaryFile createTemporaryFile(const std::string& folder)
{
    TemporaryFile file;
    const TerminationHeldOff heldOff;
    const int slot = claimSlot();
    // The process is ending: a file made now might outlive it.
    if (slot < 0 && g_ending.load()) {
        file.error = EINTR;
        return file;
    }
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        file.path = folder + ".kvx-" + randomLetters();
        // Listed before the file exists (as kFilling, which a handler waits
        // for), so that no other file of that name can be removed by mistake.
        const bool listed = slot >= 0 && file.path.size() < PATH_MAX;
        if (listed) {
            std::memcpy(slotAt(slot).path.data(), file.path.c_str(), file.path.size() + 1);
        }
        // The kernel applies the umask (or the folder's default permissions).
        file.descriptor = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.descriptor >= 0) {
            if (listed) {
                slotAt(slot).state.store(kLive);
                file.slot = slot;
            } else if (slot >= 0) {
                slotAt(slot).state.store(kFree);
            }
            return file;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    file.error = errno;
    file.path.clear();
    if (slot >= 0) {
        slotAt(slot).state.store(kFree);
    }
    return file;
}

void forgetTemporaryFile(TemporaryFile& file)
{
    if (file.slot >= 0) {
        // A handler that closed the slot keeps it: the process is ending.
        int expected = kLive;
        slotAt(file.slot).state.compare_exchange_strong(expected, kFree);
        file.slot = -1;
    }
}

void removeTemporaryFilesOnTermination()
{
    for (const int signalNumber : kTerminationSignals) {
        struct sigaction current { };
        if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
            continue; // ignored, as under nohup or in a background job
        }
        struct sigaction cleaning { };
        cleaning.sa_handler = removeAndEnd;
        // The other termination signals wait while one removes the files.
        cleaning.sa_mask = terminationSignals();
        ::sigaction(signalNumber, &cleaning, nullptr);
    }
}

} // namespace kvx
