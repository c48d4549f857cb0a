// Reads the items of a field data file one by one through a fixed buffer:
// numbers separated by blanks, tabs, line ends and at most one comma.
#pragma once

#include "text/Result.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvx {

class FieldDataReader {
public:
    FieldDataReader();
    ~FieldDataReader();
    FieldDataReader(const FieldDataReader&) = delete;
    FieldDataReader& operator=(const FieldDataReader&) = delete;

    // Opens a regular file; displayName names the file in messages.
    [[nodiscard]] Result<void> open(const std::string& path, const std::string& displayName);

    enum class Status { Item, End, Error };
    // The next item's value; End when the file has no more items, Error
    // with message() when the next item is empty, not a number or not finite.
    [[nodiscard]] Status next(double& value);

    // Items read so far.
    [[nodiscard]] std::uint64_t itemCount() const { return m_itemCount; }
    [[nodiscard]] std::uint64_t fileSize() const { return m_fileSize; }
    [[nodiscard]] const std::string& message() const { return m_message; }

private:
    enum class Separation { Item, End, EmptyItem };
    bool refill();
    Separation skipSeparators();
    bool readSimpleItem(double& value);
    Status readItem(double& value);
    Status fail(std::string reason);

    std::FILE* m_file = nullptr;
    std::string m_name;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_eof = false;
    bool m_commaPending = false;
    bool m_lastWasCr = false;
    std::uint64_t m_itemCount = 0;
    std::uint64_t m_line = 1;
    std::uint64_t m_fileSize = 0;
    std::string m_message;
};

// The value of one item's text, as the reader takes it: an optionally signed
// decimal number with an optional exponent (E, e, D or d). Nothing when the
// text is not such a number or its value is not finite.
[[nodiscard]] std::optional<double> parseFieldItem(const char* begin, const char* end);

// The grid size a data file announces: its first two items.
struct DataHeader {
    std::optional<double> first; // points along i, when the first item is a number
    std::optional<double> second; // points along j, when the second is too
    std::string message; // why the header could not be read whole
    bool endedEarly = false; // the file ended before its second item
};

[[nodiscard]] DataHeader readDataHeader(const std::string& path, const std::string& displayName);

} // namespace kvx
