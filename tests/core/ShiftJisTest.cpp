// Shift-JIS encoding and decoding.
#include "text/ShiftJis.h"

#include <gtest/gtest.h>

#include <string>

namespace kvx {
namespace {

// Each case must encode to exactly its bytes with nothing unfit and decode back to the same UTF-8
// text; the cases mix two-byte characters, a single-byte half-width character and plain ASCII
// whose backslashes must pass through unchanged.
TEST(ShiftJisTest, FontNamesOfThePlotterFileRoundTrip)
{
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"MS 明朝", "\x4D\x53\x20\x96\xBE\x92\xA9"},
        {"MS ゴシック", "\x4D\x53\x20\x83\x53\x83\x56\x83\x62\x83\x4E"},
        {"ｱ", "\xB1"},
        {"①", "\x87\x40"},
        {"c:\\d\\run1.xyb", "c:\\d\\run1.xyb"},
    };
    for (const auto& c : cases) {
        const ShiftJisEncoding encoded = encodeShiftJis(c.text);
        EXPECT_EQ(encoded.bytes, c.bytes) << c.text;
        EXPECT_EQ(encoded.unfitCount, 0u) << c.text;
        // decodeShiftJis returns an optional, so comparing it with a std::string checks both that
        // decoding succeeded and what it produced.
        EXPECT_EQ(decodeShiftJis(c.bytes), std::string(c.text));
    }
}

TEST(ShiftJisTest, CharactersWithoutBytesOfTheirOwnBecomeQuestionMarks)
{
    // The wave dash's bytes decode to the full-width tilde; the yen sign's to
    // a backslash; neither fits.
    const ShiftJisEncoding encoded = encodeShiftJis("a〜b¥c€〜");
    // Each unfit character becomes a single '?', whatever its UTF-8 length, so the seven
    // characters give seven bytes.
    EXPECT_EQ(encoded.bytes, "a?b?c??");
    EXPECT_EQ(encoded.unfitCount, 4u);
    // unfitCount counts every occurrence, including the wave dash twice, while unfitCharacters
    // lists each unfit character once, in order of first appearance.
    EXPECT_EQ(encoded.unfitCharacters, "〜¥€");
    EXPECT_FALSE(fitsShiftJis(U'\u301C'));
    EXPECT_TRUE(fitsShiftJis(U'\uFF5E'));
    EXPECT_TRUE(fitsShiftJis(U'\\'));
    EXPECT_TRUE(fitsShiftJis(U'漢'));
}

TEST(ShiftJisTest, InvalidUtf8IsUnfit)
{
    // A lone lead byte of a two-byte UTF-8 sequence, cut off by the end of the text, counts as one
    // unfit character and yields one '?'.
    const ShiftJisEncoding encoded = encodeShiftJis("x\xC3");
    EXPECT_EQ(encoded.bytes, "x?");
    EXPECT_EQ(encoded.unfitCount, 1u);
}

TEST(ShiftJisTest, DecodingRefusesBytesThatAreNotShiftJis)
{
    // Bad bytes make the whole decode fail rather than being replaced.
    EXPECT_EQ(decodeShiftJis("\x85\x40"), std::nullopt); // unassigned
    EXPECT_EQ(decodeShiftJis("ab\x82"), std::nullopt); // cut-off lead byte
    EXPECT_EQ(decodeShiftJis("\xA0"), std::nullopt);
    // Empty input decodes to an empty string, not to nullopt.
    EXPECT_EQ(decodeShiftJis(""), std::string());
}

TEST(ShiftJisTest, LongTextsConvertWhole)
{
    std::string text;
    // 5000 copies of two two-byte characters must give 20000 bytes, so no fixed-size buffer may
    // cut the conversion short.
    for (int i = 0; i < 5000; ++i) {
        text += "電界";
    }
    const ShiftJisEncoding encoded = encodeShiftJis(text);
    EXPECT_EQ(encoded.bytes.size(), 20000u);
    EXPECT_EQ(decodeShiftJis(encoded.bytes), text);
}

} // namespace
} // namespace kvx
