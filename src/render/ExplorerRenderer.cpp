// The Explorer's picture.
#include "render/ExplorerRenderer.h"

#include "render/FigureRenderer.h"
#include "render/SurfaceRaster.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kvx::render {
namespace {

const QColor kGround(192, 192, 192);
const QColor kFrame(128, 128, 128);
const QColor kMark(220, 0, 0);
constexpr int kMargin = 6;
constexpr double kMarkRadius = 4.5;

// The largest square inside `half`, less the margin, centred.
QRect squareIn(const QRect& half)
{
    const int side = std::max(1, std::min(half.width(), half.height()) - 2 * kMargin);
    return {half.left() + (half.width() - side) / 2, half.top() + (half.height() - side) / 2, side, side};
}

void paintFigures(QPainter& painter, const ExplorerScene& scene, const ExplorerLayout& layout, int scale)
{
    for (const auto& [list, place] :
        {std::pair{scene.wireframe, layout.wireframe}, std::pair{scene.contourMap, layout.contourMap}}) {
        if (list != nullptr) {
            painter.drawImage(place, renderExplorerFigure(*list, place.size(), explorerStyle(scale)));
        }
    }
}

void paintMarks(QPainter& painter, const ExplorerScene& scene, const ExplorerLayout& layout)
{
    if (scene.wireframe != nullptr && scene.wireframeMark) {
        paintExplorerMark(painter, layout.wireframe, scene.wireframe->coordinates(), *scene.wireframeMark);
    }
    if (scene.contourMap != nullptr && scene.contourMapMark) {
        paintExplorerMark(painter, layout.contourMap, scene.contourMap->coordinates(), *scene.contourMapMark);
    }
}

} // namespace

ExplorerLayout explorerLayout(QSize size)
{
    const int w = size.width();
    const int h = size.height();
    if (w >= h) {
        return {squareIn({0, 0, w / 2, h}), squareIn({w / 2, 0, w - w / 2, h})};
    }
    return {squareIn({0, 0, w, h / 2}), squareIn({0, h / 2, w, h - h / 2})};
}

QImage renderExplorerFigure(const DisplayList& list, QSize size, const RenderStyle& style)
{
    SurfaceRaster raster(size, style);
    raster.drawList(list);
    return raster.image();
}

void paintExplorerGround(QPainter& painter, QSize size, const ExplorerLayout& layout)
{
    painter.fillRect(QRect(QPoint(0, 0), size), kGround);
    painter.save();
    painter.setPen(kFrame);
    painter.setBrush(Qt::white);
    for (const QRect& place : {layout.wireframe, layout.contourMap}) {
        painter.drawRect(place.adjusted(-1, -1, 0, 0));
    }
    painter.restore();
}

void paintExplorerMark(
    QPainter& painter, const QRect& place, const UserCoordinates& coordinates, PlotPoint at)
{
    const QPointF centre(place.left() + coordinates.pixelX(at.p, place.width()),
        place.top() + coordinates.pixelY(-at.q, place.height()));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipRect(place);
    QPen pen(kMark);
    pen.setWidthF(1.5);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, kMarkRadius, kMarkRadius);
    painter.setBrush(kMark);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(centre, 1.5, 1.5);
    painter.restore();
}

QImage renderExplorerImage(const ExplorerScene& scene, QSize size, int scale)
{
    QImage image(size * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    const ExplorerLayout layout = explorerLayout(size);
    {
        QPainter painter(&image);
        paintExplorerGround(painter, size, layout);
        paintFigures(painter, scene, layout, scale);
        paintMarks(painter, scene, layout);
    }
    image.setDevicePixelRatio(1);
    const int dotsPerMeter = static_cast<int>(std::lround(96 / 0.0254 * scale));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

bool ExplorerDrawing::complete() const
{
    return m_scene.wireframe != nullptr && m_scene.contourMap != nullptr && !m_scene.wireframe->dropped()
        && !m_scene.contourMap->dropped();
}

void ExplorerDrawing::paintVectors(QPainter& painter) const
{
    const ExplorerLayout layout = explorerLayout(m_size);
    paintExplorerGround(painter, m_size, layout);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    paintListVectors(painter, *m_scene.wireframe, layout.wireframe);
    paintListVectors(painter, *m_scene.contourMap, layout.contourMap);
    painter.restore();
    paintMarks(painter, m_scene, layout);
}

} // namespace kvx::render
