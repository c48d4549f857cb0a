// The toolbar's dispatch on button keys: what the table cannot say itself.
#include "app/Commands.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

// The toolbar's Overview only draws; keys match whole and in their letter
// case, so a part of a key, another case or a blank is no key.
TEST(CommandsTest, ToolbarKeysMatchExactlyWithLetterCase)
{
    EXPECT_EQ(toolbarCommand("Overview"), Command::OverviewDrawOnly);
    for (const char* key : {"", "new", "NEW", "Overview ", "MakeFileName", "Find"}) {
        EXPECT_EQ(toolbarCommand(key), std::nullopt) << key;
    }
}

} // namespace
} // namespace kvx
