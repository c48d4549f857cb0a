// Text from a file, the environment or the command line, made fit for a
// one-line message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kvx {

// Bytes of foreign text a message echoes at most.
inline constexpr std::size_t kMostEchoedBytes = 40;

// `text` with line breaks, tabs and other control characters written as
// escapes (\n, \t, \x1b), cut after `most` bytes at a whole UTF-8 character
// and marked "…" when cut: a long or multi-line value keeps its message one
// short line.
[[nodiscard]] std::string messageExcerpt(std::string_view text, std::size_t most = kMostEchoedBytes);

// `text` escaped as above, whole: a name or an argument in a refusal.
[[nodiscard]] std::string oneLine(std::string_view text);

} // namespace kvx
