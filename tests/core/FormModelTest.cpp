// The main window's field model: start-up, field rules, option frames, the
// New command and the frame mouse rules.
#include "form/FormModel.h"
#include "commands/FormCommands.h"
#include "support/TestStatus.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace kvx {
namespace {

using testing::RecordingStatus;

// Records each notification in call order, one vector per kind, so a test can check both which
// controls were reported and in what order.
class RecordingObserver : public FormObserver {
public:
    void textChanged(TextField field) override { texts.push_back(field); }
    void checkChanged(CheckBox box) override { checks.push_back(box); }
    void optionChanged(OptionButton option) override { options.push_back(option); }
    std::vector<TextField> texts;
    std::vector<CheckBox> checks;
    std::vector<OptionButton> options;
};

// Every test starts from the start-up state, not from the model as bare construction leaves it.
class FormModelTest : public ::testing::Test {
protected:
    // startUp runs in the body, after status, form and p are built in declaration order; form is
    // built from status, so status must come first.
    FormModelTest() { startUp(form); }

    // Lists the selected options in kAllOptionButtons order, not in the order they were selected,
    // so each expected vector must follow that order; right after start-up it gives TwoFigures,
    // View3D, RealValue.
    std::vector<OptionButton> selectedOptions() const
    {
        std::vector<OptionButton> selected;
        for (OptionButton option : kAllOptionButtons) {
            if (form.isSelected(option)) {
                selected.push_back(option);
            }
        }
        return selected;
    }

    // Collects every status message; it is declared before form because form is constructed with
    // it.
    RecordingStatus status;
    FormModel form{status};
    // A reference, so it shows the parameter set as each edit changes it, with no need to fetch it
    // again.
    const ParameterSet& p = form.parameters();
};

TEST_F(FormModelTest, StartUpSetsTheStartValuesAndTheirRules)
{
    // Texts after start-up; an empty entry is a field that starts blank. Fields not listed are not
    // checked here.
    const std::vector<std::pair<TextField, std::string>> texts{
        {TextField::StepX, "1"},
        {TextField::StepY, "1"},
        {TextField::Azimuthal, "225"},
        {TextField::Elevation, "45"},
        {TextField::Contour, "0.1"},
        {TextField::HeightFactor, "10"},
        {TextField::ReducedRateY, "1"},
        {TextField::ReducedRateX, "1"},
        {TextField::RealValueY, "0"},
        {TextField::RealValueX, "0"},
        {TextField::DataX, ""},
        {TextField::DataY, ""},
        {TextField::InputFileName, ""},
        {TextField::LowerCutoff, ""},
        {TextField::LegendX, ""},
    };
    // controlName in the message names the failing field, since one loop checks them all.
    for (const auto& [field, text] : texts) {
        EXPECT_EQ(form.text(field), text) << controlName(field);
    }
    EXPECT_TRUE(form.isChecked(CheckBox::Normalization));
    EXPECT_FALSE(form.isChecked(CheckBox::DBTransformation));
    EXPECT_FALSE(form.isChecked(CheckBox::HiddenLine));
    EXPECT_FALSE(form.isChecked(CheckBox::Write));
    EXPECT_EQ(selectedOptions(),
        (std::vector{OptionButton::TwoFigures, OptionButton::View3D, OptionButton::RealValue}));

    // A default set plus the start values, so every member not set here must keep its default
    // after start-up.
    ParameterSet expected;
    expected.StepX = 1;
    expected.StepY = 1;
    expected.Azimuthal = 225;
    expected.Elevation = 45;
    expected.Contour = 0.1;
    expected.HeightFactor = 10;
    expected.Normalization = 1;
    // The Scale and Real Value fields and the options reach it at Save only.
    EXPECT_EQ(p, expected);
    // Start-up sets only valid texts, so it posts no message.
    EXPECT_TRUE(status.messages.empty());
}

// One edit and its expected result; value reads the parameter, so one case type covers members of
// different fields.
struct RuleCase {
    TextField field;
    std::string text;
    std::function<double(const ParameterSet&)> value;
    double expected;
};

// Lets gtest show a case as the field name and its quoted text, instead of raw bytes, in test
// names and failure output.
void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << controlName(c.field) << " \"" << c.text << '"';
}

class FieldRuleTest : public FormModelTest, public ::testing::WithParamInterface<RuleCase> { };

TEST_P(FieldRuleTest, SetsItsParameterFromTheLeadingNumber)
{
    const RuleCase& c = GetParam();
    form.setText(c.field, c.text);
    // Doubles are compared exactly: " 2e-1" must parse to the same double as the literal 0.2.
    EXPECT_EQ(c.value(p), c.expected) << controlName(c.field) << " \"" << c.text << '"';
}

