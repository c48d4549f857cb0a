// Foreign text made fit for a one-line message.
#include "text/MessageText.h"

#include <array>

namespace kvx {

std::string messageExcerpt(std::string_view text, std::size_t most)
{
    std::size_t end = text.size();
    const bool cut = end > most;
    // When cut, the end backs off over continuation bytes. If byte 40 is the second byte of a
    // three-byte character that starts at 39, the excerpt ends at 39.
    if (cut) {
        end = most;
        // Not inside a UTF-8 character: back off its continuation bytes.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) {
            --end;
        }
    }
    std::string shown;
    shown.reserve(end + 8);
    constexpr std::array<char, 16> kHex{
        '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    for (std::size_t k = 0; k < end; ++k) {
        const auto byte = static_cast<unsigned char>(text[k]);
        if (byte == '\n') {
            shown += "\\n";
        } else if (byte == '\r') {
            shown += "\\r";
        } else if (byte == '\t') {
            shown += "\\t";
        } else if (byte < 0x20U || byte == 0x7FU) {
            shown += "\\x";
            shown += kHex[byte >> 4U];
            shown += kHex[byte & 0x0FU];
        } else {
            shown += static_cast<char>(byte);
        }
    }
    if (cut) {
        shown += "…";
    }
    return shown;
}

std::string oneLine(std::string_view text)
{
    // The limit equals the length, so the text is never cut and gets no "…".
    return messageExcerpt(text, text.size());
}

} // namespace kvx
