// A figure window saved as an image file.
#include "render/FigureImageFile.h"

#include "export/AtomicFile.h"
#include "figures/FigureWindowGeometry.h"
#include "render/FigureRenderer.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <cmath>

namespace kvx::render {
namespace {

// The resolution given to the SVG and PDF writers, so one drawing unit is one window pixel.
constexpr int kDotsPerInch = 96;
// Fine lines show the blocks of a lossy JPEG at its usual 75.
constexpr int kJpegQuality = 95;
// Qt's WebP writer writes lossless pictures at 100.
constexpr int kWebpLossless = 100;
// Qt's TIFF writer takes compression 1 as LZW.
constexpr int kTiffLzw = 1;

// The extension of the file name at the end of `path`, without its dot;
// none when the name has no dot but at its start (".profile").
std::optional<std::string> extensionOf(const std::string& path)
{
    // Only the part after the last slash is the name. In "dir.d/file" the dot lies before the
    // name, so no extension is found; "a/b.tar.gz" gives "gz".
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) {
        return std::nullopt;
    }
    return path.substr(dot + 1);
}

std::vector<ImageType> typesOfThisMachine()
{
    // PNG, SVG and PDF are always offered, in that order and first.
    std::vector<ImageType> types{
        {ImageFormat::Png, "PNG image", {"png"}},
        {ImageFormat::Svg, "SVG drawing", {"svg"}},
        {ImageFormat::Pdf, "PDF document", {"pdf"}},
    };
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    const ImageType optional[] = {
        {ImageFormat::Jpeg, "JPEG image", {"jpg", "jpeg"}},
        {ImageFormat::Bmp, "BMP image", {"bmp"}},
        {ImageFormat::Tiff, "TIFF image", {"tif", "tiff"}},
        {ImageFormat::Webp, "WebP image", {"webp"}},
    };
    for (const ImageType& type : optional) {
        // A further type is offered only if the machine's Qt writers list its first extension.
        if (writable.contains(QByteArray::fromStdString(type.extensions.front()))) {
            types.push_back(type);
        }
    }
    return types;
}

const char* writerFormat(ImageFormat format)
{
    switch (format) {
    case ImageFormat::Jpeg:
        return "jpeg";
    case ImageFormat::Bmp:
        return "bmp";
    case ImageFormat::Tiff:
        return "tiff";
    case ImageFormat::Webp:
        return "webp";
    case ImageFormat::Png:
    case ImageFormat::Svg:
    case ImageFormat::Pdf:
        break;
    }
    // drawingBytes never sends PNG, SVG or PDF here; they fall back to "png".
    return "png";
}

QByteArray pngBytes(const Drawing& drawing, int scale)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // The title and the software are kept as PNG text chunks.
    writer.setText("Title", drawing.title());
    writer.setText("Software", "Kovane Win");
    writer.write(drawing.image(scale));
    return bytes;
}

// Images other than PNG: opaque, on white where the picture is not, since
// JPEG and BMP keep no transparency.
QByteArray rasterBytes(const Drawing& drawing, ImageFormat format, int scale)
{
    QImage image = drawing.image(scale);
    // An image with alpha is painted over white at the same resolution, so its transparent pixels
    // turn white.
    if (image.hasAlphaChannel()) {
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.setDotsPerMeterX(image.dotsPerMeterX());
        opaque.setDotsPerMeterY(image.dotsPerMeterY());
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
        painter.end();
        image = opaque;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, writerFormat(format));
    if (format == ImageFormat::Jpeg) {
        writer.setQuality(kJpegQuality);
    } else if (format == ImageFormat::Webp) {
        writer.setQuality(kWebpLossless);
    } else if (format == ImageFormat::Tiff) {
        writer.setCompression(kTiffLzw);
    }
    // A failed write gives no bytes, which saveDrawing reports as an image that could not be made.
    if (!writer.write(image)) {
        return {};
    }
    return bytes;
}

QByteArray svgBytes(const Drawing& drawing)
{
    const QSize size = drawing.size();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setResolution(kDotsPerInch);
    // The size and the view box are both the drawing's size, so the painter's coordinates are its
    // window pixels.
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(drawing.title());
    generator.setDescription("Kovane Win figure");
    QPainter painter(&generator);
    drawing.paintVectors(painter);
    painter.end();
    return bytes;
}

