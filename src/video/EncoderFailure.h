// What an encoder says when its file cannot be written, the same for every
// format.
#pragma once

#include "export/AtomicFile.h"
#include "text/Result.h"

#include <string>
#include <string_view>

namespace kvx::video {

// The file's own reason (a full disk) when it has one, else
// "Cannot write <target>: <reason>".
[[nodiscard]] inline std::string writeFailure(const AtomicFile& file, std::string_view reason)
{
    return file.failed() ? file.error() : "Cannot write " + file.targetPath() + ": " + std::string(reason);
}

// A write or finish after the end: the failure that ended it, if one did.
[[nodiscard]] inline Result<void> closedFailure(const AtomicFile& file, const std::string& ended)
{
    return failure(ended.empty() ? writeFailure(file, "the animation is closed") : ended);
}

inline constexpr std::string_view kNoFrames = "the animation has no frames";

} // namespace kvx::video
