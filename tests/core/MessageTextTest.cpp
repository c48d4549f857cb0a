// Foreign text in a message: one line, and short.
#include "text/MessageText.h"

#include <gtest/gtest.h>

#include <string>

namespace kvx {
namespace {

TEST(MessageTextTest, ForeignTextIsEscapedToOneLineAndCutAtAWholeCharacter)
{
    const struct {
        std::string text;
        std::size_t most;
        const char* shown;
    } cases[] = {
        {"run.h5", 40, "run.h5"},
        {"two\nlines\r\tand\x1b[1m", 40, "two\\nlines\\r\\tand\\x1b[1m"},
        {std::string(50, 'a'), 40, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa…"},
        {std::string(40, 'a'), 40, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        // "é" is two bytes: a cut between them keeps neither.
        {"abé", 3, "ab…"},
        {"abé", 4, "abé"},
        {"ab\xe2\x80\xa6"
         "cd",
            4, "ab…"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(messageExcerpt(c.text, c.most), c.shown) << c.text;
    }
    // A name in a refusal is escaped whole.
    EXPECT_EQ(oneLine("a name of forty-five bytes, none of them cut\n"),
        "a name of forty-five bytes, none of them cut\\n");
}

} // namespace
} // namespace kvx
