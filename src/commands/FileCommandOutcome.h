// What a file command of the main window did, for the status line.
#pragma once

#include <string>

namespace kvx {

enum class FileCommandStatus {
    Done,
    Cancelled, // the dialog was cancelled: nothing changed
    Failed,
};

struct [[nodiscard]] FileCommandOutcome {
    FileCommandStatus status = FileCommandStatus::Done;
    // The status line after the command: the failure in one line, a short
    // success note, or empty to clear it. A cancelled command leaves the
    // status line as it is.
    std::string message;
};

} // namespace kvx
