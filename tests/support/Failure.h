// A step's failure message as the tests compare it: empty when it succeeded.
#pragma once

#include "text/Result.h"

#include <string>

namespace kvx {

template <class T> [[nodiscard]] std::string failureOf(const Result<T>& result)
{
    return result ? std::string() : result.error();
}

} // namespace kvx
