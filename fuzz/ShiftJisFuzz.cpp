// Fuzzes the Shift-JIS conversions: decoding gives valid UTF-8, encoding
// always gives bytes that decode, and a text that fits comes back whole.
#include "FuzzSupport.h"
#include "text/ShiftJis.h"
#include "text/Utf8.h"

#include <string>

namespace {

using kvx::fuzz::require;

// Encoding never fails; where every character fits, decoding gives the text
// back, as Save and Open of a parameter file rely on.
void checkEncoding(std::string_view text)
{
    const kvx::ShiftJisEncoding encoded = kvx::encodeShiftJis(text);
    const std::optional<std::string> decoded = kvx::decodeShiftJis(encoded.bytes);
    require(decoded.has_value(), "encoded bytes are valid Shift-JIS");
    if (encoded.unfitCount == 0 && kvx::isValidUtf8(text)) {
        require(*decoded == text, "a text that fits comes back whole");
    }
    require(encoded.unfitCount > 0 || encoded.unfitCharacters.empty(), "unfit characters are counted");
    require(kvx::isValidUtf8(encoded.unfitCharacters), "unfit characters are whole characters");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = kvx::fuzz::bytesOf(data, size);
    const std::optional<std::string> decoded = kvx::decodeShiftJis(bytes);
    if (decoded) {
        require(kvx::isValidUtf8(*decoded), "decoded text is valid UTF-8");
        checkEncoding(*decoded);
    }
    checkEncoding(bytes);
    return 0;
}
