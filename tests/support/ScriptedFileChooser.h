// A file chooser that answers each dialog from a script and records what it
// was asked.
#pragma once

#include "commands/FileChooser.h"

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

    // The next array dialog returns choice; nothing means the user cancels.
    // Unscripted, it takes what the dialog offers first.
    void answerArray(const std::optional<ArrayChoice>& choice)
    {
        m_arrayAnswers.push_back({choice.has_value(), choice.value_or(ArrayChoice{})});
    }

    std::optional<ArrayChoice> chooseArray(const ArrayChoiceRequest& request) override
    {
        arrayRequests.push_back(request);
        if (m_arrayAnswers.empty()) {
            return FileChooser::chooseArray(request);
        }
        const ScriptedArray answer = m_arrayAnswers.front();
        m_arrayAnswers.pop_front();
        if (!answer.chosen) {
            return std::nullopt;
        }
        return answer.choice;
    }

    std::vector<FileDialogRequest> requests;
    std::vector<ArrayChoiceRequest> arrayRequests;

private:
    std::deque<std::optional<std::string>> m_answers;
    struct ScriptedArray {
        bool chosen; // false: the user cancels
        ArrayChoice choice;
    };
    std::deque<ScriptedArray> m_arrayAnswers;
};

} // namespace kvx::testing
