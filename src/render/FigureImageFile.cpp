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

constexpr int kDotsPerInch = 96;

QByteArray pngBytes(const Drawing& drawing, int scale)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setText("Title", drawing.title());
    writer.setText("Software", "Kovane Win");
    writer.write(drawing.image(scale));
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

std::optional<ImageFormat> imageFormatOf(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return std::nullopt;
    }
    const QString suffix = QString::fromStdString(path.substr(dot + 1)).toLower();
    if (suffix == "png") {
        return ImageFormat::Png;
    }
    if (suffix == "svg") {
        return ImageFormat::Svg;
    }
    if (suffix == "pdf") {
        return ImageFormat::Pdf;
    }
    return std::nullopt;
}

QByteArray drawingBytes(const Drawing& drawing, ImageFormat format, int scale)
{
    switch (format) {
    case ImageFormat::Svg:
        return svgBytes(drawing);
    case ImageFormat::Pdf:
        return pdfBytes(drawing);
    case ImageFormat::Png:
        break;
    }
    return pngBytes(drawing, scale);
}

QByteArray figureImageBytes(const FigureContent& content, ImageFormat format, int scale)
{
    return drawingBytes(FigureDrawing(content), format, scale);
}

std::optional<std::string> saveFigureImage(const FigureContent& content, const ImageFileRequest& request)
{
    return saveDrawing(FigureDrawing(content), request);
}

std::optional<std::string> saveDrawing(const Drawing& drawing, const ImageFileRequest& request)
{
    if (!drawing.complete()) {
        return "Cannot save " + request.path + ": the figure has too many lines to keep; try larger steps";
    }
    // Refused before the figure is drawn, which can take a while.
    AtomicFile file;
    if (!file.open(request.path)) {
        return file.error();
    }
    const QByteArray bytes = drawingBytes(drawing, request.format, request.scale);
    if (bytes.isEmpty()) {
        file.abandon();
        return "Cannot save " + request.path + ": the image could not be made";
    }
    file.write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!file.commit()) {
        return file.error();
    }
    return std::nullopt;
}

} // namespace kvx::render
