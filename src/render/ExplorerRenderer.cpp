// The Explorer's picture.
#include "render/ExplorerRenderer.h"

#include "render/AxisLayout.h"
#include "render/FigureRenderer.h"
#include "render/GothicFont.h"
#include "render/MapColour.h"
#include "render/SurfaceRaster.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <future>

namespace kvx::render {
namespace {

// The grey round the figures, which also fills the whole picture before anything else is drawn.
const QColor kGround(192, 192, 192);
// The frame's grey, drawn on the pixels just outside each figure's square.
const QColor kFrame(128, 128, 128);
// The pin's red, used for both its ring and its dot.
const QColor kMark(220, 0, 0);
// The structure's outline: a strong orange, far from the contour lines'
// magenta, green and blue, from viridis and grey, and darker and yellower
// than the red end of coolwarm, so it reads over lines and colours alike.
const QColor kStructure = QColor::fromRgb(kStructureInk);
// Pixels kept between the edge of each half and the axes' room round its square.
constexpr int kMargin = 6;
constexpr double kMarkRadius = 4.5;
// Two lines of the small Gothic font (12 pixels), a little apart.
constexpr int kCaptionLines = 2;
constexpr int kCaptionLineHeight = 16;
// 2 × 16 + 2 = 34 pixels along the bottom, taken from the height before the halves are split.
constexpr int kCaptionHeight = kCaptionLines * kCaptionLineHeight + 2;
// The colour bar's strip, ticks and numbers, right of the map.
constexpr int kColourBarWidth = 64;

// The largest square inside `half`, less the margin and the axes' room, centred.
QRect squareIn(const QRect& half)
{
    // The margin and the axes' room come off both sides: a 400 by 566 half gives 400 − 2 × 36 =
    // 328. The max keeps the square at least one pixel in a tiny window.
    const int side = std::max(1, std::min(half.width(), half.height()) - 2 * (kMargin + kAxisRoom));
    // Centred both ways: a square of 328 in a 400 by 566 half starts 36 in and 119 down.
    return {half.left() + (half.width() - side) / 2, half.top() + (half.height() - side) / 2, side, side};
}

// Both figures are rendered at `scale` device pixels per window pixel, and each image fills its
// place in the layout.
void paintFigures(QPainter& painter, const ExplorerScene& scene, const ExplorerLayout& layout, int scale)
{
    // Each figure is rendered into an image of its own, the contour map on
    // another core meanwhile: they share nothing.
    std::future<QImage> contourMap;
    if (scene.contourMap != nullptr) {
        // The library chooses between two policies. It either renders the map on another thread
        // while the wireframe is drawn here, or puts the work off until get().
        contourMap = std::async(std::launch::async | std::launch::deferred, [&] {
            return renderExplorerFigure(*scene.contourMap, layout.contourMap.size(), explorerStyle(scale),
                scene.colour, scene.contourMapZoom);
        });
    }
    if (scene.wireframe != nullptr) {
        // The wireframe gets no colour, so its image is lines on white.
        painter.drawImage(layout.wireframe,
            renderExplorerFigure(*scene.wireframe, layout.wireframe.size(), explorerStyle(scale), nullptr,
                scene.wireframeZoom));
    }
    // The future is valid only when the map was started above. get() waits for the map and draws
    // it after the wireframe.
    if (contourMap.valid()) {
        painter.drawImage(layout.contourMap, contourMap.get());
    }
}

void paintAxes(QPainter& painter, const ExplorerScene& scene, const ExplorerLayout& layout, QSize size)
{
    // Axes are drawn only when both figures are present, since each figure's axes are laid out in
    // its own coordinates.
    if (scene.axes && scene.wireframe != nullptr && scene.contourMap != nullptr) {
        // Each figure's coordinates are taken as zoomed, so the ticks follow a zoomed or panned
        // view.
        paintExplorerAxes(painter, layout,
            {zoomedCoordinates(scene.wireframe->coordinates(), scene.wireframeZoom),
                zoomedCoordinates(scene.contourMap->coordinates(), scene.contourMapZoom)},
            *scene.axes, size);
    }
}

void paintMarks(QPainter& painter, const ExplorerScene& scene, const ExplorerLayout& layout)
{
    // The same outline goes on each figure that is present, over its image.
    if (!scene.structureOutline.empty()) {
        if (scene.wireframe != nullptr) {
            paintStructureOutline(painter, layout.wireframe,
                zoomedCoordinates(scene.wireframe->coordinates(), scene.wireframeZoom),
                scene.structureOutline);
        }
        if (scene.contourMap != nullptr) {
            paintStructureOutline(painter, layout.contourMap,
                zoomedCoordinates(scene.contourMap->coordinates(), scene.contourMapZoom),
                scene.structureOutline);
        }
    }
    // A mark is drawn only where its figure is present and has one.
    if (scene.wireframe != nullptr && scene.wireframeMark) {
        paintExplorerMark(painter, layout.wireframe,
            zoomedCoordinates(scene.wireframe->coordinates(), scene.wireframeZoom), *scene.wireframeMark);
    }
    if (scene.contourMap != nullptr && scene.contourMapMark) {
        paintExplorerMark(painter, layout.contourMap,
            zoomedCoordinates(scene.contourMap->coordinates(), scene.contourMapZoom), *scene.contourMapMark);
    }
}

ColourBarPlace colourBarPlace(const ExplorerScene& scene)
{
    // A bar only where the picture has colour. A picture of lines only gives the map its whole
    // half.
    return scene.colour != nullptr ? ColourBarPlace::BesideMap : ColourBarPlace::None;
}

void paintSceneColourBar(QPainter& painter, const ExplorerScene& scene, const ExplorerLayout& layout)
{
    if (scene.colour != nullptr) {
        paintColourBar(painter, layout.colourBar, colourBarOf(*scene.colour));
    }
}

} // namespace

ExplorerLayout explorerLayout(QSize size, ColourBarPlace bar)
{
    const int w = size.width();
    // The figures' height is what the caption leaves, at least one pixel. The caption's band takes
    // the rest, kCaptionHeight unless the picture is shorter.
    const int h = std::max(1, size.height() - kCaptionHeight);
    const QRect caption(0, h, w, size.height() - h);
    ExplorerLayout layout;
    QRect mapHalf;
    // Side by side when the picture is at least as wide as tall, else stacked. For example, 800 by
    // 600 gives h = 566 and two halves 400 wide.
    if (w >= h) {
        // The wireframe's square is set from the first half. The map's square and the bar are
        // filled in below.
        layout = {squareIn({0, 0, w / 2, h}), {}, caption, {}};
        // Taking w − w / 2 gives any odd pixel to the map's half.
        mapHalf = {w / 2, 0, w - w / 2, h};
    } else {
        layout = {squareIn({0, 0, w, h / 2}), {}, caption, {}};
        mapHalf = {0, h / 2, w, h - h / 2};
    }
    if (bar == ColourBarPlace::None) {
        layout.contourMap = squareIn(mapHalf);
        return layout;
    }
    // The bar takes at most a third of the map's half: in a 400 wide half, min(64, 133) = 64.
    const int barWidth = std::min(kColourBarWidth, mapHalf.width() / 3);
    // The map's square fits in what is left. For an 800 by 600 picture that is 336 wide, giving a
    // square of 264 at 436 across and 151 down.
    layout.contourMap = squareIn(mapHalf.adjusted(0, 0, -barWidth, 0));
    // Past the room the map's axes take on its right.
    layout.colourBar = QRect(layout.contourMap.right() + 1 + kAxisRoom, layout.contourMap.top(),
        barWidth - kMargin, layout.contourMap.height());
    // In that example the bar starts at 436 + 263 + 1 + 30 = 730 and is 58 wide, so it ends at
    // 788, inside the picture.
    return layout;
}

QImage renderExplorerFigure(const DisplayList& list, QSize size, const RenderStyle& style,
    const PictureColour* colour, const FigureZoom& zoom)
{
    // The raster gives the white square of `size` in `style`. Any colour goes under, and the list
    // is drawn over it.
    SurfaceRaster raster(size, style);
    if (colour != nullptr) {
        raster.paintUnder([&](QPainter& painter) {
            // The colour spans the whole image in the list's zoomed coordinates, so it lines up
            // with the zoomed lines.
            paintMapColour(
                painter, *colour, zoomedCoordinates(list.coordinates(), zoom), QRectF(QPointF(0, 0), size));
        });
    }
    raster.drawList(list, zoom);
    return raster.image();
}

void paintZoomedFigure(QPainter& painter, const QRect& place, const QImage& image, const FigureZoom& drawn,
    const FigureZoom& shown)
{
    // An image drawn at the zoom now shown fills its place unchanged.
    if (drawn == shown) {
        painter.drawImage(place, image);
        return;
    }
    // The target is built from fractions of the place. A left of 0.25 and a width of 2 on a 400
    // wide place put the image 100 in and 800 wide.
    const PlaceFraction f = keptPicturePlace(drawn, shown);
    const QRectF target(place.left() + f.left * place.width(), place.top() + f.top * place.height(),
        f.width * place.width(), f.height * place.height());
    painter.save();
    // The clip cuts off whatever the moved or enlarged image puts beyond the place.
    painter.setClipRect(place);
    painter.drawImage(target, image);
    painter.restore();
}

void paintExplorerGround(QPainter& painter, QSize size, const ExplorerLayout& layout, PixelGrid grid)
{
    // The grey fills the whole size first, so everything after it is drawn on grey.
    painter.fillRect(QRect(QPoint(0, 0), size), kGround);
    painter.save();
    QPen pen(kFrame);
    pen.setJoinStyle(Qt::MiterJoin); // square corners
    painter.setPen(pen);
    // The white brush fills each frame's inside, which becomes the ground of its figure.
    painter.setBrush(Qt::white);
    for (const QRect& place : {layout.wireframe, layout.contourMap}) {
        // The pixels just outside the place; a vector device strokes about
        // the line, so the frame goes half a pixel in to lie on them.
        const QRect frame = place.adjusted(-1, -1, 0, 0);
        // On the raster grid, a one pixel pen at whole coordinates already covers the pixels just
        // outside the place.
        if (grid == PixelGrid::Raster) {
            painter.drawRect(frame);
        } else {
            painter.drawRect(QRectF(frame).translated(0.5, 0.5));
        }
    }
    painter.restore();
}

void paintExplorerCaption(QPainter& painter, const ExplorerLayout& layout, const QStringList& caption)
{
    painter.save();
    const QFont font = gothicFont(FontSize::Small);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font);
    // At least one pixel wide, so eliding never gets a width of zero or less.
    const double width = std::max(1, layout.caption.width() - 2 * kMargin);
    // Only the first two lines are drawn, and any further lines are left out.
    for (qsizetype k = 0; k < caption.size() && k < kCaptionLines; ++k) {
        const QRectF line(layout.caption.left() + kMargin,
            layout.caption.top() + static_cast<double>(k * kCaptionLineHeight), width, kCaptionLineHeight);
        // The first line keeps its end and the others keep their start, so a long path still shows
        // its file name.
        const QString text = metrics.elidedText(caption[k], k == 0 ? Qt::ElideLeft : Qt::ElideRight, width);
        // TextForceLeftToRight lays every line out left to right, whatever letters it begins with.
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextForceLeftToRight, text);
    }
    painter.restore();
}

