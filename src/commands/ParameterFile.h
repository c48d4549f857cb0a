// The parameter file (.kvx): one line of 33 items that keeps the main
// window's state; Save writes it from the window, Open puts it back.
#pragma once

#include "commands/FileChooser.h"
#include "commands/FileCommandOutcome.h"
#include "form/ParameterSet.h"
#include "text/Result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kvx {

class FormModel;

inline constexpr std::size_t kParameterItemCount = 33;
// Begins a parameter file written in UTF-8.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The dialog of Open: all files, then the parameter files, preselected.
[[nodiscard]] FileDialogRequest parameterFileRequest();

// Copies the window into the parameter set and writes it to the file the
// Parameter File Name field names, replacing it only once the new file is
// complete. Refused without any change when the name is empty or Step X is
// out of range; a write that fails changes neither the old file nor the
// parameter set.
FileCommandOutcome SaveParameterFile(FormModel& form);

// Reads the chosen file and puts its 33 items back into the window's fields
// and the parameter set, with the field rules running. Every item is checked
// first: on any failure nothing changes.
FileCommandOutcome OpenParameterFile(FormModel& form, FileChooser& chooser);

struct ParameterFileBytes {
    std::string bytes;
    // Shift-JIS when every character fits it; otherwise UTF-8 after a
    // byte-order mark, so that nothing typed is lost.
    bool utf8 = false;
};

// The file's one line of items from the parameter set, CR LF ended.
[[nodiscard]] ParameterFileBytes parameterFileBytes(const ParameterSet& parameters);

// Decodes a parameter file's bytes and checks each item against its field:
// the 33 items' values in their parameter set fields, the fields the file
// does not hold left at their defaults; the failure names the file as
// fileName.
[[nodiscard]] Result<ParameterSet> readParameterFile(std::string_view bytes, const std::string& fileName);

} // namespace kvx
