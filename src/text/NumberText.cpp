// Text forms of numbers: up to 15 significant digits.
#include "text/NumberText.h"

#include <array>
#include <charconv>

namespace kvx {

void appendNumberText(std::string& out, double value)
{
    if (value == 0.0) {
        out += '0'; // also for negative zero
        return;
    }
    std::array<char, 32> buffer;
    const auto result
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 15);
    // to_chars writes the exponent letter and nan/inf in lower case.
    for (char* p = buffer.data(); p != result.ptr; ++p) {
        if (*p >= 'a' && *p <= 'z') {
            *p = static_cast<char>(*p - 'a' + 'A');
        }
    }
    out.append(buffer.data(), result.ptr);
}

std::string numberText(double value)
{
    std::string text;
    appendNumberText(text, value);
    return text;
}

std::string signSlotText(double value)
{
    std::string text;
    if (!(value < 0.0)) {
        text += ' ';
    }
    appendNumberText(text, value);
    return text;
}

} // namespace kvx
