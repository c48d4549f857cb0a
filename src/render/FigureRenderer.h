// One renderer for the figure windows: the grey client area, the frames, the
// labels in the window's fonts and the surfaces' display lists, painted on
// the screen, into an image or as vectors (SVG, PDF), at any scale.
#pragma once

#include "figures/FigureContent.h"
#include "figures/FigureZoom.h"
#include "render/RenderStyle.h"

#include <QImage>
#include <QRect>
#include <QSize>

class QPainter;

namespace kvx::render {

// Sizes and places in window pixels.
[[nodiscard]] QSize figureWindowSize(FigureWindow window);
[[nodiscard]] QRect surfacePlace(FigureWindow window, int picture);

// Where a device puts a one-pixel line at pixel coordinate x: raster devices
// fill pixel x, vector devices stroke around x, so frames go to x + 0.5.
enum class PixelGrid { Raster, Vector };

// Everything but the surfaces: the client area, the surfaces' frames and the
// labels. The painter works in window pixels.
void paintWindowFrame(QPainter& painter, const FigureContent& content, PixelGrid grid = PixelGrid::Raster);

// The whole window on a raster device whose painter works in window pixels
// and maps them to `style.scale` device pixels each.
void paintFigureWindow(QPainter& painter, const FigureContent& content, const RenderStyle& style);

// How a run of lines that ends where it began is drawn as a vector path:
// open, its two ends meeting without a join (the figure windows' files, as
// they always were), or closed (a polygon, with round ends where a file
// format keeps it open), joined all round like a frame.
enum class Rings { Open, Closed };

// Whether the place is painted white first or what is there is kept.
enum class Paper { White, Kept };

// A surface's list as vectors on a white `place`, each polyline one path
// cut off at the place's edges; the part `zoom` shows fills the place.
void paintListVectors(QPainter& painter, const DisplayList& list, const QRect& place,
    Rings rings = Rings::Open, Paper paper = Paper::White, const FigureZoom& zoom = {});

// The whole window as vectors: each polyline one path, cut off at the edges
// of its surface; for devices that keep vectors (SVG, PDF).
void paintFigureVectors(QPainter& painter, const FigureContent& content);

// The window as an image of `style.scale` times its size in pixels.
[[nodiscard]] QImage renderFigureImage(const FigureContent& content, const RenderStyle& style);

} // namespace kvx::render
