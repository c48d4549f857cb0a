// The header of a NumPy .npy file.
#include "data/NpyHeader.h"

#include <charconv>
#include <cstring>
#include <optional>

namespace kvx {
namespace {

// Every .npy file starts with these six bytes; parseNpyHeader compares them before it reads the
// version byte that follows.
constexpr std::string_view kMagic = "\x93NUMPY";

// Reads the dictionary literal NumPy writes: string keys, and values that
// are strings, True/False or tuples of whole numbers.
class DictionaryReader {
public:
    explicit DictionaryReader(std::string_view text)
        : m_text(text)
    {
    }

    // Keys may come in any order, and an unknown key fails at once; a typical text is "{'descr':
    // '<f8', 'fortran_order': False, 'shape': (3, 4), }".
    Result<void> read(NpyHeader& header)
    {
        bool haveDescr = false;
        bool haveOrder = false;
        bool haveShape = false;
        if (!take('{')) {
            return failure("its header is not a dictionary");
        }
        while (!take('}')) {
            std::string key;
            if (!readString(key) || !take(':')) {
                return failure("its header cannot be read");
            }
            if (key == "descr") {
                std::string descr;
                // A descr that is not a quoted string, such as the list NumPy writes for record
                // types, gets the records message.
                if (!readString(descr)) {
                    return failure("holds records of several fields, not numbers");
                }
                if (Result<void> known = readDescr(descr, header); !known) {
                    return known;
                }
                haveDescr = true;
            } else if (key == "fortran_order") {
                if (!readBool(header.fortranOrder)) {
                    return failure("its header cannot be read");
                }
                haveOrder = true;
            } else if (key == "shape") {
                if (!readShape(header.shape)) {
                    return failure("its header has no readable shape");
                }
                haveShape = true;
            } else {
                return failure("its header has an unknown key " + key);
            }
            // After each value a comma leads to the next key or to a closing brace; this allows
            // the trailing comma NumPy writes. Text after the closing brace is not looked at.
            if (!take(',')) {
                if (!take('}')) {
                    return failure("its header cannot be read");
                }
                break;
            }
        }
        if (!haveDescr || !haveOrder || !haveShape) {
            return failure("its header lacks the type, the order or the shape");
        }
        return {};
    }

private:
    // Only spaces and tabs are skipped; the caller has already cut the padding and newline off the
    // end.
    void skipBlanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t')) {
            ++m_pos;
        }
    }

