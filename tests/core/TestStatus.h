// Status lines for tests: one that ignores every message and one that keeps them.
#pragma once

#include "app/StatusReporter.h"

#include <string>
#include <vector>

namespace kvx::testing {

class SilentStatus : public StatusReporter {
public:
    void showStatus(const std::string& /*message*/) override { }
};

class RecordingStatus : public StatusReporter {
public:
    void showStatus(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

} // namespace kvx::testing
