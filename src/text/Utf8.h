// Reading and writing UTF-8, the text form inside the core.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kvx {

inline constexpr char32_t kInvalidCodePoint = 0xFFFFFFFF;

// Decodes the character at pos and advances pos past it. A malformed or
// overlong sequence yields kInvalidCodePoint and advances by one byte.
[[nodiscard]] char32_t nextCodePoint(std::string_view text, std::size_t& pos);

void appendUtf8(std::string& out, char32_t codePoint);

[[nodiscard]] bool isValidUtf8(std::string_view text);

} // namespace kvx
