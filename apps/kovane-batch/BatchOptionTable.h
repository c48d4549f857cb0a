// The batch tool's options, one row each: its name, what it takes, its help
// and what it sets; the parser and --help both read this one table.
#pragma once

#include "BatchOptions.h"
#include "text/Result.h"

#include <span>
#include <string>
#include <string_view>

namespace kvx::batch {

// What follows an option's name: nothing, one value (the next argument, or
// after an "=" in the same one), or every argument after it.
enum class OptionTakes { Nothing, OneValue, EveryArgumentAfter };

// Whether an option may be given again, each value added to a list;
// otherwise a second one is refused.
enum class OptionRepeats { No, Each };

// What the command line gave an option.
struct GivenValues {
    std::span<const std::string> values; // none, one, or every argument after it
    bool first = false; // the option was the first argument
};

struct OptionRow {
    std::string_view name = {}; // "--image"
    std::string_view argument = {}; // the value's name in the help, "FILE"; empty when it takes none
    OptionTakes takes = OptionTakes::Nothing;
    OptionRepeats repeats = OptionRepeats::No;
    // The help's lines; the layout indents all but the first under it.
    std::string_view help = {};
    // Checks the values and sets them in the options. None in a row that
    // only shows another form of the option above it in the help.
    Result<void> (*take)(const GivenValues& given, BatchOptions& options) = nullptr;
    std::string_view alias = {}; // another spelling, not shown in the help
};

// Every option in the order of the help.
[[nodiscard]] std::span<const OptionRow> batchOptionTable();

// The row named `name` or its alias; none for an unknown name.
[[nodiscard]] const OptionRow* batchOptionNamed(std::string_view name);

// The table's rows as the help lays them out: the name and the value's name,
// the help beside them from a fixed column, or below when they reach it.
[[nodiscard]] std::string batchOptionHelp();

} // namespace kvx::batch
