// The batch tool's command line read by its table of options, without
// starting the tool.
#include "BatchOptions.h"
#include "BatchOptionTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kvx::batch::BatchOptions;
using kvx::batch::OptionRepeats;
using kvx::batch::OptionRow;
using kvx::batch::OptionTakes;
using kvx::batch::parseBatchOptions;
using Arguments = std::vector<std::string>;

// A good value of each option that takes one, and the options it needs
// beside it to be accepted.
struct Sample {
    // The option's name as the table spells it; sampleOf compares it to row.name exactly.
    std::string name;
    std::string value;
    // Words placed before the option so that the options it depends on are present, as --size
    // needs --explorer-image; empty when the option stands alone.
    Arguments beside;
};

// The list is a function-local static built on the first call, so the pointers sampleOf returns
// stay valid for the whole run. Every one-value option in the table needs an entry here, or the
// first test stops at its ASSERT_NE naming that option.
const std::vector<Sample>& samples()
{
    static const std::vector<Sample> list = {
        {"--image", "out/f.png", {}},
        {"--image-scale", "3", {}},
        {"--set", "txtLegendX=x = 1 (um)", {}},
        {"--frames", "2:8:2", {}},
        {"--phases", "12", {}},
        {"--frame-scale", "own", {"--frames", "all"}},
        {"--animation", "out/a.mp4", {"--frames", "all"}},
        {"--explorer-image", "out/e.png", {}},
        {"--size", "640x480", {"--explorer-image", "out/e.png"}},
        {"--region", "10:40,5:25", {"--explorer-image", "out/e.png"}},
        {"--map", "both", {"--explorer-image", "out/e.png"}},
        {"--colormap", "grey", {"--explorer-image", "out/e.png"}},
        {"--limits", "-0.5:0.5", {"--explorer-image", "out/e.png"}},
        {"--structure", "run.h5:eps[:,:,5]", {"--explorer-image", "out/e.png"}},
        {"--structure-levels", "1.5, 4", {"--explorer-image", "out/e.png", "--structure", "eps.npy"}},
        {"--fps", "5", {"--frames", "all", "--animation", "out/a.gif"}},
        {"--profile", "0,-1.5,2e1,+3", {"--profile-csv", "p.csv"}},
        {"--profile-csv", "p.csv", {"--profile", "0,0,1,1"}},
        {"--trace", "-1.5,2e1", {"--frames", "all", "--trace-csv", "t.csv"}},
        {"--trace-csv", "t.csv", {"--frames", "all", "--trace", "0,0"}},
        {"--scan-scale", "s.json", {"--frames", "all"}},
        {"--scale", "s.json", {"--frames", "all"}},
        {"--shard", "2/3", {"--frames", "all"}},
    };
    return list;
}

const Sample* sampleOf(std::string_view name)
{
    // Each samples() call returns the same static vector, so the begin and end iterators from
    // separate calls belong to one object and may be compared.
    const auto found = std::find_if(
        samples().begin(), samples().end(), [&](const Sample& sample) { return sample.name == name; });
    // nullptr when no sample carries the name; the tests turn this into a failed assertion naming
    // the option.
    return found == samples().end() ? nullptr : &*found;
}

