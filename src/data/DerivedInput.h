// An input text that names a derived field: a brace list of components
// ("run.h5:{ex,ey,ez}[:,:,5]", "field-{ex,ey}.npy"), each a plain input text
// once the list is expanded as a shell expands it, and the difference of two
// input texts joined by " - " ("total.h5:ez - incident.h5:ez"); and one
// text written back from the components' texts, for frames and crops.
#pragma once

#include "text/Result.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kvx {

struct DerivedInput {
    std::vector<std::string> components; // plain input texts, in the list's order
    std::vector<std::string> subtracted; // those of the text after " - ", as many; none without one
    [[nodiscard]] bool derived() const { return components.size() > 1 || !subtracted.empty(); }
    [[nodiscard]] bool difference() const { return !subtracted.empty(); }
};

// The components the text names; a plain text is its own one component. A
// text that names an existing file is that file, and braces or " - " in the
// name of a file that exists are part of the name. A " - " is looked for
// outside brackets and braces; where there are several, the first with a
// file found on both sides splits the text. Refused: braces that do not
// pair, one list inside another, more than one list, a list of fewer than
// two items or with an empty one, an empty side of " - ", and sides naming
// different numbers of components.
[[nodiscard]] Result<DerivedInput> parseDerivedInput(const std::string& text);

// Every component text, those subtracted last; the text alone when it names
// no derived field or is refused (its load then says why).
[[nodiscard]] std::vector<std::string> componentTexts(const std::string& text);

// The first component's text: what names the file, plane and axes of the
// field; the text itself when it names no derived field.
[[nodiscard]] std::string firstComponentText(const std::string& text);

// How many components the field has: 1 for a plain text and a difference
// of plain texts.
[[nodiscard]] std::size_t componentCount(const std::string& text);

// One input text that names these components: a brace list around the
// parts in which they differ, the subtracted after " - ". Fails when no
// such text reads back as these components.
[[nodiscard]] Result<std::string> derivedInputText(const DerivedInput& input);

// The texts as one label for messages and captions: "{ex,ey}-000100.h5".
[[nodiscard]] std::string braceLabel(const std::vector<std::string>& texts);

} // namespace kvx
