// Reading a parameter file: its character set, its 33 items, and the check
// of each item against the field it goes into.
#include "commands/ParameterFile.h"

#include "text/Rounding.h"
#include "text/ShiftJis.h"
#include "text/Utf8.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace kvx {
namespace {

constexpr std::size_t kShownItemLength = 40;

// A byte-order mark means UTF-8; otherwise Shift-JIS, the form every older
// file has, and UTF-8 only for bytes that are not Shift-JIS.
Result<std::string> decodeFile(std::string_view bytes, const std::string& name)
{
    if (bytes.starts_with(kUtf8ByteOrderMark)) {
        const std::string_view body = bytes.substr(kUtf8ByteOrderMark.size());
        if (!isValidUtf8(body)) {
            return failure(name + " begins with a UTF-8 byte-order mark but is not valid UTF-8");
        }
        return std::string(body);
    }
    if (std::optional<std::string> decoded = decodeShiftJis(bytes)) {
        return std::move(*decoded);
    }
    if (isValidUtf8(bytes)) {
        return std::string(bytes);
    }
    return failure(name + " is neither Shift-JIS nor UTF-8 text");
}

struct RawItem {
    std::string text; // without its quotes, doubled quotes made single
    bool quoted = false;
};

struct Cursor {
    std::string_view text;
    std::size_t pos = 0;

    [[nodiscard]] bool atEnd() const { return pos >= text.size(); }
    [[nodiscard]] char peek() const { return text[pos]; }
    [[nodiscard]] bool atLineEnd() const { return !atEnd() && (peek() == '\r' || peek() == '\n'); }
    [[nodiscard]] bool onlyBlankLinesLeft() const
    {
        return text.find_first_not_of(" \t\r\n", pos) == std::string_view::npos;
    }
    void skipBlanks()
    {
        while (!atEnd() && (peek() == ' ' || peek() == '\t')) {
            ++pos;
        }
    }
    void skipLineEnd() // CR LF, CR or LF
    {
        if (peek() == '\r') {
            ++pos;
        }
        if (!atEnd() && peek() == '\n') {
            ++pos;
        }
    }
};

// One item from the cursor on; false for a text without its closing quote.
bool readItem(Cursor& at, RawItem& item)
{
    if (at.atEnd() || at.peek() != '"') {
        const std::size_t stop = std::min(at.text.find_first_of(",\r\n", at.pos), at.text.size());
        std::string_view text = at.text.substr(at.pos, stop - at.pos);
        text = text.substr(0, text.find_last_not_of(" \t") + 1);
        item.text = text;
        at.pos = stop;
        return true;
    }
    item.quoted = true;
    ++at.pos;
    while (true) {
        const std::size_t quote = at.text.find('"', at.pos);
        if (quote == std::string_view::npos) {
            return false;
        }
        item.text.append(at.text.substr(at.pos, quote - at.pos));
        at.pos = quote + 1;
        if (at.atEnd() || at.peek() != '"') {
            return true;
        }
        item.text.push_back('"');
        ++at.pos;
    }
}

// Items are separated by one comma or one line end, with blanks around them.
// Only the first 33 are read: a newer or hand-made file may carry more, or
// end item 33 with a comma.
Result<std::vector<RawItem>> splitItems(std::string_view text, const std::string& name)
{
    std::vector<RawItem> items;
    Cursor at{text};
    bool afterComma = false;
    while (true) {
        at.skipBlanks();
        if (at.atEnd() && !afterComma) {
            break;
        }
        const std::string number = std::to_string(items.size() + 1);
        if (!readItem(at, items.emplace_back())) {
            return failure(name + ": item " + number + " has no closing double quote");
        }
        if (items.size() == kParameterItemCount) {
            return items;
        }
        at.skipBlanks();
        afterComma = false;
        if (at.atEnd()) {
            break;
        }
        if (at.peek() == ',') {
            afterComma = true;
            ++at.pos;
        } else if (at.atLineEnd()) {
            at.skipLineEnd();
            if (at.onlyBlankLinesLeft()) {
                break;
            }
        } else {
            return failure(name + ": item " + number + " has more after its closing double quote");
        }
    }
    return failure(name + " holds " + std::to_string(items.size()) + " items, not 33");
}

std::size_t skipDigits(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        ++pos;
    }
    return pos;
}

// Save writes the largest double with 15 digits as 1.79769313486232E+308,
// which lies just beyond it; a number up to that is read as the largest
// double, so that every file Save writes opens again.
std::optional<double> largestDoubleAsWritten(std::string_view number)
{
    constexpr long double kLargestWritten = 1.79769313486232E+308L;
    long double wide = 0.0L;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), wide);
    if (error != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    const long double magnitude = std::fabs(wide);
    if (magnitude <= std::numeric_limits<double>::max() || magnitude > kLargestWritten) {
        return std::nullopt; // too small for a double, or truly beyond the largest
    }
    return std::signbit(wide) ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
}

// A whole item as a decimal number: optional sign, digits with an optional
// point ("5", ".5", "5."), optional exponent; finite. No nan, inf or hex.
std::optional<double> parseNumber(std::string_view text)
{
    std::size_t pos = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const std::size_t intEnd = skipDigits(text, pos);
    std::size_t digits = intEnd - pos;
    pos = intEnd;
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t fracEnd = skipDigits(text, pos + 1);
        digits += fracEnd - pos - 1;
        pos = fracEnd;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        std::size_t expStart = pos + 1;
        if (expStart < text.size() && (text[expStart] == '+' || text[expStart] == '-')) {
            ++expStart;
        }
        pos = skipDigits(text, expStart);
        if (pos == expStart) {
            return std::nullopt;
        }
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    const std::string_view number = text.front() == '+' ? text.substr(1) : text; // from_chars takes no '+'
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        return largestDoubleAsWritten(number);
    }
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The item text as a message shows it, cut short on a character boundary.
std::string shown(std::string_view text)
{
    if (text.size() <= kShownItemLength) {
        return "\"" + std::string(text) + "\"";
    }
    std::size_t cut = kShownItemLength;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return "\"" + std::string(text.substr(0, cut)) + "...\"";
}

