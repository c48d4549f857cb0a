// The temporary files that output files are written to before they replace
// their targets. Each one lives in a list that a termination signal's
// handler can walk, so an interrupted program leaves no temporary file
// behind (nothing can help after SIGKILL).
#pragma once

#include <string>

namespace kvx {

struct TemporaryFile {
    int descriptor = -1; // open for writing; -1 when it could not be created
    int error = 0; // errno when it could not be created
    std::string path; // "<folder>.kvx-XXXXXX"
    int slot = -1; // its place in the list; -1 when the list was full
};

// Creates a new file of a fresh hidden name in `folder` (empty, or ending in
// '/'), with mode 0666 less the umask as the kernel applies it, and lists
// it for removal on a termination signal.
[[nodiscard]] TemporaryFile createTemporaryFile(const std::string& folder);

// Takes a file off the list once it was renamed or removed.
void forgetTemporaryFile(TemporaryFile& file);

// From now on SIGTERM, SIGINT and SIGHUP remove the listed files and then
// end the process as the signal itself would (a shell sees 128 + the
// signal). A signal the process ignores stays ignored. Call once, early.
void removeTemporaryFilesOnTermination();

} // namespace kvx
