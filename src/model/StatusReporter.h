// Where commands and field rules say, in one line, what went wrong.
#pragma once

#include <string>

namespace kvx {

class StatusReporter {
public:
    virtual ~StatusReporter() = default;
    // Replaces the status line; an empty message clears it.
    virtual void showStatus(const std::string& message) = 0;
};

// Shows nothing: for runs without a window, where the command's own outcome
// carries what matters.
class SilentStatus : public StatusReporter {
public:
    void showStatus(const std::string& /*message*/) override { }
};

} // namespace kvx
