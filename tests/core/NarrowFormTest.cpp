// The narrow form of legends.
#include "text/NarrowForm.h"

#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kvx {
namespace {

// Encodes one code point as UTF-8, so that single characters can be fed to narrowForm and
// compared.
std::string utf8Of(char32_t c)
{
    std::string s;
    appendUtf8(s, c);
    return s;
}

TEST(NarrowFormTest, MapsWideCharactersThatHaveANarrowForm)
{
    const struct {
        const char* wide;
        const char* narrow;
    } cases[] = {
        {"ＸＹＺ１２３", "XYZ123"},
        {"Ｅｘ　（Ｖ／ｍ）", "Ex (V/m)"},
        {"！～＼", "!~\\"},
        {"ガパヴ", "ｶﾞﾊﾟｳﾞ"},
        {"ヷヺ", "ﾜﾞｦﾞ"},
        {"カタカナ", "ｶﾀｶﾅ"},
        {"ア。「」、・ー", "ｱ｡｢｣､･ｰ"},
        {"゛゜", "ﾞﾟ"},
        {"ァッョ", "ｧｯｮ"},
        {"電界強度 ひらがな", "電界強度 ひらがな"},
        {"￥￣“”‘’", "￥￣“”‘’"},
        {"ヸヹヾ", "ヸヹヾ"}, // no half-width base kana
        {"ﾊﾝｶｸ abc", "ﾊﾝｶｸ abc"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(narrowForm(c.wide), c.narrow) << c.wide;
    }
}

TEST(NarrowFormTest, FullWidthAsciiBlockMapsOneToOne)
{
    // The full-width forms U+FF01 to U+FF5E lie exactly 0xFEE0 above ASCII 0x21 to 0x7E. For
    // example, U+FF21 becomes 0x41 ('A').
    for (char32_t c = 0xFF01; c <= 0xFF5E; ++c) {
        EXPECT_EQ(narrowForm(utf8Of(c)), std::string(1, static_cast<char>(c - 0xFEE0)))
            << std::hex << static_cast<unsigned>(c);
    }
}

TEST(NarrowFormTest, EveryHalfWidthKanaIsReachedAndNothingElseChanges)
{
    std::set<char32_t> reached;
    // Every character in U+3000 to U+30FF that changes must become only half-width kana (U+FF61 to
    // U+FF9F), except U+3000, which becomes a plain space. A voiced kana becomes a base plus a
    // mark, so the output is walked one code point at a time.
    for (char32_t c = 0x3000; c <= 0x30FF; ++c) {
        const std::string in = utf8Of(c);
        const std::string out = narrowForm(in);
        if (out == in) {
            continue;
        }
        std::size_t pos = 0;
        while (pos < out.size()) {
            const char32_t n = nextCodePoint(out, pos);
            if (c == 0x3000) {
                EXPECT_EQ(n, U' ');
            } else {
                EXPECT_TRUE(n >= 0xFF61 && n <= 0xFF9F) << std::hex << static_cast<unsigned>(c);
                reached.insert(n);
            }
        }
    }
    // There are 0xFF9F − 0xFF61 + 1 = 63 half-width characters, and each must come out of at least
    // one input.
    EXPECT_EQ(reached.size(), 0xFF9Fu - 0xFF61u + 1u);
}

TEST(NarrowFormTest, InvalidBytesPassThrough)
{
    // A byte that begins no valid UTF-8 sequence is copied as it is, and the full-width letter
    // after it is still mapped.
    EXPECT_EQ(narrowForm("a\xFF"
                         "Ａ"),
        "a\xFF"
        "A");
}

} // namespace
} // namespace kvx
