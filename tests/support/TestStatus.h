// A status line for tests that keeps every message (SilentStatus ignores them).
#pragma once

#include "model/StatusReporter.h"

#include <string>
#include <vector>

namespace kvx::testing {

class RecordingStatus : public StatusReporter {
public:
    void showStatus(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

} // namespace kvx::testing
