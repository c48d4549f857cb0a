// The Explorer's picture of the run's form written by the batch tool.
#pragma once

#include "BatchOptions.h"
#include "render/FigureImageFile.h"
#include "text/Result.h"

#include <string>

namespace kvx {
class FormModel;
}

namespace kvx::batch {

// The format the name asks for; a name without an extension is a PNG image.
[[nodiscard]] render::ImageFormat explorerImageFormat(const std::string& path);

// The picture the Explorer saves of the form at the options' size and colour.
[[nodiscard]] Result<void> writeExplorerImage(const BatchOptions& options, const FormModel& form);

} // namespace kvx::batch
