// Fuzzes the readers of number texts against the C library's strtod:
// LeadingNumber with Step X's reading of it, and the field data item.
#include "FuzzSupport.h"
#include "data/FieldDataReader.h"
#include "form/StepX.h"
#include "text/LeadingNumber.h"
#include "text/Rounding.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using kvx::fuzz::require;

// strtod reads the same number when the text, after blanks and tabs, starts
// like a decimal number and holds none of the letters of hex, inf and nan.
bool strtodAgrees(const std::string& text)
{
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) {
        return false;
    }
    const char c = text[start];
    if (!(c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'))) {
        return false;
    }
    return text.find_first_of("xXpPiInNaA", start) == std::string::npos;
}

void compareWithStrtod(const std::string& text, double value)
{
    if (!strtodAgrees(text)) {
        return;
    }
    errno = 0;
    const double expected = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE) {
        // Beyond the range of a double LeadingNumber reads 0; a value that is
        // only tiny may read as its denormal or as 0.
        require(value == 0.0 || value == expected, "an out-of-range number reads as 0");
        return;
    }
    require(value == expected && std::signbit(value) == std::signbit(expected), "strtod reads the same");
}

// The grammar of a field data item, written out plainly: sign? digits with
// an optional point, at least one digit, then ([EeDd] sign? digits)?.
bool isFieldItemForm(const std::string& text)
{
    std::size_t pos = 0;
    const auto digits = [&] {
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            ++pos;
        }
        return pos - start;
    };
    const auto sign = [&] { pos += pos < text.size() && (text[pos] == '+' || text[pos] == '-') ? 1 : 0; };
    sign();
    std::size_t mantissa = digits();
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        mantissa += digits();
    }
    if (mantissa == 0) {
        return false;
    }
    if (pos < text.size() && std::string_view("EeDd").find(text[pos]) != std::string_view::npos) {
        ++pos;
        sign();
        if (digits() == 0) {
            return false;
        }
    }
    return pos == text.size();
}

// The field data item by its grammar and strtod, the exponent letter D made E.
std::optional<double> referenceFieldItem(std::string text)
{
    if (!isFieldItemForm(text)) {
        return std::nullopt;
    }
    for (char& c : text) {
        c = (c == 'D' || c == 'd') ? 'E' : c;
    }
    errno = 0;
    const double value = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(value)) {
        return std::nullopt;
    }
    return value;
}

void compareFieldItem(const std::string& text)
{
    const std::optional<double> value = kvx::parseFieldItem(text.data(), text.data() + text.size());
    const std::optional<double> expected = referenceFieldItem(text);
    require(
        value.has_value() == expected.has_value(), "a field item is a number exactly when strtod says so");
    if (value) {
        // An item below the smallest double may read as 0 or as the denormal.
        require(*value == *expected || (*value == 0.0 && std::fabs(*expected) < 1e-300),
            "a field item reads as strtod reads it");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(kvx::fuzz::bytesOf(data, size));
    const double value = kvx::LeadingNumber(text);
    require(std::isfinite(value), "a field reads as a finite number");
    require(kvx::LeadingNumber(text + "x") == value, "a letter after the number changes nothing");
    require(kvx::LeadingNumber(" \t" + text) == value, "leading blanks and tabs are skipped");
    // Up to its first NUL the text is what strtod sees.
    if (text.find('\0') == std::string::npos) {
        compareWithStrtod(text, value);
    }

    if (size <= 4096) {
        compareFieldItem(text);
    }

    const kvx::Result<std::int16_t> step = kvx::readStepX(text);
    const double whole = kvx::roundHalfEven(value);
    require(step.has_value() == (whole >= -32768 && whole <= 32767), "Step X takes exactly the 16-bit range");
    require(!step || *step == whole, "Step X is the rounded number");
    require(step || !step.error().empty(), "a refused Step X says why");
    return 0;
}
