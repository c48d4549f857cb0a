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

} // namespace kvx
