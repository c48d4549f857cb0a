// A figure window saved as an image file: PNG at a scale, SVG or PDF, written
// whole or not at all.
#pragma once

#include "figures/FigureContent.h"

#include <QByteArray>

#include <optional>
#include <string>

namespace kvx::render {

enum class ImageFormat { Png, Svg, Pdf };

inline constexpr int kMinImageScale = 1;
inline constexpr int kMaxImageScale = 8;

// The format a file name asks for by its extension (any case), if any.
[[nodiscard]] std::optional<ImageFormat> imageFormatOf(const std::string& path);

// The file's bytes; `scale` enlarges PNG images only.
[[nodiscard]] QByteArray figureImageBytes(const FigureContent& content, ImageFormat format, int scale);

struct ImageFileRequest {
    std::string path;
    ImageFormat format = ImageFormat::Png;
    int scale = 1;
};

// Writes the file through a temporary file; a message in one line when it
// cannot, and then the file of that name is as it was.
[[nodiscard]] std::optional<std::string> saveFigureImage(
    const FigureContent& content, const ImageFileRequest& request);

} // namespace kvx::render
