// A profile drawn as a small plot: the value against the distance along the
// line, with ticks on round values and the titles of both, on the screen,
// into images and as vectors.
#pragma once

#include "explorer/ExplorerProfile.h"
#include "render/FigureImageFile.h"

#include <QRect>
#include <QSize>

class QPainter;

namespace kvx::render {

// Where the curve goes in a plot of `size`: what the numbers and titles round it leave.
[[nodiscard]] QRect profilePlotArea(QSize size);

// The plot of `profile` filling `size` from the painter's origin.
void paintProfilePlot(QPainter& painter, QSize size, const LineProfile& profile);

// The plot as a file: PNG at a scale, SVG or PDF.
class ProfileDrawing : public Drawing {
public:
    ProfileDrawing(const LineProfile& profile, QSize size)
        : m_profile(profile)
        , m_size(size)
    {
    }
    [[nodiscard]] QString title() const override { return "Kovane Win profile"; }
    [[nodiscard]] QSize size() const override { return m_size; }
    [[nodiscard]] bool complete() const override { return !m_profile.samples.empty(); }
    [[nodiscard]] QImage image(int scale) const override;
    void paintVectors(QPainter& painter) const override;

private:
    const LineProfile& m_profile;
    QSize m_size;
};

} // namespace kvx::render
