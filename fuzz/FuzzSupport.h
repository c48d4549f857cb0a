// Helpers of the fuzz programs: a failed property aborts with its reason, and
// a data file that lives in memory, so fuzzing writes nothing to disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace kvx::fuzz {

// libFuzzer keeps an input that aborts, as it keeps a crash.
inline void require(bool holds, const char* property)
{
    if (!holds) {
        std::fprintf(stderr, "property violated: %s\n", property);
        std::abort();
    }
}

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// An anonymous in-memory file, opened by its /proc path like any file.
class MemoryFile {
public:
    MemoryFile()
        : m_descriptor(::memfd_create("kvx-fuzz", 0))
    {
        require(m_descriptor >= 0, "memfd_create works");
        m_path = "/proc/self/fd/" + std::to_string(m_descriptor);
    }
    ~MemoryFile() { ::close(m_descriptor); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Replaces the file's bytes.
    void write(std::string_view bytes) const
    {
        require(::ftruncate(m_descriptor, 0) == 0, "the memory file can be emptied");
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ::ssize_t wrote = ::pwrite(
                m_descriptor, bytes.data() + done, bytes.size() - done, static_cast<::off_t>(done));
            require(wrote > 0, "the memory file can be written");
            done += static_cast<std::size_t>(wrote);
        }
    }
    [[nodiscard]] const std::string& path() const { return m_path; }

private:
    int m_descriptor;
    std::string m_path;
};

} // namespace kvx::fuzz
