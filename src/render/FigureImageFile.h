// A figure window saved as an image file: PNG (or JPEG, BMP, TIFF, WebP where
// Qt's image writers have them) at a scale, SVG or PDF, written whole or not
// at all.
#pragma once

#include "figures/FigureContent.h"

#include "text/Result.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace kvx::render {

enum class ImageFormat { Png, Svg, Pdf, Jpeg, Bmp, Tiff, Webp };

inline constexpr int kMinImageScale = 1;
inline constexpr int kMaxImageScale = 8;

// A kind of image file this machine writes.
struct ImageType {
    ImageFormat format;
    std::string description; // "JPEG image"
    std::vector<std::string> extensions; // lower case, no dot; the first is the usual one
};

// PNG, SVG and PDF, then JPEG, BMP, TIFF and WebP where Qt's image writers
// on this machine have them (asked once).
[[nodiscard]] const std::vector<ImageType>& imageTypes();

// Whether the format keeps the lines as vectors; the others are pixels at a scale.
[[nodiscard]] bool isVectorFormat(ImageFormat format);

// The format a file name asks for by its extension (any case); none when
// the name has no extension or one of no type of imageTypes().
[[nodiscard]] std::optional<ImageFormat> imageFormatOf(const std::string& path);

// Refuses a name whose extension is of no type of imageTypes(), in one
// line: "Cannot save fig.xyz: unknown image type .xyz; use .png, .svg, …".
// A name without an extension or with a known one passes.
[[nodiscard]] Result<void> checkImageType(const std::string& path);

// Anything drawn by the renderer that can be saved: a figure window, the
// Explorer's picture.
class Drawing {
public:
    virtual ~Drawing() = default;
    [[nodiscard]] virtual QString title() const = 0;
    [[nodiscard]] virtual QSize size() const = 0; // in pixels at scale 1
    // Whether every line is still there to be drawn again.
    [[nodiscard]] virtual bool complete() const = 0;
    [[nodiscard]] virtual QImage image(int scale) const = 0;
    // At scale 1 on a device that keeps vectors.
    virtual void paintVectors(QPainter& painter) const = 0;
};

// A figure window as a drawing.
class FigureDrawing : public Drawing {
public:
    explicit FigureDrawing(const FigureContent& content)
        : m_content(content)
    {
    }
    [[nodiscard]] QString title() const override;
    [[nodiscard]] QSize size() const override;
    [[nodiscard]] bool complete() const override;
    [[nodiscard]] QImage image(int scale) const override;
    void paintVectors(QPainter& painter) const override;

private:
    const FigureContent& m_content;
};

[[nodiscard]] QByteArray drawingBytes(const Drawing& drawing, ImageFormat format, int scale);

// The file's bytes; `scale` enlarges images of pixels only.
[[nodiscard]] QByteArray figureImageBytes(const FigureContent& content, ImageFormat format, int scale);

struct ImageFileRequest {
    std::string path;
    ImageFormat format = ImageFormat::Png;
    int scale = 1;
};

// Writes the file through a temporary file; a message in one line when it
// cannot, and then the file of that name is as it was.
[[nodiscard]] Result<void> saveFigureImage(const FigureContent& content, const ImageFileRequest& request);
[[nodiscard]] Result<void> saveDrawing(const Drawing& drawing, const ImageFileRequest& request);

} // namespace kvx::render
