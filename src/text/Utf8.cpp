// Reading and writing UTF-8, the text form inside the core.
#include "text/Utf8.h"

namespace kvx {

// Decodes one sequence starting at pos; pos must be below text.size(). The lead byte sets the
// length (110xxxxx two bytes, 1110xxxx three, 11110xxx four) and seeds the value with its payload
// bits, then each continuation byte shifts in six more. Every failure moves pos by one byte only,
// so a scan resumes at the next byte.
char32_t nextCodePoint(std::string_view text, std::size_t& pos)
{
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return kInvalidCodePoint;
    }
    // A sequence cut short by the end of the text is rejected before any continuation byte is
    // read.
    if (pos + length > text.size()) {
        ++pos;
        return kInvalidCodePoint;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byteAt(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kInvalidCodePoint;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // minimum rejects overlong forms: C0 80 decodes to 0, below 0x80, so it fails. Values past
    // 0x10FFFF and UTF-16 surrogates fail as well.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        ++pos;
        return kInvalidCodePoint;
    }
    pos += length;
    return codePoint;
}

// Writes the shortest form for the value's range; U+00E9 is below 0x800, so it becomes 0xC0|3 = C3
// and 0x80|0x29 = A9.
void appendUtf8(std::string& out, char32_t codePoint)
{
    const auto put = [&](char32_t bits) { out += static_cast<char>(bits); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | (codePoint >> 6));
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | (codePoint >> 12));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | (codePoint >> 18));
        put(0x80 | ((codePoint >> 12) & 0x3F));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
}

// Walks the text with nextCodePoint and stops at the first invalid sequence; an empty text is
// valid.
bool isValidUtf8(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (nextCodePoint(text, pos) == kInvalidCodePoint) {
            return false;
        }
    }
    return true;
}

} // namespace kvx
