// File names in the order a person reads them.
#include "text/NaturalOrder.h"

#include <algorithm>

namespace kvx {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether the digits at `at` follow a point that follows a digit.
bool afterPoint(std::string_view text, std::size_t at)
{
    return at >= 2 && text[at - 1] == '.' && isDigit(text[at - 2]);
}

std::string_view digitRun(std::string_view text, std::size_t at)
{
    std::size_t end = at;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return text.substr(at, end - at);
}

int compareBytes(std::string_view a, std::string_view b)
{
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Whole numbers: without their leading zeros, the longer is the larger.
int compareWhole(std::string_view a, std::string_view b)
{
    a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
    b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return compareBytes(a, b);
}

// Fractions: without their trailing zeros, digit by digit.
int compareFraction(std::string_view a, std::string_view b)
{
    a.remove_suffix(a.size() - (a.find_last_not_of('0') + 1));
    b.remove_suffix(b.size() - (b.find_last_not_of('0') + 1));
    return compareBytes(a, b);
}

} // namespace

bool naturalLess(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const std::string_view runA = digitRun(a, i);
            const std::string_view runB = digitRun(b, j);
            // The text before both runs matched, so both follow a point or neither.
            const int order = afterPoint(a, i) ? compareFraction(runA, runB) : compareWhole(runA, runB);
            if (order != 0) {
                return order < 0;
            }
            i += runA.size();
            j += runB.size();
            continue;
        }
        if (a[i] != b[j]) {
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        }
        ++i;
        ++j;
    }
    if ((i < a.size()) != (j < b.size())) {
        return j < b.size();
    }
    return a < b;
}

} // namespace kvx