    bool take(char c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // No escapes are read: the string ends at the next quote of the same kind it opened with.
    bool readString(std::string& out)
    {
        skipBlanks();
        if (m_pos >= m_text.size() || (m_text[m_pos] != '\'' && m_text[m_pos] != '"')) {
            return false;
        }
        const char quote = m_text[m_pos++];
        const std::size_t end = m_text.find(quote, m_pos);
        if (end == std::string_view::npos) {
            return false;
        }
        out = m_text.substr(m_pos, end - m_pos);
        m_pos = end + 1;
        return true;
    }

    bool readBool(bool& out)
    {
        skipBlanks();
        // A word is matched as a prefix at the current position, with "True" tried before "False".
        for (const auto& [word, value] : {std::pair{std::string_view("True"), true}, {"False", false}}) {
            if (m_text.substr(m_pos, word.size()) == word) {
                m_pos += word.size();
                out = value;
                return true;
            }
        }
        return false;
    }

    // "(3, 4)" gives {3, 4}, "(3,)" gives {3}, and "()" gives an empty shape. After each length a
    // comma continues; otherwise the next character must be ')'.
    bool readShape(std::vector<std::uint64_t>& shape)
    {
        if (!take('(')) {
            return false;
        }
        while (!take(')')) {
            skipBlanks();
            std::uint64_t length = 0;
            const char* begin = m_text.data() + m_pos;
            // For an unsigned target from_chars refuses a sign and reports overflow past 64 bits,
            // so negative or oversized lengths fail here.
            const auto [ptr, error] = std::from_chars(begin, m_text.data() + m_text.size(), length);
            if (error != std::errc() || ptr == begin) {
                return false;
            }
            m_pos += static_cast<std::size_t>(ptr - begin);
            shape.push_back(length);
            if (!take(',')) {
                return take(')');
            }
        }
        return true;
    }

    static Result<void> readDescr(const std::string& descr, NpyHeader& header)
    {
        // A descr is a byte order, a kind and a size in bytes: "<f8" gives order '<', kind 'f' and
        // size 8. The size digits must run to the end of the string, so "<f8x" is refused.
        int size = 0;
        const char* digits = descr.data() + std::min<std::size_t>(2, descr.size());
        const auto [ptr, error] = std::from_chars(digits, descr.data() + descr.size(), size);
        const bool sized = descr.size() > 2 && error == std::errc() && ptr == descr.data() + descr.size();
        const char order = descr.empty() ? '?' : descr[0];
        // kind and itemSize are written even when the type is refused; the message then quotes
        // descr as it was read.
        header.kind = descr.size() > 1 ? descr[1] : '?';
        header.itemSize = size;
        const bool known = sized && (order == '<' || order == '>' || order == '|' || order == '=')
            && (((header.kind == 'i' || header.kind == 'u')
                    && (size == 1 || size == 2 || size == 4 || size == 8))
                || (header.kind == 'f' && (size == 4 || size == 8))
                || (header.kind == 'c' && (size == 8 || size == 16)));
        if (!known) {
            return failure("holds elements of type " + descr + ", not integers, float32/64 or complex64/128");
        }
        // Every order other than '>' is read as little-endian, including '|' for single bytes and
        // '='.
        header.bigEndian = order == '>';
        return {};
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// Bytes are combined from last to first, so {0x76, 0x00} gives 0x0076 = 118; this handles both
// 2-byte and 4-byte lengths.
std::uint32_t littleEndian(std::string_view bytes)
{
    std::uint32_t value = 0;
    for (std::size_t k = bytes.size(); k-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[k]);
    }
    return value;
}

} // namespace

std::string NpyHeader::typeName() const
{
    // Any kind other than i, u and c is named float, and the bit count is the item size times 8,
    // so "<c16" reads "complex128".
    const char* base = kind == 'i' ? "int" : kind == 'u' ? "uint" : kind == 'c' ? "complex" : "float";
    return base + std::to_string(itemSize * 8);
}

Result<NpyHeader> parseNpyHeader(std::string_view bytes)
{
    NpyHeader header;
    // Ten bytes are the least a header can have: six of magic, two version bytes and a length of
    // at least two bytes.
    if (bytes.substr(0, kMagic.size()) != kMagic || bytes.size() < 10) {
        return failure("it is not a NumPy array file");
    }
    // Only the byte at offset 6 is read as the version; the byte at offset 7 is ignored.
    header.version = static_cast<unsigned char>(bytes[6]);
    if (header.version < 1 || header.version > 3) {
        return failure("its NumPy format version " + std::to_string(header.version) + " is not known");
    }
    // Version 1 stores the header length in 2 bytes at offset 8; versions 2 and 3 use 4 bytes.
    const std::size_t lengthBytes = header.version == 1 ? 2 : 4;
    if (bytes.size() < 8 + lengthBytes) {
        return failure("its header ends early");
    }
    const std::uint64_t length = littleEndian(bytes.substr(8, lengthBytes));
    // The data start right after the header text: version 1 with a length of 118 gives dataOffset
    // 8 + 2 + 118 = 128.
    header.dataOffset = 8 + lengthBytes + length;
    if (bytes.size() < header.dataOffset) {
        return failure("its header ends early");
    }
    std::string_view text = bytes.substr(8 + lengthBytes, length);
    // Trailing spaces, newlines and NULs are padding around the dictionary text and are cut off
    // before it is parsed.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\0')) {
        text.remove_suffix(1);
    }
    if (Result<void> read = DictionaryReader(text).read(header); !read) {
        return failure(std::move(read.error()));
    }
    // The element count and the data's size must fit 64 bits.
    std::uint64_t count = 1;
    for (const std::uint64_t axisLength : header.shape) {
        // The overflow check comes before the multiplication; an axis of length 0 skips the check
        // and makes the count 0.
        if (axisLength != 0 && count > UINT64_MAX / axisLength) {
            return failure("its shape is too large");
        }
        count *= axisLength;
    }
    // itemSize is at least 1 here because readDescr accepted only sizes from 1 to 16, so this
    // division cannot be by zero.
    if (count > UINT64_MAX / static_cast<std::uint64_t>(header.itemSize)) {
        return failure("its shape is too large");
    }
    header.elementCount = count;
    return header;
}

} // namespace kvx