QByteArray pdfBytes(const Drawing& drawing)
{
    const QSize size = drawing.size();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kDotsPerInch);
    writer.setTitle(drawing.title());
    writer.setCreator("Kovane Win");
    // A page just the drawing's size: points are 72 to the inch.
    const QSizeF points(
        std::ceil(size.width() * 72.0 / kDotsPerInch), std::ceil(size.height() * 72.0 / kDotsPerInch));
    // ExactMatch keeps the odd size instead of snapping to a standard page, and the page has no
    // margins.
    writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    drawing.paintVectors(painter);
    painter.end();
    return bytes;
}

} // namespace

QString FigureDrawing::title() const
{
    // The window's caption, trimmed, becomes the file's title.
    return QString::fromStdString(figureWindowGeometry(m_content.window).caption).trimmed();
}

QSize FigureDrawing::size() const
{
    return figureWindowSize(m_content.window);
}

bool FigureDrawing::complete() const
{
    return m_content.complete();
}

QImage FigureDrawing::image(int scale) const
{
    return renderFigureImage(m_content, RenderStyle::image(scale));
}

void FigureDrawing::paintVectors(QPainter& painter) const
{
    paintFigureVectors(painter, m_content);
}

const std::vector<ImageType>& imageTypes()
{
    // The list is built once, on the first call, so the machine's writers are asked only once.
    static const std::vector<ImageType> types = typesOfThisMachine();
    return types;
}

bool isVectorFormat(ImageFormat format)
{
    return format == ImageFormat::Svg || format == ImageFormat::Pdf;
}

std::optional<ImageFormat> imageFormatOf(const std::string& path)
{
    const std::optional<std::string> extension = extensionOf(path);
    if (!extension) {
        return std::nullopt;
    }
    // Extensions are compared in lower case, so ".PNG" and ".Jpeg" are found.
    const std::string lower = QString::fromStdString(*extension).toLower().toStdString();
    for (const ImageType& type : imageTypes()) {
        for (const std::string& known : type.extensions) {
            if (known == lower) {
                return type.format;
            }
        }
    }
    return std::nullopt;
}

Result<void> checkImageType(const std::string& path)
{
    const std::optional<std::string> extension = extensionOf(path);
    // A path with no extension is let through. Only an extension that names no type fails.
    if (!extension || imageFormatOf(path)) {
        return {};
    }
    std::string message = "Cannot save " + path + ": unknown image type ." + *extension + "; use ";
    const char* separator = "";
    // The message lists every extension in imageTypes' order, for example ".png, .svg, .pdf, .jpg,
    // .jpeg, …".
    for (const ImageType& type : imageTypes()) {
        for (const std::string& known : type.extensions) {
            message += separator;
            message += "." + known;
            separator = ", ";
        }
    }
    return failure(std::move(message));
}

QByteArray drawingBytes(const Drawing& drawing, ImageFormat format, int scale)
{
    switch (format) {
    case ImageFormat::Svg:
        return svgBytes(drawing);
    case ImageFormat::Pdf:
        return pdfBytes(drawing);
    case ImageFormat::Png:
        return pngBytes(drawing, scale);
    case ImageFormat::Jpeg:
    case ImageFormat::Bmp:
    case ImageFormat::Tiff:
    case ImageFormat::Webp:
        break;
    }
    // Every other raster type goes through rasterBytes.
    return rasterBytes(drawing, format, scale);
}

QByteArray figureImageBytes(const FigureContent& content, ImageFormat format, int scale)
{
    return drawingBytes(FigureDrawing(content), format, scale);
}

Result<void> saveFigureImage(const FigureContent& content, const ImageFileRequest& request)
{
    return saveDrawing(FigureDrawing(content), request);
}

Result<void> saveDrawing(const Drawing& drawing, const ImageFileRequest& request)
{
    // Checked first, so an incomplete drawing is refused before any file is opened.
    if (!drawing.complete()) {
        return failure(
            "Cannot save " + request.path + ": the figure has too many lines to keep; try larger steps");
    }
    // Refused before the figure is drawn, which can take a while.
    AtomicFile file;
    if (!file.open(request.path)) {
        return failure(file.error());
    }
    const QByteArray bytes = drawingBytes(drawing, request.format, request.scale);
    if (bytes.isEmpty()) {
        // The file is abandoned rather than committed, since there are no bytes to keep.
        file.abandon();
        return failure("Cannot save " + request.path + ": the image could not be made");
    }
    file.write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // A failed commit returns the file's own error.
    if (!file.commit()) {
        return failure(file.error());
    }
    return {};
}

} // namespace kvx::render
