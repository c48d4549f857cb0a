// Shift-JIS (code page 932), the character set of the files the plotting
// program reads and of parameter files whose text fits it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kvx {

struct ShiftJisEncoding {
    std::string bytes;
    // Characters written as '?' because they have no Shift-JIS bytes that
    // decode back to them (U+301C, whose bytes mean U+FF5E, is one).
    std::size_t unfitCount = 0;
    std::string unfitCharacters; // UTF-8, each character once, in text order
};

// A character fits when it has bytes in code page 932 that decode back to it.
[[nodiscard]] bool fitsShiftJis(char32_t codePoint);

// UTF-8 in, Shift-JIS out; invalid UTF-8 bytes count as unfit.
[[nodiscard]] ShiftJisEncoding encodeShiftJis(std::string_view utf8);

// Shift-JIS in, UTF-8 out; nothing when the bytes are not valid Shift-JIS.
[[nodiscard]] std::optional<std::string> decodeShiftJis(std::string_view bytes);

} // namespace kvx