ExplorerAxesDrawing layOutExplorerAxes(const ExplorerLayout& layout, const FigureCoordinates& coordinates,
    const ExplorerAxes& axes, QSize size, double scale)
{
    // The picture's own rectangle, which bounds every text.
    const QRect picture(QPoint(0, 0), size);
    // The wireframe draws its axes' lines. The map draws only its ticks, along the frame that
    // paintExplorerGround draws.
    return {layOutFigureAxes(
                layout.wireframe, coordinates.wireframe, axes.wireframe, AxisLines::Drawn, picture, scale),
        layOutFigureAxes(
            layout.contourMap, coordinates.contourMap, axes.contourMap, AxisLines::Ticks, picture, scale)};
}

void paintExplorerAxes(QPainter& painter, const ExplorerLayout& layout, const FigureCoordinates& coordinates,
    const ExplorerAxes& axes, QSize size)
{
    // Texts are measured at the device's ratio, 2 on a doubled screen. A painter with no device
    // measures at 1.
    const double scale = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const ExplorerAxesDrawing drawing = layOutExplorerAxes(layout, coordinates, axes, size, scale);
    paintFigureAxes(painter, drawing.wireframe);
    paintFigureAxes(painter, drawing.contourMap);
}

// The outline as one path of lines in each figure: vectors in SVG and PDF.
void paintStructureOutline(QPainter& painter, const QRect& place, const UserCoordinates& coordinates,
    const std::vector<PlotPoint>& outline)
{
    QPainterPath path;
    // Points are taken two at a time, each pair one segment. An odd last point is left out.
    for (std::size_t k = 0; k + 1 < outline.size(); k += 2) {
        // q is negated before pixelY, as it is for the mark, since plot coordinates have q
        // pointing up.
        path.moveTo(place.left() + coordinates.pixelX(outline[k].p, place.width()),
            place.top() + coordinates.pixelY(-outline[k].q, place.height()));
        path.lineTo(place.left() + coordinates.pixelX(outline[k + 1].p, place.width()),
            place.top() + coordinates.pixelY(-outline[k + 1].q, place.height()));
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The clip keeps the outline from being drawn past a zoomed figure's edge.
    painter.setClipRect(place);
    QPen pen(kStructure);
    pen.setWidthF(1.5);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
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
    // A ring of 4.5 pixels, then a filled dot of 1.5 at its centre with no pen, so the point
    // itself shows inside the ring.
    painter.drawEllipse(centre, kMarkRadius, kMarkRadius);
    painter.setBrush(kMark);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(centre, 1.5, 1.5);
    painter.restore();
}

std::vector<std::uint32_t> explorerInks()
{
    // White comes first, as the figures' ground.
    std::vector<std::uint32_t> inks{0xffffff};
    for (const QColor& colour : {kGround, kFrame, QColor(Qt::black)}) {
        // rgb() carries an alpha byte above the colour; the mask leaves 0xRRGGBB.
        inks.push_back(colour.rgb() & 0xffffff);
    }
    for (const Rgb line : {kBlue, kGreen, kMagenta}) {
        // The three channels are packed into 0xRRGGBB, with red highest.
        inks.push_back(std::uint32_t{line.red} << 16 | std::uint32_t{line.green} << 8 | line.blue);
    }
    return inks;
}

QImage renderExplorerImage(const ExplorerScene& scene, QSize size, int scale)
{
    // An opaque image of size × scale device pixels.
    QImage image(size * scale, QImage::Format_RGB32);
    // With this ratio, the painting below works in window pixels of `size`, and Qt maps them onto
    // the device pixels.
    image.setDevicePixelRatio(scale);
    const ExplorerLayout layout = explorerLayout(size, colourBarPlace(scene));
    {
        QPainter painter(&image);
        // The order sets what lies over what: ground, figures, axes, then marks, bar and caption
        // on top.
        paintExplorerGround(painter, size, layout);
        paintFigures(painter, scene, layout, scale);
        paintAxes(painter, scene, layout, size);
        paintMarks(painter, scene, layout);
        paintSceneColourBar(painter, scene, layout);
        paintExplorerCaption(painter, layout, scene.caption);
    }
    // The ratio goes back to 1, so the image reports its device pixels as its size to whatever
    // saves it.
    image.setDevicePixelRatio(1);
    // 96 dots per inch in metres, times the scale: 3780 at 1 and 7559 at 2, so a doubled image
    // prints at the same size.
    const int dotsPerMeter = static_cast<int>(std::lround(96 / 0.0254 * scale));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

bool ExplorerDrawing::complete() const
{
    // A drawing is complete only when both lists are present and neither is dropped. saveDrawing
    // refuses one that is not.
    return m_scene.wireframe != nullptr && m_scene.contourMap != nullptr && !m_scene.wireframe->dropped()
        && !m_scene.contourMap->dropped();
}

void ExplorerDrawing::paintVectors(QPainter& painter) const
{
    // The same layout and ground as the images, except that the ground is drawn on the vector
    // grid, half a pixel in.
    const ExplorerLayout layout = explorerLayout(m_size, colourBarPlace(m_scene));
    paintExplorerGround(painter, m_size, layout, PixelGrid::Vector);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    // Both lists are dereferenced here, so this is to be called only on a complete drawing, as
    // saveDrawing checks before it draws.
    paintListVectors(
        painter, *m_scene.wireframe, layout.wireframe, Rings::Closed, Paper::White, m_scene.wireframeZoom);
    if (m_scene.colour != nullptr) {
        // The colour as an embedded image on the white square, the lines over it.
        painter.fillRect(layout.contourMap, Qt::white);
        painter.save();
        painter.setClipRect(layout.contourMap);
        paintMapColour(painter, *m_scene.colour,
            zoomedCoordinates(m_scene.contourMap->coordinates(), m_scene.contourMapZoom), layout.contourMap);
        painter.restore();
        paintListVectors(painter, *m_scene.contourMap, layout.contourMap, Rings::Closed, Paper::Kept,
            m_scene.contourMapZoom);
    } else {
        paintListVectors(painter, *m_scene.contourMap, layout.contourMap, Rings::Closed, Paper::White,
            m_scene.contourMapZoom);
    }
    painter.restore();
    // The same order over the figures as in renderExplorerImage.
    paintAxes(painter, m_scene, layout, m_size);
    paintMarks(painter, m_scene, layout);
    paintSceneColourBar(painter, m_scene, layout);
    paintExplorerCaption(painter, layout, m_scene.caption);
}

ExplorerScene explorerScene(
    const ExplorerPicture& picture, const ExplorerLabels& labels, const ExplorerViewing& viewing)
{
    ExplorerScene scene;
    // Both figures are taken from the picture, which must hold them. The scene keeps pointers into
    // their lists.
    scene.wireframe = &picture.wireframe->list();
    scene.contourMap = &picture.contourMap->list();
    scene.wireframeMark = viewing.wireframeMark;
    scene.contourMapMark = viewing.contourMapMark;
    scene.structureOutline = viewing.structureOutline;
    for (const std::string& line : labels.caption) {
        scene.caption << QString::fromStdString(line);
    }
    // A picture without colour leaves the scene with lines only and no colour bar.
    scene.colour = picture.colour ? &*picture.colour : nullptr;
    scene.axes = labels.axes;
    scene.wireframeZoom = viewing.wireframeZoom;
    scene.contourMapZoom = viewing.contourMapZoom;
    return scene;
}

} // namespace kvx::render
