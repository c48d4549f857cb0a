// The Explorer's picture: the wireframe and the contour map side by side
// (stacked when the window is taller than wide), each a white square in
// its half, and under them a caption of what they show, drawn smooth on the
// screen, into images and as vectors.
#pragma once

#include "explorer/AxisEdges.h"
#include "explorer/ExplorerColour.h"
#include "explorer/ExplorerLabels.h"
#include "explorer/ExplorerPicture.h"
#include "figures/DisplayList.h"
#include "figures/FigureZoom.h"
#include "model/FigureTarget.h"
#include "render/AxisLayout.h"
#include "render/FigureImageFile.h"
#include "render/FigureRenderer.h"
#include "render/RenderStyle.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

namespace kvx::render {

struct ExplorerScene {
    const DisplayList* wireframe = nullptr;
    const DisplayList* contourMap = nullptr;
    // The pinned point, in plot coordinates (q pointing up), in each figure.
    std::optional<PlotPoint> wireframeMark;
    std::optional<PlotPoint> contourMapMark;
    // The structure's outline on the ground plane, two points a segment, in
    // plot coordinates (q pointing up): the same in both figures.
    std::vector<PlotPoint> structureOutline;
    // The lines under the figures: the data and the view they show.
    QStringList caption;
    // The picture's colour: the map's image and the colour bar; none for lines only.
    const PictureColour* colour = nullptr;
    // Ticks and numbers in the simulation's units, in plot coordinates.
    std::optional<ExplorerAxes> axes;
    // How much of each figure is shown.
    FigureZoom wireframeZoom;
    FigureZoom contourMapZoom;
};

// What the window adds to a picture: the pin's marks and each figure's zoom.
struct ExplorerViewing {
    std::optional<PlotPoint> wireframeMark;
    std::optional<PlotPoint> contourMapMark;
    FigureZoom wireframeZoom;
    FigureZoom contourMapZoom;
    std::vector<PlotPoint> structureOutline;
};

// The scene of a picture and its labels as viewed: the one way a scene is
// put together, for the screen, saved images, animation frames and the
// batch tool. It points into the picture, which must outlive it.
[[nodiscard]] ExplorerScene explorerScene(
    const ExplorerPicture& picture, const ExplorerLabels& labels, const ExplorerViewing& viewing = {});

// Where each figure goes in a picture of `size` pixels: the largest square
// that fits in its half of what the caption leaves, a margin all round.
// With a colour bar, the bar takes a strip at the right of the map's half
// and the map's square fits in what is left.
struct ExplorerLayout {
    QRect wireframe;
    QRect contourMap;
    QRect caption; // the band along the bottom
    QRect colourBar{}; // empty without one
};
enum class ColourBarPlace { None, BesideMap };
[[nodiscard]] ExplorerLayout explorerLayout(QSize size, ColourBarPlace bar = ColourBarPlace::None);

// A figure's list on a white square of `size` window pixels, the part
// `zoom` shows filling it; given a colour, its image under the lines (the map).
[[nodiscard]] QImage renderExplorerFigure(const DisplayList& list, QSize size, const RenderStyle& style,
    const PictureColour* colour = nullptr, const FigureZoom& zoom = {});

// A figure's image rendered at `drawn` in its place, moved and scaled to
// show what `shown` shows (cut off at the place's edges): the Explorer's
// picture while the wheel or a pan is at work, until the exact one comes.
void paintZoomedFigure(QPainter& painter, const QRect& place, const QImage& image, const FigureZoom& drawn,
    const FigureZoom& shown);

// Smooth, one device pixel wide: the Explorer's full pictures.
[[nodiscard]] inline RenderStyle explorerStyle(double devicePixelRatio)
{
    return {devicePixelRatio, true, 0};
}

// The grey ground and a frame round each place, on the device's pixel grid.
void paintExplorerGround(
    QPainter& painter, QSize size, const ExplorerLayout& layout, PixelGrid grid = PixelGrid::Raster);
// The caption's lines in its band, each shortened to fit if need be: the
// first (a file name) at its start, the others at their end.
void paintExplorerCaption(QPainter& painter, const ExplorerLayout& layout, const QStringList& caption);
// The coordinates each figure is shown in (zoomed, each its own way).
struct FigureCoordinates {
    UserCoordinates wireframe;
    UserCoordinates contourMap;
};
// The axes of both figures, in a picture of `size`, as drawn at `scale`
// device pixels per window pixel: their lines and texts, each text inside
// its figure's room (axisTextRoom) and clear of every other.
struct ExplorerAxesDrawing {
    FigureAxesDrawing wireframe;
    FigureAxesDrawing contourMap;
};
[[nodiscard]] ExplorerAxesDrawing layOutExplorerAxes(const ExplorerLayout& layout,
    const FigureCoordinates& coordinates, const ExplorerAxes& axes, QSize size, double scale);
// Draws them, measured at the painter's device's scale.
void paintExplorerAxes(QPainter& painter, const ExplorerLayout& layout, const FigureCoordinates& coordinates,
    const ExplorerAxes& axes, QSize size);
// The structure outline's colour (0xRRGGBB).
inline constexpr std::uint32_t kStructureInk = 0xff8000;
// The structure's outline, two plot points a segment, as one path of
// orange lines in a figure.
void paintStructureOutline(QPainter& painter, const QRect& place, const UserCoordinates& coordinates,
    const std::vector<PlotPoint>& outline);
// The pin: a small red ring with a dot, at a plot point of a figure.
void paintExplorerMark(
    QPainter& painter, const QRect& place, const UserCoordinates& coordinates, PlotPoint at);

// Every colour the picture is drawn in (0xRRGGBB), white first: the
// figures' ground, the grey round them, the frames, the caption and the
// lines of both figures.
[[nodiscard]] std::vector<std::uint32_t> explorerInks();

// The whole picture at `scale` device pixels per window pixel.
[[nodiscard]] QImage renderExplorerImage(const ExplorerScene& scene, QSize size, int scale);

// The picture as a file: PNG at a scale, SVG or PDF.
class ExplorerDrawing : public Drawing {
public:
    ExplorerDrawing(const ExplorerScene& scene, QSize size)
        : m_scene(scene)
        , m_size(size)
    {
    }
    [[nodiscard]] QString title() const override { return "Kovane Win Explorer"; }
    [[nodiscard]] QSize size() const override { return m_size; }
    [[nodiscard]] bool complete() const override;
    [[nodiscard]] QImage image(int scale) const override
    {
        return renderExplorerImage(m_scene, m_size, scale);
    }
    void paintVectors(QPainter& painter) const override;

private:
    ExplorerScene m_scene;
    QSize m_size;
};

} // namespace kvx::render
