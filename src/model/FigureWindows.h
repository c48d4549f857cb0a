// The three figure windows as the Overview run and the drawing code see
// them: surfaces and labels, created hidden on first use, and shown at the end.
#pragma once

#include <string>

namespace kvx {

class FigureSurface;

enum class FigureWindow {
    SingleFig, // one surface: contour map above a half-size wireframe
    DoubleFigs, // wireframe on Picture1 (left), contour map on Picture2 (right)
    SixFigs, // wireframes on Picture1 to 3, contour maps on Picture4 to 6
};

// The figure layouts of the Drawing frame ("1 Figure", "2 Figures", "6 Figures").
enum class Layout { None, OneFigure, TwoFigures, SixFigures };

class FigureWindows {
public:
    virtual ~FigureWindows() = default;
    // Picture n of the window (1-based), creating the window hidden, with its
    // default coordinate systems, when it does not exist.
    virtual FigureSurface& surface(FigureWindow window, int picture) = 0;
    // The caption of a value label ("Label3" …), creating the window hidden.
    virtual void setLabel(FigureWindow window, const std::string& label, const std::string& text) = 0;
    // Whether the window is there (shown or hidden) and not yet closed.
    [[nodiscard]] virtual bool exists(FigureWindow window) const = 0;
    // Visible, in front, not modal.
    virtual void show(FigureWindow window) = 0;
};

} // namespace kvx