// The leading number is read and the rest is ignored ("12abc" gives 12, "-30 dB" gives -30); empty
// or non-numeric text gives 0, and a leading space and an exponent are accepted. Step X rounds
// halves to even (2.5 to 2, 3.5 to 4, -1.5 to -2, -32768.5 to -32768), while Step Y and Height
// Factor keep 1.5 and 2.5.
INSTANTIATE_TEST_SUITE_P(Rules, FieldRuleTest,
    ::testing::Values(RuleCase{TextField::DataX, "12abc", [](auto& s) { return s.DataX; }, 12},
        RuleCase{TextField::StepY, "", [](auto& s) { return s.StepY; }, 0},
        RuleCase{TextField::StepY, "1.5", [](auto& s) { return s.StepY; }, 1.5},
        RuleCase{TextField::StepX, "2.5", [](auto& s) { return s.StepX; }, 2},
        RuleCase{TextField::StepX, "3.5", [](auto& s) { return s.StepX; }, 4},
        RuleCase{TextField::StepX, "-1.5", [](auto& s) { return s.StepX; }, -2},
        RuleCase{TextField::StepX, "-32768.5", [](auto& s) { return s.StepX; }, -32768},
        RuleCase{TextField::Contour, " 2e-1", [](auto& s) { return s.Contour; }, 0.2},
        RuleCase{TextField::LowerCutoff, "-30 dB", [](auto& s) { return s.LowerCutoff; }, -30},
        RuleCase{TextField::HeightFactor, "2.5", [](auto& s) { return s.HeightFactor; }, 2.5},
        RuleCase{TextField::Azimuthal, "30", [](auto& s) { return s.Azimuthal; }, 30},
        RuleCase{TextField::Elevation, "x", [](auto& s) { return s.Elevation; }, 0}));

TEST_F(FormModelTest, DataYFollowsEditsOfDataXOnly)
{
    // Editing Data Y alone leaves p.DataY at its start value 0.
    form.setText(TextField::DataY, "31");
    EXPECT_EQ(p.DataY, 0);
    // Data X's rule also reads the current Data Y text, so p.DataY becomes 31 only at this step.
    form.setText(TextField::DataX, "41");
    EXPECT_EQ(p.DataX, 41);
    EXPECT_EQ(p.DataY, 31);
    // A later Data Y edit waits for the next Data X edit, so p.DataY stays 31.
    form.setText(TextField::DataY, "7");
    EXPECT_EQ(p.DataY, 31);
    // Setting Data X to its own text still runs its rule.
    form.setText(TextField::DataX, "41");
    EXPECT_EQ(p.DataY, 7);
}

TEST_F(FormModelTest, StepXOutsideSixteenBitsKeepsTheLastValueAndSaysSo)
{
    // A valid value first, so the refused one can be seen to keep it.
    form.setText(TextField::StepX, "3");
    form.setText(TextField::StepX, "70000");
    EXPECT_EQ(p.StepX, 3);
    // ASSERT stops the test if no message came, since the lines below read messages.back().
    ASSERT_EQ(status.messages.size(), 1u);
    EXPECT_EQ(status.messages.back(), "Step X 70000 is outside the range -32768 to 32767");
    // Rounding comes before the range check: 32767.5 rounds half to even to 32768, just past the
    // top.
    form.setText(TextField::StepX, "32767.5"); // rounds to 32768
    EXPECT_EQ(p.StepX, 3);
    EXPECT_EQ(status.messages.back(), "Step X 32768 is outside the range -32768 to 32767");
    // After two warnings, a valid value posts one empty message, the third, to clear the warning.
    form.setText(TextField::StepX, "4");
    EXPECT_EQ(p.StepX, 4);
    EXPECT_EQ(status.messages.back(), "") << "a valid Step X clears the warning";
    // With the warning cleared, further valid values post nothing, so the count stays at 3.
    form.setText(TextField::StepX, "5");
    EXPECT_EQ(status.messages.size(), 3u) << "nothing more to clear";
}

// The fields keep the text as typed, and only PlotLegendX and PlotLegendY get the narrow form.
// Fullwidth Latin letters and digits become ASCII, fullwidth ガ becomes halfwidth ｶ plus a separate
// voiced mark, and kanji and the space stay as they are. LegendX and LegendY stay empty.
TEST_F(FormModelTest, LegendsGiveTheirNarrowFormOnly)
{
    form.setText(TextField::LegendX, "ＸＹＺ１２３");
    form.setText(TextField::LegendY, "電界 ガ");
    EXPECT_EQ(p.PlotLegendX, "XYZ123");
    EXPECT_EQ(p.PlotLegendY, "電界 ｶﾞ");
    EXPECT_EQ(form.text(TextField::LegendX), "ＸＹＺ１２３");
    EXPECT_EQ(p.LegendX, "");
    EXPECT_EQ(p.LegendY, "");
}

