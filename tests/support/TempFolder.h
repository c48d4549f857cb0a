// A fresh folder under the system's temporary folder for one test, removed
// with everything in it afterwards, and a whole file's bytes read or written
// as they are.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::testing {

inline std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class TempFolder {
public:
    TempFolder()
    {
        std::random_device seed;
        m_path = std::filesystem::temp_directory_path() / ("kvx-test-" + std::to_string(seed()));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(
            m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    [[nodiscard]] std::string file(std::string_view name) const { return (m_path / name).string(); }

    // Writes bytes to a file of the folder and returns its path.
    std::string write(std::string_view name, std::string_view bytes) const
    {
        const std::string target = file(name);
        std::ofstream out(target, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return target;
    }

    [[nodiscard]] static std::string read(const std::string& path) { return readBytes(path); }

    // Names of the folder's entries, sorted.
    [[nodiscard]] std::string listing() const
    {
        std::vector<std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
            entries.push_back(entry.path().filename().string());
        }
        std::sort(entries.begin(), entries.end());
        std::string names;
        for (const std::string& name : entries) {
            names += name + " ";
        }
        return names;
    }

private:
    std::filesystem::path m_path;
};

} // namespace kvx::testing
