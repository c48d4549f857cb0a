// How a figure is drawn on a device: its scale and its lines.
#pragma once

namespace kvx::render {

struct RenderStyle {
    double scale = 1; // device pixels per window pixel
    bool antialias = false;
    double lineWidth = 0; // in device pixels; 0 draws one device pixel wide

    // A screen: one device pixel wide and sharp, as the classic windows draw.
    [[nodiscard]] static RenderStyle screen(double devicePixelRatio) { return {devicePixelRatio, false, 0}; }
    // An image file: at scale 1 the window's pixels; enlarged, smooth lines a
    // little wider than a device pixel, so that they stay visible.
    [[nodiscard]] static RenderStyle image(int scale)
    {
        if (scale <= 1) {
            return {};
        }
        return {static_cast<double>(scale), true, 1 + scale / 4.0};
    }
};

} // namespace kvx::render