TEST_F(FormModelTest, FieldsWithoutRulesLeaveTheParameterSetAlone)
{
    // Copied after start-up, so any change made by the edits below shows in the final comparison.
    const ParameterSet before = p;
    form.setChecked(CheckBox::HiddenLine, true);
    form.setChecked(CheckBox::Write, true);
    // Data Y is listed because its own edit never touches p; only Data X's rule carries its text
    // over.
    for (TextField field : {TextField::InputFileName, TextField::OutputFileName, TextField::ParameterFileName,
             TextField::SubName, TextField::DataY, TextField::ReducedRateY, TextField::ReducedRateX,
             TextField::RealValueY, TextField::RealValueX}) {
        form.setText(field, "42");
    }
    form.select(OptionButton::SixFigures);
    EXPECT_EQ(p, before);
}

// Each box is set to the same state twice; the repeat neither runs the rule nor notifies the
// observer.
TEST_F(FormModelTest, CheckBoxRulesRunOnANewStateOnly)
{
    RecordingObserver observer;
    form.setObserver(&observer);
    form.setChecked(CheckBox::DBTransformation, true);
    EXPECT_EQ(p.DBTransformation, 1);
    form.setChecked(CheckBox::DBTransformation, true);
    form.setChecked(CheckBox::Normalization, false);
    EXPECT_EQ(p.Normalization, 0);
    // Only two entries: the repeated DBTransformation call left no trace.
    EXPECT_EQ(observer.checks, (std::vector{CheckBox::DBTransformation, CheckBox::Normalization}));
}

TEST_F(FormModelTest, ObserverHearsChangedTextsOnly)
{
    RecordingObserver observer;
    form.setObserver(&observer);
    // Azimuthal already holds "225" from start-up, so this call changes nothing and is not
    // reported.
    form.setText(TextField::Azimuthal, "225");
    form.setText(TextField::Azimuthal, "30");
    EXPECT_EQ(observer.texts, std::vector{TextField::Azimuthal});
}

TEST_F(FormModelTest, SelectingAnOptionDeselectsTheOthersOfItsFrameOnly)
{
    RecordingObserver observer;
    form.setObserver(&observer);
    // Intensity and RealValue share a frame, so RealValue is deselected, and the observer hears
    // that before it hears Intensity.
    form.select(OptionButton::Intensity);
    EXPECT_EQ(selectedOptions(),
        (std::vector{OptionButton::TwoFigures, OptionButton::Intensity, OptionButton::View3D}));
    EXPECT_EQ(observer.options, (std::vector{OptionButton::RealValue, OptionButton::Intensity}));
    // OneFigure replaces TwoFigures in its frame and Contour2D replaces View3D in its frame;
    // Intensity stays because its frame is untouched.
    form.select(OptionButton::OneFigure);
    form.select(OptionButton::Contour2D);
    EXPECT_EQ(selectedOptions(),
        (std::vector{OptionButton::Intensity, OptionButton::Contour2D, OptionButton::OneFigure}));
    // Deselecting does not select another option of the frame.
    form.deselect(OptionButton::Contour2D);
    EXPECT_FALSE(form.isSelected(OptionButton::View3D)) << "a frame may end with nothing selected";
    EXPECT_FALSE(form.isSelected(OptionButton::Contour2D));
}

