// The toolbar's dispatch on button keys: what the table cannot say itself;
// and what the Overview command leaves in the form.
#include "commands/Commands.h"

#include "commands/FormCommands.h"
#include "form/FormModel.h"
#include "model/StatusReporter.h"
#include "overview/FormRequest.h"
#include "support/RecordingFigures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace kvx {
namespace {

using testing::TempFolder;

// The toolbar's Overview only draws; keys match whole and in their letter
// case, so a part of a key, another case or a blank is no key.
TEST(CommandsTest, ToolbarKeysMatchExactlyWithLetterCase)
{
    EXPECT_EQ(toolbarCommand("Overview"), Command::OverviewDrawOnly);
    for (const char* key : {"", "new", "NEW", "Overview ", "MakeFileName", "Find"}) {
        EXPECT_EQ(toolbarCommand(key), std::nullopt) << key;
    }
}

// Once the checks pass, the fields the run reads stay in the parameter set,
// whether or not the data can be read; a refused run leaves it as it was.
TEST(CommandsTest, OverviewKeepsTheFieldsItReadOnceTheChecksPass)
{
    TempFolder folder;
    SilentStatus status;
    FormModel form(status);
    startUp(form);
    form.setText(TextField::InputFileName, folder.write("run1.dat", "3 2\n1 2\n3 4\n5 6\n"));
    form.setText(TextField::DataY, "2"); // Data Y edits alone run no rule
    form.setText(TextField::DataX, "3");
    form.setText(TextField::StepY, "2.5");
    form.setText(TextField::Elevation, "30");
    ParameterSet& p = form.parameters();
    const auto spoil = [&p] {
        p.DataY = 99;
        p.StepY = 0;
        p.Elevation = 0;
        p.InputFileName.clear();
    };
    RecordingWindows windows;

    spoil();
    ASSERT_TRUE(OverviewCommand(OverviewMode::OverviewDrawOnly, form, windows, nullptr).ok);
    EXPECT_EQ(p.DataY, 2.0);
    EXPECT_EQ(p.StepY, 2.5);
    EXPECT_EQ(p.Elevation, 30.0);
    EXPECT_EQ(p.InputFileName, folder.file("run1.dat"));
    EXPECT_TRUE(p == runParameters(form));

    form.setText(TextField::InputFileName, folder.file("none.dat"));
    spoil();
    EXPECT_FALSE(OverviewCommand(OverviewMode::OverviewDrawOnly, form, windows, nullptr).ok);
    EXPECT_EQ(p.InputFileName, folder.file("none.dat")) << "read before the file failed";
    EXPECT_EQ(p.DataY, 2.0);

    form.setText(TextField::Contour, "0");
    spoil();
    const ParameterSet before = p;
    EXPECT_EQ(OverviewCommand(OverviewMode::OverviewDrawOnly, form, windows, nullptr).message,
        "Contour Interval must not be 0");
    EXPECT_TRUE(form.parameters() == before);
}

} // namespace
} // namespace kvx
