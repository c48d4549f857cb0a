// The Explorer's picture of the run's form written by the batch tool.
#pragma once

#include "BatchOptions.h"
#include "explorer/PictureRequest.h"
#include "render/FigureImageFile.h"
#include "text/Result.h"

#include <string>

namespace kvx {
class FormModel;
}

namespace kvx::batch {

// The format the name asks for; a name without an extension is a PNG image.
[[nodiscard]] render::ImageFormat explorerImageFormat(const std::string& path);

// The Explorer's picture the options ask of the form: its size, colour and region.
[[nodiscard]] PictureRequest explorerPictureRequest(const BatchOptions& options, const FormModel& form);

// The picture the Explorer saves of that request.
[[nodiscard]] Result<void> writeExplorerImage(const BatchOptions& options, const FormModel& form);

} // namespace kvx::batch
