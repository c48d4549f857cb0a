// kovane-batch run through the shell, as a script runs it: its exit status
// and what it printed. Needs KVX_BATCH_TOOL, the tool's path.
#pragma once

#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>

namespace kvx::testing {

struct BatchRun {
    int status = -1; // the exit status; -1 when the tool did not exit
    std::string out;
    std::string err;
};

// Runs the tool from `folder` with `arguments`, taken as shell words; what
// it prints is caught in stdout.txt and stderr.txt of `caught`.
inline BatchRun runBatchTool(
    const std::string& arguments, const std::string& folder, const TempFolder& caught)
{
    const std::string command = "cd '" + folder + "' && '" + KVX_BATCH_TOOL + "' " + arguments + " > '"
        + caught.file("stdout.txt") + "' 2> '" + caught.file("stderr.txt") + "'";
    const int raw = std::system(command.c_str());
    BatchRun result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = TempFolder::read(caught.file("stdout.txt"));
    result.err = TempFolder::read(caught.file("stderr.txt"));
    return result;
}

// What the tool prints for a usage error: the message in one line, then
// where the help is.
inline std::string usageError(const std::string& message)
{
    return "kovane-batch: " + message + "\nTry kovane-batch --help.\n";
}

// Whether standard error holds a usage error's one line and the pointer to
// the help, and nothing else.
inline bool isOneLineUsageError(const std::string& err)
{
    const std::string pointer = "\nTry kovane-batch --help.\n";
    return err.starts_with("kovane-batch: ") && err.ends_with(pointer)
        && err.find('\n') == err.size() - pointer.size();
}

// Every entry under `folder` by its relative path, with a file's bytes;
// what runBatchTool caught of the tool's output is left out.
inline std::map<std::string, std::string> folderSnapshot(const TempFolder& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
        const std::string name = fs::relative(entry.path(), folder.path()).string();
        if (name != "stdout.txt" && name != "stderr.txt") {
            entries[name] = entry.is_directory() ? "(folder)" : TempFolder::read(entry.path().string());
        }
    }
    return entries;
}

} // namespace kvx::testing
