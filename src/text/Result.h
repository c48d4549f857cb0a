// The result of a step that can fail: its value, or one line saying why it
// failed. Every layer reports a failing step this way.
#pragma once

#include <tl/expected.hpp>

#include <string>
#include <utility>

namespace kvx {

// Result<void> for a step with nothing to hand back.
template <class T> using Result = tl::expected<T, std::string>;

// The failure of any Result: `return failure("…");`.
[[nodiscard]] inline tl::unexpected<std::string> failure(std::string message)
{
    return tl::unexpected<std::string>(std::move(message));
}

// What stopped a step whose caller must tell failures apart: the user's
// cancel, or a failure to report.
enum class FailureKind { Failed, Cancelled };

struct KindedFailure {
    FailureKind kind = FailureKind::Failed;
    std::string message; // why, in one line
};

// The value of a step the user may cancel, or what stopped it.
template <class T> using KindedResult = tl::expected<T, KindedFailure>;

[[nodiscard]] inline tl::unexpected<KindedFailure> failure(FailureKind kind, std::string message)
{
    return tl::unexpected<KindedFailure>(KindedFailure{kind, std::move(message)});
}

} // namespace kvx
