// A file chooser that answers each dialog from a script and records what it
// was asked.
#pragma once

#include "app/FileChooser.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace kvx::testing {

class ScriptedFileChooser : public FileChooser {
public:
    // The next dialog returns path; nothing means the user cancels.
    void answer(std::optional<std::string> path) { m_answers.push_back(std::move(path)); }

    std::optional<std::string> chooseFile(const FileDialogRequest& request) override
    {
        requests.push_back(request);
        if (m_answers.empty()) {
            return std::nullopt;
        }
        std::optional<std::string> path = std::move(m_answers.front());
        m_answers.pop_front();
        return path;
    }

    std::vector<FileDialogRequest> requests;

private:
    std::deque<std::optional<std::string>> m_answers;
};

} // namespace kvx::testing
