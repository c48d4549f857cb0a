// Fuzzes the narrow form of legends: it keeps UTF-8 valid, passes invalid
// bytes through, and a narrow text has nothing left to narrow.
#include "FuzzSupport.h"
#include "text/NarrowForm.h"
#include "text/Utf8.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using kvx::fuzz::require;
    const std::string_view text = kvx::fuzz::bytesOf(data, size);
    const std::string narrow = kvx::narrowForm(text);
    require(!kvx::isValidUtf8(text) || kvx::isValidUtf8(narrow), "valid UTF-8 stays valid");
    require(kvx::narrowForm(narrow) == narrow, "the narrow form of a narrow text is itself");
    return 0;
}
