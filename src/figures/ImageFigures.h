// Figure windows drawn into images instead of onto the screen: what the
// batch tool draws, saved as PNG (the window as laid out) or SVG (vectors).
#pragma once

#include "export/RasterImage.h"
#include "model/FigureSurface.h"
#include "model/FigureWindows.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kvx {

class ImageSurface : public FigureSurface {
public:
    ImageSurface(int width, int height, double extent, bool keepVectors);

    void ScaleSurface(double x1, double y1, double x2, double y2) override;
    void ClearSurface() override;
    void DrawLine(float xa, float ya, float xb, float yb, Rgb colour) override;

    [[nodiscard]] const RasterImage& image() const { return m_image; }

    struct Line {
        float xa, ya, xb, yb; // in pixels
        Rgb colour;
    };
    // Every line since the last clear, in pixels; kept only for SVG.
    [[nodiscard]] const std::vector<Line>& lines() const { return m_lines; }

private:
    RasterImage m_image;
    UserCoordinates m_coordinates;
    bool m_keepVectors;
    std::vector<Line> m_lines;
};

class ImageWindows : public FigureWindows {
public:
    // keepVectors: remember every line for SVG output as well.
    explicit ImageWindows(bool keepVectors);

    FigureSurface& surface(FigureWindow window, int picture) override;
    void setLabel(FigureWindow window, const std::string& label, const std::string& text) override;
    void show(FigureWindow window) override
    {
        m_lastShown = window;
        m_anyShown = true;
    }

    // The window the last run showed, if any.
    [[nodiscard]] bool anyShown() const { return m_anyShown; }
    [[nodiscard]] FigureWindow lastShown() const { return m_lastShown; }

    // The window's client area: grey, surfaces in their outlines.
    [[nodiscard]] RasterImage windowImage(FigureWindow window);
    // The same as SVG: outlines, clipped surfaces and their lines, labels.
    [[nodiscard]] std::string windowSvg(FigureWindow window);

private:
    struct Window {
        std::vector<std::unique_ptr<ImageSurface>> surfaces;
        std::map<std::string, std::string> labels;
    };
    Window& window(FigureWindow which);

    bool m_keepVectors;
    std::map<FigureWindow, Window> m_windows;
    FigureWindow m_lastShown = FigureWindow::SingleFig;
    bool m_anyShown = false;
};

} // namespace kvx