TEST_F(FormModelTest, NewEmptiesTheFieldsAndDataYKeepsTheOldDataYText)
{
    form.setText(TextField::DataY, "31");
    form.setText(TextField::DataX, "41");
    // p.DataY is 31 at this point; "77" sits in the Data Y text until Data X's rule runs again.
    form.setText(TextField::DataY, "77");
    form.setText(TextField::LegendX, "Ｘ");
    form.setText(TextField::LowerCutoff, "-30");
    form.setText(TextField::InputFileName, "run1.dat");
    form.setChecked(CheckBox::DBTransformation, true);
    form.setChecked(CheckBox::HiddenLine, true);
    form.setChecked(CheckBox::Write, true);
    form.select(OptionButton::SixFigures);
    form.select(OptionButton::Intensity);
    form.select(OptionButton::Contour2D);
    form.setText(TextField::Azimuthal, "30");

    // The menu New, with every field, box and frame set to a non-start value beforehand.
    newCommand(form, NewVariant::MenuItem);

    for (TextField field : kAllTextFields) {
        // Azimuthal and Elevation are the only fields that New refills instead of emptying.
        const bool view = field == TextField::Azimuthal || field == TextField::Elevation;
        if (!view) {
            EXPECT_EQ(form.text(field), "") << controlName(field);
        }
    }
    EXPECT_EQ(form.text(TextField::Azimuthal), "225");
    EXPECT_EQ(form.text(TextField::Elevation), "45");
    // Start-up checks Normalization, but New leaves it unchecked.
    EXPECT_FALSE(form.isChecked(CheckBox::Normalization));
    EXPECT_FALSE(form.isChecked(CheckBox::DBTransformation));
    EXPECT_FALSE(form.isChecked(CheckBox::HiddenLine));
    EXPECT_TRUE(form.isChecked(CheckBox::Write)) << "Write keeps its state";
    // The layout frame and the quantity frame go to TwoFigures and Amplitude, while the dimension
    // frame keeps Contour2D as it was before New.
    EXPECT_EQ(selectedOptions(),
        (std::vector{OptionButton::TwoFigures, OptionButton::Amplitude, OptionButton::Contour2D}));

    // The numeric parameters follow their emptied fields, since an empty text gives 0.
    EXPECT_EQ(p.DataX, 0);
    EXPECT_EQ(p.DataY, 77) << "Data X is emptied while Data Y still holds its text";
    EXPECT_EQ(p.StepX, 0);
    EXPECT_EQ(p.StepY, 0);
    EXPECT_EQ(p.LowerCutoff, 0);
    EXPECT_EQ(p.HeightFactor, 0);
    EXPECT_EQ(p.Contour, 0);
    EXPECT_EQ(p.Normalization, 0);
    EXPECT_EQ(p.DBTransformation, 0);
    // p holds the refilled 225, not the 30 typed last before New.
    EXPECT_EQ(p.Azimuthal, 225);
    EXPECT_EQ(p.Elevation, 45);
    EXPECT_EQ(p.PlotLegendX, "");
    EXPECT_EQ(p.PlotLegendY, "");
}

// The toolbar New empties every field but Step Y, whose text and parameter both keep 1.5.
TEST_F(FormModelTest, ToolbarNewLeavesStepYAlone)
{
    form.setText(TextField::StepY, "1.5");
    form.setText(TextField::StepX, "3");
    newCommand(form, NewVariant::ToolbarKeepStepY);
    EXPECT_EQ(form.text(TextField::StepY), "1.5");
    EXPECT_EQ(p.StepY, 1.5);
    EXPECT_EQ(form.text(TextField::StepX), "");
    EXPECT_EQ(p.StepX, 0);
}

// The dimension rule writes the view texts for the selected dimension option through the field
// rules, so p follows.
TEST_F(FormModelTest, DimensionFrameRuleResetsTheViewForTheSelectedDimension)
{
    form.setText(TextField::Azimuthal, "30");
    // OneFigure under 3D View shows that the rule leaves the layout alone in 3D.
    form.select(OptionButton::OneFigure);
    dimensionFrameMouseRule(form);
    EXPECT_EQ(form.text(TextField::Azimuthal), "225");
    EXPECT_EQ(form.text(TextField::Elevation), "45");
    EXPECT_TRUE(form.isSelected(OptionButton::OneFigure)) << "3D View allows any layout";

    // With Contour2D the view becomes 180 and 90, and SixFigures is replaced by TwoFigures.
    form.select(OptionButton::Contour2D);
    form.select(OptionButton::SixFigures);
    dimensionFrameMouseRule(form);
    EXPECT_EQ(form.text(TextField::Azimuthal), "180");
    EXPECT_EQ(form.text(TextField::Elevation), "90");
    EXPECT_EQ(p.Azimuthal, 180);
    EXPECT_EQ(p.Elevation, 90);
    EXPECT_TRUE(form.isSelected(OptionButton::TwoFigures));
    EXPECT_FALSE(form.isSelected(OptionButton::SixFigures));

    // With Contour2D deselected, the dimension frame has nothing selected.
    form.deselect(OptionButton::Contour2D);
    form.setText(TextField::Azimuthal, "30");
    dimensionFrameMouseRule(form);
    EXPECT_EQ(form.text(TextField::Azimuthal), "30") << "no Dimension option, no change";
}

// The drawing rule only acts on the layout frame, and only for the contour view.
TEST_F(FormModelTest, DrawingFrameRuleKeepsTwoFiguresForTheContourView)
{
    form.select(OptionButton::SixFigures);
    drawingFrameMouseRule(form);
    EXPECT_TRUE(form.isSelected(OptionButton::SixFigures)) << "with 3D View";

    // Under Contour2D, SixFigures gives way to TwoFigures, and the typed view angle is kept.
    form.select(OptionButton::Contour2D);
    form.setText(TextField::Azimuthal, "30");
    drawingFrameMouseRule(form);
    EXPECT_TRUE(form.isSelected(OptionButton::TwoFigures));
    EXPECT_FALSE(form.isSelected(OptionButton::SixFigures));
    EXPECT_FALSE(form.isSelected(OptionButton::OneFigure));
    EXPECT_EQ(form.text(TextField::Azimuthal), "30") << "the Drawing frame leaves the view alone";
}

} // namespace
} // namespace kvx
