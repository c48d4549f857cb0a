// Shift-JIS (code page 932) through the C library's iconv.
#include "text/ShiftJis.h"

#include "text/Utf8.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace kvx {
namespace {

// Wraps one iconv descriptor for one direction; it cannot be copied because the destructor closes
// the handle, so a copy would close it twice.
class Converter {
public:
    Converter(const char* to, const char* from)
        : m_handle(iconv_open(to, from))
    {
        // iconv_open signals failure with (iconv_t)-1, so a C library without CP932 makes the
        // first encoder() or decoder() call in a thread throw.
        if (m_handle == reinterpret_cast<iconv_t>(-1)) {
            throw std::logic_error(std::string("iconv cannot convert from ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(m_handle); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // The whole input converted, or nothing when any of it cannot be.
    std::optional<std::string> convert(std::string_view input)
    {
        // Resets the descriptor's conversion state so nothing left from an earlier, failed call
        // carries into this input.
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        // Twice the input plus 16 bytes to start; on E2BIG the buffer doubles and iconv resumes
        // where it stopped, because in, inLeft and done keep the progress.
        std::string output(input.size() * 2 + 16, '\0');
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        std::size_t done = 0;
        while (true) {
            char* out = output.data() + done;
            std::size_t outLeft = output.size() - done;
            const std::size_t result = iconv(m_handle, &in, &inLeft, &out, &outLeft);
            // Counted before the result is checked, so the output already written survives a
            // resize and retry.
            done = output.size() - outLeft;
            if (result != static_cast<std::size_t>(-1)) {
                break;
            }
            // Any other error, such as invalid or incomplete input, makes the whole conversion
            // fail.
            if (errno != E2BIG) {
                return std::nullopt;
            }
            output.resize(output.size() * 2);
        }
        output.resize(done);
        return output;
    }

private:
    iconv_t m_handle;
};

Converter& encoder()
{
    // One descriptor per thread, opened on the first call, because a descriptor carries state
    // between calls.
    thread_local Converter converter("CP932", "UTF-8");
    return converter;
}

Converter& decoder()
{
    thread_local Converter converter("UTF-8", "CP932");
    return converter;
}

// The Shift-JIS bytes of one character when they decode back to it.
std::optional<std::string> encodeCharacter(char32_t codePoint)
{
    std::string utf8;
    appendUtf8(utf8, codePoint);
    std::optional<std::string> bytes = encoder().convert(utf8);
    // Bytes that decode to a different character count as unfit, and so does an empty result.
    if (!bytes || bytes->empty() || decoder().convert(*bytes) != utf8) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

bool fitsShiftJis(char32_t codePoint)
{
    // Code page 932 keeps ASCII as it is.
    return codePoint < 0x80 || encodeCharacter(codePoint).has_value();
}

ShiftJisEncoding encodeShiftJis(std::string_view utf8)
{
    ShiftJisEncoding result;
    result.bytes.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const char32_t c = nextCodePoint(utf8, pos);
        if (c < 0x80) {
            result.bytes += static_cast<char>(c);
            continue;
        }
        std::optional<std::string> bytes;
        if (c != kInvalidCodePoint) {
            bytes = encodeCharacter(c);
        }
        if (bytes) {
            result.bytes += *bytes;
            continue;
        }
        // Each unfit or invalid character becomes one '?' and is counted, but only valid
        // characters are listed, each once.
        result.bytes += '?';
        ++result.unfitCount;
        const std::string_view character = utf8.substr(start, pos - start);
        if (c != kInvalidCodePoint && result.unfitCharacters.find(character) == std::string::npos) {
            result.unfitCharacters += character;
        }
    }
    return result;
}

std::optional<std::string> decodeShiftJis(std::string_view bytes)
{
    return decoder().convert(bytes);
}

} // namespace kvx
