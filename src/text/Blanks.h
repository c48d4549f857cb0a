// Blanks and tabs around a text typed into a field or an input text.
#pragma once

#include <string_view>

namespace kvx {

// The text without its leading and trailing blanks and tabs.
[[nodiscard]] inline std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace kvx
