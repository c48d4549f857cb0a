// The narrow (half-width) form of legend texts.
#pragma once

#include <string>
#include <string_view>

namespace kvx {

// Full-width ASCII (U+FF01 to U+FF5E) becomes ASCII, the ideographic blank a
// blank, katakana and the kana punctuation their half-width forms; a voiced or
// semi-voiced katakana becomes two characters, the half-width kana and its
// voicing mark. Everything else, kanji and hiragana among them, stays.
// Text in and out is UTF-8; invalid bytes pass through unchanged.
[[nodiscard]] std::string narrowForm(std::string_view text);

} // namespace kvx
