// The toolbar's dispatch on button keys.
#include "app/Commands.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

TEST(CommandsTest, ToolbarKeysMatchExactlyWithLetterCase)
{
    EXPECT_EQ(toolbarCommand("New"), Command::NewFileKeepStepY);
    EXPECT_EQ(toolbarCommand("Open"), Command::OpenParameterFile);
    EXPECT_EQ(toolbarCommand("Make"), Command::MakeFileNames);
    EXPECT_EQ(toolbarCommand("Save"), Command::SaveParameterFile);
    EXPECT_EQ(toolbarCommand("FindFileName"), Command::FindFileNameDropExt);
    EXPECT_EQ(toolbarCommand("Overview"), Command::OverviewDrawOnly);
    EXPECT_EQ(toolbarCommand("Help"), Command::HelpContents);
    for (const char* key : {"", "new", "NEW", "Overview ", "MakeFileName", "Find"}) {
        EXPECT_EQ(toolbarCommand(key), std::nullopt) << key;
    }
}

} // namespace
} // namespace kvx
