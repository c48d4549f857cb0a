// Find File Name and Make: choosing the data file, and the output and
// parameter file names derived from it and from the sub-name.
#pragma once

#include "commands/FileChooser.h"
#include "commands/FileCommandOutcome.h"

#include <optional>
#include <string>
#include <string_view>

namespace kvx {

class FormModel;

// What the output name keeps of the data file's extension: "run1.ex" gives
// "run1ex" (Keep: the button and the menu item) or "run1" (Drop: the toolbar).
enum class ExtensionLetters { Keep, Drop };

// The dialog of Find File Name: the data file filters, every kind of field
// data preselected.
[[nodiscard]] FileDialogRequest dataFileRequest();

// The output name of a data file path: the path with its last '.' removed
// (Keep) or cut off there (Drop). The search covers the whole path, folders
// included, but never the last character; nothing when it finds no '.'.
[[nodiscard]] std::optional<std::string> outputNameOf(std::string_view path, ExtensionLetters letters);

// Puts the chosen path into Input File Name, the output name into Output File
// Name and BaseName, BaseName + ".kvx" into Parameter File Name, and the data
// file's two header items into Data X and Data Y. An HDF5 array whose axes
// carry evenly spaced coordinates (dimension scales) gives their start at
// the plane's first point and their spacing to Real Value X(0), Scale X
// (/point) and those of Y; uneven ones are left out, and the success note
// says which were used. A failure ends the command with what was written so
// far kept, and says why.
FileCommandOutcome FindDataFile(FormModel& form, FileChooser& chooser, ExtensionLetters letters);

// Output File Name = BaseName + Sub-Name, Parameter File Name the same +
// ".kvx", with only the last path component lower-cased.
void MakeFileNames(FormModel& form);

// The path with A to Z lower-cased after its last '/' only, so the folders
// keep their case. '\\' is an ordinary file name character here.
[[nodiscard]] std::string lowerCaseLastComponent(std::string_view path);

} // namespace kvx
