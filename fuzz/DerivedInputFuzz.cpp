// Fuzzes the input text of derived fields: any text gives its components or
// a message, and components written back as one text read back the same or
// are refused with a message.
#include "FuzzSupport.h"
#include "data/DerivedInput.h"

#include <cstdint>
#include <string>

using kvx::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(kvx::fuzz::bytesOf(data, size));
    const kvx::Result<kvx::DerivedInput> input = kvx::parseDerivedInput(text);
    if (!input) {
        require(!input.error().empty(), "a refused text says why");
        return 0;
    }
    require(!input->components.empty(), "a text names a component");
    require(!input->difference() || input->subtracted.size() == input->components.size(),
        "a difference takes as many components from each side");
    require(kvx::firstComponentText(text) == input->components.front(), "the first component is the list's");
    const kvx::Result<std::string> again = kvx::derivedInputText(*input);
    if (again) {
        const kvx::Result<kvx::DerivedInput> back = kvx::parseDerivedInput(*again);
        require(back && back->components == input->components && back->subtracted == input->subtracted,
            "components written as one text read back the same");
    } else {
        require(!again.error().empty(), "components that cannot be one text say why");
    }
    return 0;
}