// Takes the items in file order, each checked against the field it goes
// into; after the first failure the rest are not looked at.
class ItemReader {
public:
    ItemReader(const std::vector<RawItem>& items, const std::string& name)
        : m_items(items)
        , m_name(name)
    {
    }

    void text(std::string& target)
    {
        if (const RawItem* item = textItem()) {
            target = item->text;
        }
    }
    void number(double& target)
    {
        if (const std::optional<double> value = numberItem()) {
            target = *value;
        }
    }
    // Any number; not 0 selects the option.
    void option(int& target)
    {
        if (const std::optional<double> value = numberItem()) {
            target = *value != 0.0 ? 1 : 0;
        }
    }
    void checkState(int& target)
    {
        if (const std::optional<double> value = zeroOrOne()) {
            target = static_cast<int>(*value);
        }
    }
    void checkState(std::int16_t& target)
    {
        if (const std::optional<double> value = zeroOrOne()) {
            target = static_cast<std::int16_t>(*value);
        }
    }
    void stepX(std::int16_t& target)
    {
        const std::optional<double> value = numberItem();
        if (!value) {
            return;
        }
        if (*value != std::trunc(*value) || !isInInt16Range(*value)) {
            fail(m_items[m_index - 1].text, "is not a whole number from -32768 to 32767");
            return;
        }
        target = static_cast<std::int16_t>(*value);
    }
    // "Hidden Line" is stored as the text "0" or "1", quoted or bare.
    void hiddenLine(std::string& target)
    {
        const RawItem* item = textItem();
        if (item == nullptr) {
            return;
        }
        if (item->text != "0" && item->text != "1") {
            fail(item->text, "is not \"0\" or \"1\"");
            return;
        }
        target = item->text;
    }

    [[nodiscard]] bool failed() const { return !m_message.empty(); }
    [[nodiscard]] const std::string& message() const { return m_message; }

private:
    const RawItem* next() { return failed() ? nullptr : &m_items[m_index++]; }

    // Quotes are how Save writes a text, but a script may leave them out.
    const RawItem* textItem() { return next(); }

    std::optional<double> numberItem()
    {
        const RawItem* item = next();
        if (item == nullptr) {
            return std::nullopt;
        }
        if (item->quoted) {
            fail("is the text " + shown(item->text) + ", not a number");
            return std::nullopt;
        }
        const std::optional<double> value = parseNumber(item->text);
        if (!value) {
            fail(item->text, "is not a number");
        }
        return value;
    }

    // The states a check box can take.
    std::optional<double> zeroOrOne()
    {
        const std::optional<double> value = numberItem();
        if (value && *value != 0.0 && *value != 1.0) {
            fail(m_items[m_index - 1].text, "is not 0 or 1");
            return std::nullopt;
        }
        return value;
    }

    // m_index is then the number of the item at fault, counted from 1.
    void fail(std::string_view reason)
    {
        m_message = m_name + ": item " + std::to_string(m_index) + " " + std::string(reason);
    }
    void fail(std::string_view itemText, std::string_view reason)
    {
        fail("(" + shown(itemText) + ") " + std::string(reason));
    }

    const std::vector<RawItem>& m_items;
    const std::string& m_name;
    std::size_t m_index = 0;
    std::string m_message;
};

} // namespace

Result<ParameterSet> readParameterFile(std::string_view bytes, const std::string& fileName)
{
    Result<std::string> decoded = decodeFile(bytes, fileName);
    if (!decoded) {
        return failure(std::move(decoded.error()));
    }
    Result<std::vector<RawItem>> items = splitItems(*decoded, fileName);
    if (!items) {
        return failure(std::move(items.error()));
    }
    ParameterSet v;
    ItemReader read(*items, fileName);
    for (int* option :
        {&v.TwoFigures, &v.SixFigures, &v.Amplitude, &v.RealPart, &v.ImaginaryPart, &v.Intensity}) {
        read.option(*option);
    }
    for (std::string* text : {&v.InputFileName, &v.OutputFileName, &v.ParameterFileName, &v.SubName}) {
        read.text(*text);
    }
    read.number(v.DataY);
    read.number(v.DataX);
    read.number(v.StepY);
    read.stepX(v.StepX);
    read.checkState(v.Normalization);
    read.checkState(v.DBTransformation);
    for (double* number : {&v.LowerCutoff, &v.HeightFactor, &v.Azimuthal, &v.Elevation, &v.Contour}) {
        read.number(*number);
    }
    read.hiddenLine(v.HiddenLine);
    read.text(v.LegendY);
    read.text(v.LegendX);
    for (double* number : {&v.ReducedRateY, &v.ReducedRateX, &v.RealValueY, &v.RealValueX}) {
        read.number(*number);
    }
    for (int* option : {&v.View3D, &v.Contour2D, &v.OneFigure, &v.RealValue}) {
        read.option(*option);
    }
    read.checkState(v.WriteOutput);
    if (read.failed()) {
        return failure(read.message());
    }
    return v;
}

} // namespace kvx
