// Lower-casing of names and legends: the letters A to Z only.
#pragma once

#include <string>
#include <string_view>

namespace kvx {

// Every other byte stays, so UTF-8 text and full-width letters pass unchanged.
[[nodiscard]] inline std::string lowerCaseAtoZ(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

} // namespace kvx
