// Lines one device pixel wide, smooth, drawn straight into an image's
// pixels: the Explorer's figures hold hundreds of thousands of lines a few
// pixels long, and the painter's setup for each costs many times the
// pixels it touches.
#pragma once

#include "model/FigureSurface.h"

#include <QImage>

#include <cstdint>

namespace kvx::render {

class SmoothLines {
public:
    // `image` is Format_RGB32; lines are cut off at its edges.
    explicit SmoothLines(QImage& image);

    void setColour(Rgb colour);
    // From a to b in device pixels, pixel (i, j) covering [i, i + 1) x
    // [j, j + 1), as the painter places them. Each column (or row, for a
    // steep line) the line crosses takes as much ink as the line runs
    // through it, shared between the two pixels nearest the line; so lines
    // joined end to end meet without a darker or missing pixel, and lines
    // shorter than a pixel still leave their share.
    void draw(double xa, double ya, double xb, double yb);

private:
    template <bool Steep> void run(double xa, double ya, double xb, double yb);

    std::uint32_t* m_bits;
    int m_width;
    int m_height;
    qsizetype m_wordsPerRow;
    std::uint32_t m_colour = 0xff000000;
};

} // namespace kvx::render
