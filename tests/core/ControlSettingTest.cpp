// Controls of the main window set by their names, as scripts set them.
#include "form/ControlSetting.h"
#include "commands/FormCommands.h"
#include "form/FormFields.h"
#include "form/FormModel.h"
#include "support/TestStatus.h"

#include <gtest/gtest.h>

#include <string>

namespace kvx {
namespace {

class ControlSettingTest : public ::testing::Test {
protected:
    ControlSettingTest() { startUp(form); }

    testing::RecordingStatus status;
    FormModel form{status};
};

// Every control is found by its name and takes what typing or clicking
// would give it.
TEST_F(ControlSettingTest, EveryControlIsSetByItsName)
{
    for (const TextField field : kAllTextFields) {
        EXPECT_EQ(setControl(form, controlName(field), "3"), std::nullopt) << controlName(field);
        EXPECT_EQ(form.text(field), "3") << controlName(field);
    }
    for (const CheckBox box : kAllCheckBoxes) {
        for (const bool checked : {true, false}) {
            EXPECT_EQ(setControl(form, controlName(box), checked ? "1" : "0"), std::nullopt);
            EXPECT_EQ(form.isChecked(box), checked) << controlName(box);
        }
    }
    for (const OptionButton option : kAllOptionButtons) {
        EXPECT_EQ(setControl(form, controlName(option), "1"), std::nullopt);
        EXPECT_TRUE(form.isSelected(option)) << controlName(option);
        for (const OptionButton other : kAllOptionButtons) {
            if (other != option && frameOf(other) == frameOf(option)) {
                EXPECT_FALSE(form.isSelected(other)) << controlName(other);
            }
        }
        EXPECT_EQ(setControl(form, controlName(option), "0"), std::nullopt);
        EXPECT_FALSE(form.isSelected(option)) << controlName(option);
    }
}

// A name no control has, and a check box or an option button given other
// than 0 or 1, are refused and change nothing; a text field takes any text.
TEST_F(ControlSettingTest, RefusalsChangeNothing)
{
    const bool hidden = form.isChecked(CheckBox::HiddenLine);
    const bool real = form.isSelected(OptionButton::RealValue);
    const struct {
        std::string name;
        std::string text;
        SettingRefusal refusal;
    } cases[] = {
        {"txtNothing", "1", SettingRefusal::NoSuchControl},
        {"CHECK10", "1", SettingRefusal::NoSuchControl},
        {"", "1", SettingRefusal::NoSuchControl},
        {std::string(controlName(CheckBox::HiddenLine)), "yes", SettingRefusal::NotZeroOrOne},
        {std::string(controlName(CheckBox::HiddenLine)), "", SettingRefusal::NotZeroOrOne},
        {std::string(controlName(CheckBox::HiddenLine)), hidden ? "00" : "01", SettingRefusal::NotZeroOrOne},
        {std::string(controlName(OptionButton::RealValue)), real ? " 0" : " 1", SettingRefusal::NotZeroOrOne},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(setControl(form, c.name, c.text), c.refusal) << c.name << "=" << c.text;
    }
    EXPECT_EQ(form.isChecked(CheckBox::HiddenLine), hidden);
    EXPECT_EQ(form.isSelected(OptionButton::RealValue), real);
    EXPECT_EQ(setControl(form, controlName(TextField::LegendX), "yes"), std::nullopt);
    EXPECT_EQ(form.text(TextField::LegendX), "yes");
}

} // namespace
} // namespace kvx
