// Reads the items of a field data file one by one through a fixed buffer.
#include "data/FieldDataReader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <system_error>

namespace kvx {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
// Longer items are refused rather than grown into: no number needs them.
constexpr std::size_t kMaxItemLength = 4096;
constexpr std::size_t kShownItemLength = 40;

constexpr std::array<bool, 256> kSeparators = [] {
    std::array<bool, 256> table{};
    for (const char c : {' ', '\t', '\r', '\n', ','}) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}();

bool isSeparator(char c)
{
    return kSeparators[static_cast<unsigned char>(c)];
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal exponent of the leading digit of a valid item, for telling an
// overflow from an underflow; saturates far beyond a double's range.
long long magnitudeExponent(const char* p, const char* end)
{
    if (p != end && (*p == '+' || *p == '-')) {
        ++p;
    }
    long long intDigits = 0;
    long long leadingZeros = 0;
    bool seenNonZero = false;
    for (; p != end && isDigit(*p); ++p) {
        seenNonZero = seenNonZero || *p != '0';
        intDigits += seenNonZero ? 1 : 0;
    }
    if (p != end && *p == '.') {
        for (++p; p != end && isDigit(*p); ++p) {
            if (intDigits == 0 && !seenNonZero) {
                if (*p == '0') {
                    ++leadingZeros;
                } else {
                    seenNonZero = true;
                }
            }
        }
    }
    long long exponent = 0;
    if (p != end) {
        ++p; // exponent letter
        const bool negative = p != end && *p == '-';
        if (p != end && (*p == '+' || *p == '-')) {
            ++p;
        }
        for (; p != end; ++p) {
            exponent = std::min(exponent * 10 + (*p - '0'), 1'000'000'000LL);
        }
        exponent = negative ? -exponent : exponent;
    }
    const long long lead = intDigits > 0 ? intDigits - 1 : -(leadingZeros + 1);
    return lead + exponent;
}

// True when [begin, end) is sign? digits [. digits] with at least one digit,
// then optionally [EeDd] sign? digits; exponentAt gets the letter's place.
bool matchesNumberForm(const char* begin, const char* end, const char*& exponentAt)
{
    const char* p = begin;
    if (p != end && (*p == '+' || *p == '-')) {
        ++p;
    }
    std::size_t digits = 0;
    for (; p != end && isDigit(*p); ++p) {
        ++digits;
    }
    if (p != end && *p == '.') {
        for (++p; p != end && isDigit(*p); ++p) {
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    exponentAt = nullptr;
    if (p == end) {
        return true;
    }
    if (*p != 'E' && *p != 'e' && *p != 'D' && *p != 'd') {
        return false;
    }
    exponentAt = p++;
    if (p != end && (*p == '+' || *p == '-')) {
        ++p;
    }
    if (p == end) {
        return false;
    }
    for (; p != end; ++p) {
        if (!isDigit(*p)) {
            return false;
        }
    }
    return true;
}

} // namespace

namespace {

// from_chars on [first, last), telling an overflow (nothing) from an
// underflow (zero).
std::optional<double> convert(const char* first, const char* last)
{
    double value = 0.0;
    const auto [stop, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) {
        if (magnitudeExponent(first, last) >= 0) {
            return std::nullopt; // beyond the largest double
        }
        return *first == '-' ? -0.0 : 0.0; // below the smallest: zero
    }
    if (error != std::errc() || stop != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<double> parseFieldItem(const char* begin, const char* end)
{
    // The common form first: from_chars' own grammar equals the item form
    // when the text starts with a digit or a point after an optional minus
    // (that rules out nan, inf and hexadecimal forms).
    const char* lead = begin != end && *begin == '-' ? begin + 1 : begin;
    if (lead != end && (isDigit(*lead) || *lead == '.')) {
        double value = 0.0;
        const auto [stop, error] = std::from_chars(begin, end, value);
        if (error == std::errc() && stop == end && std::isfinite(value)) {
            return value;
        }
    }
    const char* exponentAt = nullptr;
    if (!matchesNumberForm(begin, end, exponentAt)) {
        return std::nullopt;
    }
    // from_chars takes neither a plus sign nor a Fortran D exponent.
    const char* start = *begin == '+' ? begin + 1 : begin;
    if (exponentAt == nullptr || *exponentAt == 'E' || *exponentAt == 'e') {
        return convert(start, end);
    }
    const auto length = static_cast<std::size_t>(end - start);
    if (length > kMaxItemLength) {
        return std::nullopt;
    }
    std::array<char, kMaxItemLength> patched; // not cleared: only [0, length) is read
    std::memcpy(patched.data(), start, length);
    patched[static_cast<std::size_t>(exponentAt - start)] = 'e';
    return convert(patched.data(), patched.data() + length);
}

FieldDataReader::FieldDataReader() = default;

FieldDataReader::~FieldDataReader()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

Result<void> FieldDataReader::open(const std::string& path, const std::string& displayName)
{
    m_name = displayName;
    m_file = std::fopen(path.c_str(), "rb");
    if (m_file == nullptr) {
        return failure("Cannot open data file " + m_name + ": " + std::strerror(errno));
    }
    struct stat info { };
    if (::fstat(::fileno(m_file), &info) != 0 || !S_ISREG(info.st_mode)) {
        return failure("Cannot open data file " + m_name + ": it is not a regular file");
    }
    m_fileSize = static_cast<std::uint64_t>(info.st_size);
    // A small file gets a small buffer: room for the whole file, and never
    // less than two of the longest items, which a refill must keep whole.
    m_buffer.resize(
        static_cast<std::size_t>(std::clamp<std::uint64_t>(m_fileSize + 1, 2 * kMaxItemLength, kBufferSize)));
    return {};
}

bool FieldDataReader::refill()
{
    if (m_eof) {
        return false;
    }
    const std::size_t kept = m_end - m_pos;
    std::memmove(m_buffer.data(), m_buffer.data() + m_pos, kept);
    m_pos = 0;
    m_end = kept;
    const std::size_t got = std::fread(m_buffer.data() + m_end, 1, m_buffer.size() - m_end, m_file);
    m_end += got;
    if (got == 0) {
        m_eof = true;
    }
    return got != 0;
}

FieldDataReader::Status FieldDataReader::fail(std::string reason)
{
    m_message = m_name + ": " + std::move(reason);
    return Status::Error;
}

// Moves past blanks, tabs, line ends and at most one comma between items.
FieldDataReader::Separation FieldDataReader::skipSeparators()
{
    while (true) {
        if (m_pos == m_end && !refill()) {
            return Separation::End;
        }
        const char c = m_buffer[m_pos];
        if (!isSeparator(c)) {
            return Separation::Item;
        }
        if (c == ',') {
            // A second comma, or one before the first item, leaves an item empty.
            if (m_commaPending || m_itemCount == 0) {
                return Separation::EmptyItem;
            }
            m_commaPending = true;
        } else if (c == '\r' || (c == '\n' && !m_lastWasCr)) {
            ++m_line;
        }
        m_lastWasCr = c == '\r';
        ++m_pos;
    }
}

FieldDataReader::Status FieldDataReader::next(double& value)
{
    if (m_file == nullptr) {
        return Status::End;
    }
    switch (skipSeparators()) {
    case Separation::End:
        return Status::End;
    case Separation::EmptyItem:
        return fail("item " + std::to_string(m_itemCount + 1) + " on line " + std::to_string(m_line)
            + (m_itemCount == 0 ? " is empty (the file starts with a comma)"
                                : " is empty (two commas with no number between them)"));
    case Separation::Item:
        break;
    }
    if (readSimpleItem(value)) {
        return Status::Item;
    }
    return readItem(value);
}

namespace {

constexpr std::array<double, 23> kExactPowersOf10 = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
    1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Digits at p, added to `whole` while it stays below 10^18; false when one
// more would not fit.
bool addDigits(const char*& p, const char* end, std::uint64_t& whole, int& count)
{
    constexpr std::uint64_t kRoom = 100'000'000'000'000'000;
    for (; p != end && isDigit(*p); ++p) {
        if (whole >= kRoom) {
            return false;
        }
        whole = whole * 10 + static_cast<std::uint64_t>(*p - '0');
        ++count;
    }
    return true;
}

} // namespace

// The usual item taken in one pass: sign, digits with a point, an exponent
// (E, e, D or d), ending at a separator inside the buffer, whose digits form
// a whole number up to 2^53 and whose power of ten lies within 10^±22. Its
// value is then one multiplication or division of two exact doubles, rounded
// once: the nearest double, as from_chars gives it. Anything else is left to
// readItem, which also names what is wrong.
bool FieldDataReader::readSimpleItem(double& value)
{
    const char* const begin = m_buffer.data() + m_pos;
    const char* const end = m_buffer.data() + m_end;
    const char* p = begin;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        ++p;
    }
    std::uint64_t whole = 0;
    int digits = 0;
    if (!addDigits(p, end, whole, digits)) {
        return false;
    }
    int power = 0;
    if (p != end && *p == '.') {
        ++p;
        const int before = digits;
        if (!addDigits(p, end, whole, digits)) {
            return false;
        }
        power = before - digits;
    }
    if (digits == 0) {
        return false;
    }
    if (p != end && (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd')) {
        ++p;
        const bool below = p != end && *p == '-';
        if (p != end && (*p == '-' || *p == '+')) {
            ++p;
        }
        int exponent = 0;
        int exponentDigits = 0;
        for (; p != end && isDigit(*p) && exponent < 1000; ++p) {
            exponent = exponent * 10 + (*p - '0');
            ++exponentDigits;
        }
        if (exponentDigits == 0 || exponent >= 1000) {
            return false;
        }
        power += below ? -exponent : exponent;
    }
    if (p == end || !isSeparator(*p) || whole > (std::uint64_t{1} << 53) || power < -22 || power > 22) {
        return false;
    }
    const auto exact = static_cast<double>(whole);
    const double magnitude = power < 0 ? exact / kExactPowersOf10[static_cast<std::size_t>(-power)]
                                       : exact * kExactPowersOf10[static_cast<std::size_t>(power)];
    value = negative ? -magnitude : magnitude;
    m_pos += static_cast<std::size_t>(p - begin);
    m_lastWasCr = false;
    m_commaPending = false;
    ++m_itemCount;
    return true;
}

FieldDataReader::Status FieldDataReader::readItem(double& value)
{
    std::size_t length = 0;
    while (true) {
        while (m_pos + length < m_end && !isSeparator(m_buffer[m_pos + length])) {
            ++length;
        }
        if (m_pos + length < m_end || length > kMaxItemLength || !refill()) {
            break;
        }
    }
    const char* begin = m_buffer.data() + m_pos;
    const std::size_t itemNumber = m_itemCount + 1;
    const std::optional<double> parsed
        = length <= kMaxItemLength ? parseFieldItem(begin, begin + length) : std::nullopt;
    if (!parsed) {
        std::string shown(begin, std::min(length, kShownItemLength));
        if (length > kShownItemLength) {
            shown += "...";
        }
        const char* exponentAt = nullptr;
        const bool numberForm
            = length <= kMaxItemLength && matchesNumberForm(begin, begin + length, exponentAt);
        return fail("item " + std::to_string(itemNumber) + " (\"" + shown + "\") on line "
            + std::to_string(m_line)
            + (numberForm ? " is beyond the range of a double" : " is not a number"));
    }
    value = *parsed;
    m_pos += length;
    m_lastWasCr = false;
    m_commaPending = false;
    ++m_itemCount;
    return Status::Item;
}

DataHeader readDataHeader(const std::string& path, const std::string& displayName)
{
    DataHeader header;
    FieldDataReader reader;
    if (Result<void> opened = reader.open(path, displayName); !opened) {
        header.message = std::move(opened.error());
        return header;
    }
    for (std::optional<double>* item : {&header.first, &header.second}) {
        double value = 0.0;
        const FieldDataReader::Status status = reader.next(value);
        if (status == FieldDataReader::Status::End) {
            header.message = displayName + " ends before its two header items";
            header.endedEarly = true;
            return header;
        }
        if (status == FieldDataReader::Status::Error) {
            header.message = reader.message();
            return header;
        }
        *item = value;
    }
    return header;
}

} // namespace kvx
