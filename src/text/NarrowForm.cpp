// The narrow (half-width) form of legend texts.
#include "text/NarrowForm.h"

#include "text/Utf8.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kvx {
namespace {

struct KanaPair {
    char32_t wide;
    char32_t narrow;
};

// Every character with a half-width form in U+FF61 to U+FF9F, keyed by the
// compatibility decomposition of that form, sorted by the wide character.
constexpr std::array<KanaPair, 65> kKana{{
    {0x3001, 0xFF64},
    {0x3002, 0xFF61},
    {0x300C, 0xFF62},
    {0x300D, 0xFF63},
    {0x3099, 0xFF9E},
    {0x309A, 0xFF9F},
    {0x309B, 0xFF9E},
    {0x309C, 0xFF9F},
    {0x30A1, 0xFF67},
    {0x30A2, 0xFF71},
    {0x30A3, 0xFF68},
    {0x30A4, 0xFF72},
    {0x30A5, 0xFF69},
    {0x30A6, 0xFF73},
    {0x30A7, 0xFF6A},
    {0x30A8, 0xFF74},
    {0x30A9, 0xFF6B},
    {0x30AA, 0xFF75},
    {0x30AB, 0xFF76},
    {0x30AD, 0xFF77},
    {0x30AF, 0xFF78},
    {0x30B1, 0xFF79},
    {0x30B3, 0xFF7A},
    {0x30B5, 0xFF7B},
    {0x30B7, 0xFF7C},
    {0x30B9, 0xFF7D},
    {0x30BB, 0xFF7E},
    {0x30BD, 0xFF7F},
    {0x30BF, 0xFF80},
    {0x30C1, 0xFF81},
    {0x30C3, 0xFF6F},
    {0x30C4, 0xFF82},
    {0x30C6, 0xFF83},
    {0x30C8, 0xFF84},
    {0x30CA, 0xFF85},
    {0x30CB, 0xFF86},
    {0x30CC, 0xFF87},
    {0x30CD, 0xFF88},
    {0x30CE, 0xFF89},
    {0x30CF, 0xFF8A},
    {0x30D2, 0xFF8B},
    {0x30D5, 0xFF8C},
    {0x30D8, 0xFF8D},
    {0x30DB, 0xFF8E},
    {0x30DE, 0xFF8F},
    {0x30DF, 0xFF90},
    {0x30E0, 0xFF91},
    {0x30E1, 0xFF92},
    {0x30E2, 0xFF93},
    {0x30E3, 0xFF6C},
    {0x30E4, 0xFF94},
    {0x30E5, 0xFF6D},
    {0x30E6, 0xFF95},
    {0x30E7, 0xFF6E},
    {0x30E8, 0xFF96},
    {0x30E9, 0xFF97},
    {0x30EA, 0xFF98},
    {0x30EB, 0xFF99},
    {0x30EC, 0xFF9A},
    {0x30ED, 0xFF9B},
    {0x30EF, 0xFF9C},
    {0x30F2, 0xFF66},
    {0x30F3, 0xFF9D},
    {0x30FB, 0xFF65},
    {0x30FC, 0xFF70},
}};

struct VoicedKana {
    char32_t wide;
    char32_t base; // the unvoiced katakana
    char32_t mark; // U+3099 voiced or U+309A semi-voiced
};

// Voiced and semi-voiced katakana whose unvoiced kana has a half-width form,
// by their canonical decomposition, sorted by the wide character.
constexpr std::array<VoicedKana, 28> kVoiced{{
    {0x30AC, 0x30AB, 0x3099},
    {0x30AE, 0x30AD, 0x3099},
    {0x30B0, 0x30AF, 0x3099},
    {0x30B2, 0x30B1, 0x3099},
    {0x30B4, 0x30B3, 0x3099},
    {0x30B6, 0x30B5, 0x3099},
    {0x30B8, 0x30B7, 0x3099},
    {0x30BA, 0x30B9, 0x3099},
    {0x30BC, 0x30BB, 0x3099},
    {0x30BE, 0x30BD, 0x3099},
    {0x30C0, 0x30BF, 0x3099},
    {0x30C2, 0x30C1, 0x3099},
    {0x30C5, 0x30C4, 0x3099},
    {0x30C7, 0x30C6, 0x3099},
    {0x30C9, 0x30C8, 0x3099},
    {0x30D0, 0x30CF, 0x3099},
    {0x30D1, 0x30CF, 0x309A},
    {0x30D3, 0x30D2, 0x3099},
    {0x30D4, 0x30D2, 0x309A},
    {0x30D6, 0x30D5, 0x3099},
    {0x30D7, 0x30D5, 0x309A},
    {0x30D9, 0x30D8, 0x3099},
    {0x30DA, 0x30D8, 0x309A},
    {0x30DC, 0x30DB, 0x3099},
    {0x30DD, 0x30DB, 0x309A},
    {0x30F4, 0x30A6, 0x3099},
    {0x30F7, 0x30EF, 0x3099},
    {0x30FA, 0x30F2, 0x3099},
}};

// The static_asserts check at compile time the sorted order that findWide's binary search relies
// on, so an entry added out of order stops the build.
constexpr bool byWide(const auto& a, const auto& b)
{
    return a.wide < b.wide;
}
static_assert(std::is_sorted(kKana.begin(), kKana.end(), [](auto a, auto b) { return byWide(a, b); }));
static_assert(std::is_sorted(kVoiced.begin(), kVoiced.end(), [](auto a, auto b) { return byWide(a, b); }));

// Binary search by wide character. Returns a pointer to the matching entry, or nullptr when there
// is none.
template <typename Table> auto findWide(const Table& table, char32_t wide)
{
    const auto it = std::lower_bound(
        table.begin(), table.end(), wide, [](const auto& entry, char32_t key) { return entry.wide < key; });
    return (it != table.end() && it->wide == wide) ? &*it : nullptr;
}

// Characters with no half-width form come back unchanged.
char32_t narrowKana(char32_t wide)
{
    const KanaPair* pair = findWide(kKana, wide);
    return pair != nullptr ? pair->narrow : wide;
}

} // namespace

// Decodes text one code point at a time. The output may grow in bytes, since each voiced kana
// becomes two characters, so the reserve is only a starting size.
std::string narrowForm(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t c = nextCodePoint(text, pos);
        if (c == kInvalidCodePoint) {
            // Bytes that do not decode are copied exactly as nextCodePoint passed over them.
            out.append(text.substr(start, pos - start));
        } else if (c >= 0xFF01 && c <= 0xFF5E) {
            // Full-width ASCII shifts down to 0x21 to 0x7E: U+FF21 becomes 'A' (0x41).
            out += static_cast<char>(c - 0xFF01 + 0x21);
        } else if (c == 0x3000) {
            out += ' ';
        } else if (const VoicedKana* voiced = findWide(kVoiced, c)) {
            appendUtf8(out, narrowKana(voiced->base));
            appendUtf8(out, narrowKana(voiced->mark));
        } else {
            appendUtf8(out, narrowKana(c));
        }
    }
    return out;
}

} // namespace kvx
