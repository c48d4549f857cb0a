// The limits an Overview run checks on the window's fields before it reads
// the data file.
#pragma once

#include "text/Result.h"

#include <optional>
#include <string>

namespace kvx {

class FormModel;

// Data X and Data Y whole numbers of at least 1, Step X rounding to 1 …
// 32767, Step Y at least 1, Contour Interval not 0, and Lower Cutoff not 0
// when normalization and the decibel transformation are both on. The first
// failure's message.
[[nodiscard]] Result<void> checkRunFields(const FormModel& form);

} // namespace kvx