// The first vector is taken by value, so the caller's words stay untouched; joined({"--frames",
// "all"}, {"--fps", "5"}) gives four words in that order.
Arguments joined(Arguments arguments, const Arguments& more)
{
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Every option that takes one value takes it after a blank or after an
// "=" alike, and the value changes the options.
TEST(BatchOptions, EveryValueIsTakenAfterABlankOrAnEquals)
{
    for (const OptionRow& row : kvx::batch::batchOptionTable()) {
        // Rows with no take are skipped, as are flags and options that take every argument after
        // them; only one-value options are checked here.
        if (!row.take || row.takes != OptionTakes::OneValue) {
            continue;
        }
        const Sample* sample = sampleOf(row.name);
        ASSERT_NE(sample, nullptr) << row.name << " has no sample value in this test";
        const std::string name(row.name);
        // The three parses share the same beside words and end with the parameter file: the value
        // after a blank, the value after "=", and no value given at all.
        const auto spaced = parseBatchOptions(joined(sample->beside, {name, sample->value, "run.kvx"}));
        const auto equals
            = parseBatchOptions(joined(sample->beside, {name + "=" + sample->value, "run.kvx"}));
        const auto without = parseBatchOptions(joined(sample->beside, {"run.kvx"}));
        ASSERT_TRUE(spaced) << name << ": " << spaced.error();
        ASSERT_TRUE(equals) << name << ": " << equals.error();
        // The whole BatchOptions are compared, so both spellings must give equal results in every
        // field and not only in the option's own field.
        EXPECT_EQ(*spaced, *equals) << name;
        // The check passes when the run without the option fails or differs. For --profile-csv,
        // beside holds --profile 0,0,1,1, which needs --profile-csv, so `without` is refused and
        // the check passes through that refusal.
        EXPECT_FALSE(without && *without == *spaced) << name << " changed nothing";
    }
    // Only the first "=" ends the name; a value may be empty or hold more.
    const auto setting = parseBatchOptions({"--set=txtLegendX=a=b", "run.kvx"});
    ASSERT_TRUE(setting) << setting.error();
    EXPECT_EQ(setting->settings, (std::vector<std::pair<std::string, std::string>>{{"txtLegendX", "a=b"}}));
    // An empty value after "=" is accepted by --set and --image, whereas --phases= is refused in
    // the mistakes test because an empty text is no whole number.
    const auto empty = parseBatchOptions({"--set=txtLegendX=", "--image=", "run.kvx"});
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_EQ(empty->settings.front().second, "");
    EXPECT_EQ(empty->images, Arguments{""});
    // --join takes its file and parts after an "=" too.
    const auto join = parseBatchOptions({"--join=out/a.mp4", "p1.mp4", "p2.mp4"});
    ASSERT_TRUE(join) << join.error();
    EXPECT_EQ(join->joinTarget, "out/a.mp4");
    EXPECT_EQ(join->joinParts, (Arguments{"p1.mp4", "p2.mp4"}));
}

// An option given twice adds to its list, or is refused naming it; a
// second value never takes the first one's place unseen.
TEST(BatchOptions, AnOptionGivenTwiceIsAListOrRefused)
{
    for (const OptionRow& row : kvx::batch::batchOptionTable()) {
        // --join is skipped because it swallows every word after it, so it cannot be repeated in
        // this way; flags are given twice by their bare name.
        if (!row.take || row.takes == OptionTakes::EveryArgumentAfter) {
            continue;
        }
        const std::string name(row.name);
        Arguments once{name};
        Arguments beside;
        if (row.takes == OptionTakes::OneValue) {
            const Sample* sample = sampleOf(row.name);
            ASSERT_NE(sample, nullptr) << name;
            once.push_back(sample->value);
            beside = sample->beside;
        }
        // The words are beside, the option twice, then the parameter file, as --frames all
        // --animation out/a.gif --fps 5 --fps 5 run.kvx for --fps.
        const auto twice = parseBatchOptions(joined(joined(joined(beside, once), once), {"run.kvx"}));
        if (row.repeats == OptionRepeats::No) {
            ASSERT_FALSE(twice) << name;
            EXPECT_EQ(twice.error(), name + " is given twice");
        } else {
            EXPECT_TRUE(twice) << name << ": " << twice.error();
        }
    }
    // Repeatable options keep their values in the order given, whether each one came after a blank
    // or after "=".
    const auto images = parseBatchOptions({"--image", "a.png", "--image=b.svg", "run.kvx"});
    ASSERT_TRUE(images);
    EXPECT_EQ(images->images, (Arguments{"a.png", "b.svg"}));
    const auto scales
        = parseBatchOptions({"--frames", "all", "--scale", "a.json", "--scale=b.json", "run.kvx"});
    ASSERT_TRUE(scales);
    EXPECT_EQ(scales->scaleFiles, (Arguments{"a.json", "b.json"}));
    // Another spelling of the same option is the same option.
    const auto spelt = parseBatchOptions(
        {"--explorer-image", "e.png", "--colour-wireframe", "--color-wireframe", "run.kvx"});
    // The refusal names the table's spelling, --colour-wireframe, even though the second word was
    // --color-wireframe; the mistakes test below expects the same spelling for --color-wireframe=.
    ASSERT_FALSE(spelt);
    EXPECT_EQ(spelt.error(), "--colour-wireframe is given twice");
}

// Mistakes in the words of the command line, each told in one line.
TEST(BatchOptions, MistakesAreToldInOneLine)
{
    // Each case holds the words and the exact message parseBatchOptions returns, with neither the
    // program's name nor a newline; usageErrorText adds those, as checked after the loop.
    const struct {
        Arguments arguments;
        std::string message;
    } cases[] = {
        {{"--draw-only=1", "run.kvx"}, "--draw-only takes no value, not \"1\""},
        {{"--help=all"}, "--help takes no value, not \"all\""},
        {{"--explorer-image", "e.png", "--color-wireframe=", "run.kvx"},
            "--colour-wireframe takes no value, not \"\""},
        {{"--frobnicate=3", "run.kvx"}, "unknown option --frobnicate"},
        {{"-x", "run.kvx"}, "unknown option -x"},
        {{"-h=1"}, "unknown option -h=1"},
        {{"run.kvx", "--size"}, "--size needs a value"},
        {{"--explorer-image", "e.png", "--size", "10x10", "run.kvx"},
            "--size takes WxH, each from 16 to 8192 pixels, as 1280x640, not \"10x10\""},
        {{"--explorer-image", "e.png", "--size=1280x", "run.kvx"},
            "--size takes WxH, each from 16 to 8192 pixels, as 1280x640, not \"1280x\""},
        {{"--profile=1,2,3", "--profile-csv", "p.csv", "run.kvx"},
            "--profile takes X0,Y0,X1,Y1, four numbers in the axes' units, not \"1,2,3\""},
        {{"--phases=", "run.kvx"}, "--phases takes a whole number from 1 to 100000, not \"\""},
        {{"--explorer-image", "e.png", "--region=10:40", "run.kvx"},
            "--region takes I0:I1,J0:J1, sampled points from 1 with I0 < I1 and J0 < J1, not \"10:40\""},
        {{"--explorer-image", "e.png", "--region=40:10,5:25", "run.kvx"},
            "--region takes I0:I1,J0:J1, sampled points from 1 with I0 < I1 and J0 < J1, not \"40:10,5:25\""},
        {{"--explorer-image", "e.png", "--region=0:10,5:25", "run.kvx"},
            "--region takes I0:I1,J0:J1, sampled points from 1 with I0 < I1 and J0 < J1, not \"0:10,5:25\""},
        {{"--region=1:10,1:10", "run.kvx"}, "--region needs --explorer-image or --animation"},
        {{"--frames="}, "--frames takes A:B, A:B:S or all, not an empty text"},
        {{"--set=NAME", "run.kvx"}, "--set takes NAME=TEXT, not \"NAME\""},
        {{"run.kvx", "other.kvx"}, "only one parameter file, not also other.kvx"},
        {{"--draw-only", "--join=out/a.mp4", "p.mp4"},
            "--join comes first, followed by the joined file and its parts: --join OUT.mp4 PART.mp4..."},
        {{"--join=out/a.mp4"},
            "--join needs the joined file and at least one part: --join OUT.mp4 PART.mp4..."},
        {{"--frames", "all", "--phases", "4", "run.kvx"},
            "--frames and --phases cannot be used together: choose one kind of frames"},
        {{"--fps=5", "run.kvx"}, "--fps needs --animation"},
        {{"--map=colour", "run.kvx"},
            "--map, --colormap and --colour-wireframe need --explorer-image or --animation"},
        {{"--draw-only"}, "a parameter file is needed"},
    };
    for (const auto& c : cases) {
        const auto parsed = parseBatchOptions(c.arguments);
        ASSERT_FALSE(parsed) << c.message;
        EXPECT_EQ(parsed.error(), c.message);
    }
    // usageErrorText puts "kovane-batch: " before the message and adds a second line pointing to
    // --help.
    EXPECT_EQ(kvx::batch::usageErrorText("--fps needs --animation"),
        "kovane-batch: --fps needs --animation\nTry kovane-batch --help.\n");
    // --help and -h ask for the help, whatever else is missing.
    for (const char* help : {"--help", "-h"}) {
        // Without the help, --fps 5 alone would be refused for missing --animation and for the
        // missing parameter file, yet the parse succeeds with help set.
        const auto parsed = parseBatchOptions({help, "--fps", "5"});
        ASSERT_TRUE(parsed) << parsed.error();
        EXPECT_TRUE(parsed->help);
    }
}

// The help comes from the table: every option is laid out in it, and each
// but --help is in the synopsis at its head.
TEST(BatchOptions, TheHelpShowsEveryOption)
{
    const std::string usage = kvx::batch::batchUsage();
    // The synopsis is the text up to the first blank line; if there were none, find would return
    // npos and substr would take the whole text.
    const std::string synopsis = usage.substr(0, usage.find("\n\n"));
    for (const OptionRow& row : kvx::batch::batchOptionTable()) {
        // Each option's line begins with a newline and two blanks, then the name and, when the row
        // has one, its argument after a blank.
        std::string shown = "\n  " + std::string(row.name);
        if (!row.argument.empty()) {
            shown += " " + std::string(row.argument);
        }
        // A heading shorter than 22 characters must be followed by a blank, as its description
        // goes on the same line; a longer one must be followed by a newline. "\n  --draw-only" has
        // 14 characters, so a blank must follow it.
        EXPECT_NE(usage.find(shown + (shown.size() < 22 ? " " : "\n")), std::string::npos) << shown;
        if (row.name != "--help") {
            const std::string name(row.name);
            // A name counts as present in the synopsis when a blank or a "]" follows it, so that a
            // name cannot be matched as the start of a longer one ending differently.
            EXPECT_TRUE(synopsis.find(name + " ") != std::string::npos
                || synopsis.find(name + "]") != std::string::npos)
                << name;
        }
    }
}

} // namespace
