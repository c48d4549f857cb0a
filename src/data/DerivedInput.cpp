// Input texts that name derived fields.
#include "data/DerivedInput.h"

#include "data/InputText.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <utility>

namespace kvx {
namespace {

// Spaces on both sides keep hyphens within names, as in "field-ex.npy", from splitting a text.
constexpr std::string_view kMinus = " - ";
constexpr const char* kExample = "as run.h5:{ex,ey,ez}";

// A path counts only when stat succeeds on it; an empty path never does.
bool exists(const std::string& path)
{
    struct stat status { };
    return !path.empty() && ::stat(path.c_str(), &status) == 0;
}

bool namesSeries(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return path.find_first_of("*?", slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
}

// Items of a list, split at commas outside brackets: an item may carry a
// slice of its own ("{ex[:,:,1],ey[:,:,2]}").
std::vector<std::string> listItems(std::string_view inner)
{
    // Starts with one empty item, so an empty list gives one empty item and a trailing comma an
    // empty last one; the bracket count never falls below zero. "ex[:,:,1],ey" gives "ex[:,:,1]"
    // and "ey".
    std::vector<std::string> items(1);
    int brackets = 0;
    for (const char c : inner) {
        brackets += c == '[' ? 1 : c == ']' && brackets > 0 ? -1 : 0;
        if (c == ',' && brackets == 0) {
            items.emplace_back();
        } else {
            items.back() += c;
        }
    }
    return items;
}

// The texts a side's one brace list names: prefix + item + suffix each.
// Braces in the name of a file that exists are part of its name.
Result<std::vector<std::string>> expandBraces(const std::string& text)
{
    // A whole text naming an existing file is one component, braces and all.
    if (exists(text)) {
        return std::vector<std::string>{text};
    }
    const InputText input = splitInputText(text);
    // When the file part of the text exists, the scan starts after it, so in "a{1}.h5:{ex,ey}"
    // with a file "a{1}.h5" only the second pair of braces counts.
    const std::size_t from = exists(input.path) ? input.path.size() : 0;
    std::optional<std::size_t> open;
    std::optional<std::size_t> close;
    int brackets = 0;
    for (std::size_t k = from; k < text.size(); ++k) {
        const char c = text[k];
        brackets += c == '[' ? 1 : c == ']' && brackets > 0 ? -1 : 0;
        // Braces inside a slice are skipped, as is every character that is not a brace.
        if (brackets > 0 || (c != '{' && c != '}')) {
            continue;
        }
        if (c == '{' && open && !close) {
            return failure(
                text + ": a brace list holds another; name the components in one list, " + kExample);
        }
        if (c == '{' && close) {
            return failure(text + ": more than one brace list; name the components in one, " + kExample);
        }
        if (c == '}' && (!open || close)) {
            return failure(text + ": a } closes no brace list");
        }
        (c == '{' ? open : close) = k;
    }
    if (!open) {
        return std::vector<std::string>{text};
    }
    if (!close) {
        return failure(text + ": the brace list is not closed by a }");
    }
    const std::string inner = text.substr(*open + 1, *close - *open - 1);
    const std::vector<std::string> items = listItems(inner);
    // Checked before the item count, since an empty list splits into one empty item and would
    // otherwise be reported as naming one component.
    if (inner.empty()) {
        return failure(text + ": the brace list {} names no components");
    }
    if (items.size() == 1) {
        return failure(
            text + ": the brace list {" + inner + "} names one component; name two or more, " + kExample);
    }
    if (std::any_of(items.begin(), items.end(), [](const std::string& item) { return item.empty(); })) {
        return failure(text + ": the brace list {" + inner + "} has an empty item");
    }
    std::vector<std::string> texts;
    for (const std::string& item : items) {
        // Each item goes between the text before the list and after it: "run.h5:{ex,ey}[:,:,5]"
        // gives "run.h5:ex[:,:,5]" and "run.h5:ey[:,:,5]".
        texts.push_back(text.substr(0, *open) + item + text.substr(*close + 1));
    }
    return texts;
}

// Where " - " stands outside brackets and braces.
std::vector<std::size_t> minusPositions(const std::string& text)
{
    // Brace depth is tracked too, so a " - " inside a list stays part of it.
    std::vector<std::size_t> positions;
    int brackets = 0;
    int braces = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        brackets += c == '[' ? 1 : c == ']' && brackets > 0 ? -1 : 0;
        braces += c == '{' ? 1 : c == '}' && braces > 0 ? -1 : 0;
        if (brackets == 0 && braces == 0 && std::string_view(text).substr(k, kMinus.size()) == kMinus) {
            positions.push_back(k);
        }
    }
    return positions;
}

// Whether the first component of a side names a file there is, or a series.
bool sideFound(const std::string& side)
{
    // A side whose braces are refused counts as not found, so that position does not split the
    // text.
    const Result<std::vector<std::string>> texts = expandBraces(side);
    if (!texts) {
        return false;
    }
    const std::string path = splitInputText(texts->front()).path;
    return exists(path) || namesSeries(path);
}

std::string trimmed(std::string_view text)
{
    // Trims spaces only; an all-space text becomes empty.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(' ') + 1 - first));
}

std::string componentsText(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " component" : " components");
}

bool isWordCharacter(char c)
{
    // ASCII letters and digits only, so a cut stops at characters such as ':', '.', '-' or '_'.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The longest common start and end of the texts, cut back to the edges of
// words so that a list reads "{ex,ey}" rather than "e{x,y}".
std::pair<std::size_t, std::size_t> commonEnds(const std::vector<std::string>& texts)
{
    // For "run.h5:ex" and "run.h5:ey" the shared start is "run.h5:e", cut back to "run.h5:"
    // because 'e' is a word character; the shared end is empty, as 'x' and 'y' differ.
    const std::string& first = texts.front();
    std::size_t shortest = first.size();
    std::size_t prefix = first.size();
    for (const std::string& text : texts) {
        shortest = std::min(shortest, text.size());
        prefix = std::min(prefix,
            static_cast<std::size_t>(
                std::mismatch(first.begin(),
                    first.begin() + static_cast<std::ptrdiff_t>(std::min(prefix, text.size())), text.begin())
                    .first
                - first.begin()));
    }
    while (prefix > 0 && isWordCharacter(first[prefix - 1])) {
        --prefix;
    }
    // The end is limited to what the shortest text has left after the prefix, so the two never
    // overlap in any text; for "ex-000100.h5" and "ey-000100.h5" the prefix is empty and the
    // suffix "-000100.h5".
    std::size_t suffix = shortest - prefix;
    for (const std::string& text : texts) {
        std::size_t same = 0;
        while (same < suffix && first[first.size() - 1 - same] == text[text.size() - 1 - same]) {
            ++same;
        }
        suffix = same;
    }
    while (suffix > 0 && isWordCharacter(first[first.size() - suffix])) {
        --suffix;
    }
    return {prefix, suffix};
}

} // namespace

Result<DerivedInput> parseDerivedInput(const std::string& text)
{
    DerivedInput input;
    // A text that is an existing file's name is that file, whatever it contains.
    if (exists(text)) {
        input.components.push_back(text);
        return input;
    }
    // A " - " inside the name of a file that exists is part of the name; one
    // after it splits only with a file found on each side.
    const InputText whole = splitInputText(text);
    const bool fileExists = exists(whole.path);
    std::vector<std::size_t> positions = minusPositions(text);
    // Positions inside an existing file part are dropped: with a file "a - b.h5", "a - b.h5:ez -
    // c.h5:ez" can split only at the second " - ".
    std::erase_if(positions, [&](std::size_t at) { return fileExists && at < whole.path.size(); });
    // Positions are tried in order; the first with a found file or series on both sides wins.
    const auto split = std::find_if(positions.begin(), positions.end(), [&](std::size_t at) {
        return sideFound(trimmed(text.substr(0, at))) && sideFound(trimmed(text.substr(at + kMinus.size())));
    });
    // With no " - " left, or none splitting while the file part exists, the whole text is one
    // side: a plain text or a brace list.
    if (positions.empty() || (split == positions.end() && fileExists)) {
        Result<std::vector<std::string>> texts = expandBraces(text);
        if (!texts) {
            return failure(std::move(texts.error()));
        }
        input.components = std::move(*texts);
        return input;
    }
    // When no position has files on both sides, the first splits anyway, so "a.h5:ez - b.h5:ez"
    // with neither file present becomes a difference whose loads report the missing files.
    const std::size_t at = split == positions.end() ? positions.front() : *split;
    const std::string left = trimmed(text.substr(0, at));
    const std::string right = trimmed(text.substr(at + kMinus.size()));
    // " - b.h5" leaves the left side empty after trimming and is refused here.
    if (left.empty() || right.empty()) {
        return failure(text + ": a difference needs an input text on each side of \" - \"");
    }
    Result<std::vector<std::string>> components = expandBraces(left);
    if (!components) {
        return failure(std::move(components.error()));
    }
    Result<std::vector<std::string>> subtracted = expandBraces(right);
    if (!subtracted) {
        return failure(std::move(subtracted.error()));
    }
    // Each subtracted text pairs with the component at its index, so "{a,b} - c", 2 against 1, is
    // refused.
    if (components->size() != subtracted->size()) {
        return failure(text + ": " + left + " names " + componentsText(components->size()) + ", but " + right
            + " names " + std::to_string(subtracted->size()) + "; a difference takes as many from each side");
    }
    input.components = std::move(*components);
    input.subtracted = std::move(*subtracted);
    return input;
}

std::vector<std::string> componentTexts(const std::string& text)
{
    Result<DerivedInput> input = parseDerivedInput(text);
    if (!input) {
        return {text};
    }
    std::vector<std::string> texts = std::move(input->components);
    // Subtracted texts follow the components, in the same order.
    texts.insert(texts.end(), input->subtracted.begin(), input->subtracted.end());
    return texts;
}

std::string firstComponentText(const std::string& text)
{
    const Result<DerivedInput> input = parseDerivedInput(text);
    // A parse that succeeds always leaves at least one component, so front is there.
    return input ? input->components.front() : text;
}

std::size_t componentCount(const std::string& text)
{
    const Result<DerivedInput> input = parseDerivedInput(text);
    // A difference counts one side's components, so "a - b" has 1.
    return input ? input->components.size() : 1;
}

std::string braceLabel(const std::vector<std::string>& texts)
{
    if (texts.empty()) {
        return {};
    }
    // Identical texts need no list: the label is the text itself.
    if (std::all_of(
            texts.begin(), texts.end(), [&](const std::string& text) { return text == texts.front(); })) {
        return texts.front();
    }
    const auto [prefix, suffix] = commonEnds(texts);
    std::string label = texts.front().substr(0, prefix) + "{";
    for (std::size_t k = 0; k < texts.size(); ++k) {
        label += (k == 0 ? "" : ",") + texts[k].substr(prefix, texts[k].size() - prefix - suffix);
    }
    return label + "}" + texts.front().substr(texts.front().size() - suffix);
}

Result<std::string> derivedInputText(const DerivedInput& input)
{
    // The parts in which the texts differ in braces, else each text whole
    // ("{a.h5:ez,b.h5:ez}"), when a shared part would not read back.
    for (const bool whole : {false, true}) {
        // A single text is written without braces, since a list of one is refused when read back.
        const auto listText = [whole](const std::vector<std::string>& texts) {
            if (texts.size() == 1) {
                return texts.front();
            }
            if (!whole) {
                return braceLabel(texts);
            }
            std::string list = "{";
            for (const std::string& text : texts) {
                list += (list.size() == 1 ? "" : ",") + text;
            }
            return list + "}";
        };
        std::string text = listText(input.components);
        if (input.difference()) {
            text += std::string(kMinus) + listText(input.subtracted);
        }
        // A written text is kept only if parsing it gives back exactly these texts, since the file
        // checks in parsing can change how braces and " - " are read; "{a,b}.h5:ez" reads back as
        // "a.h5:ez" and "b.h5:ez".
        const Result<DerivedInput> back = parseDerivedInput(text);
        if (back && back->components == input.components && back->subtracted == input.subtracted) {
            return text;
        }
    }
    // Neither form read back; the message shows the inputs as labels.
    return failure("The inputs " + braceLabel(input.components)
        + (input.difference() ? std::string(kMinus) + braceLabel(input.subtracted) : std::string())
        + " cannot be named in one input text");
}

} // namespace kvx
