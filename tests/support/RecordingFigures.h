// Figure surfaces and windows that record what is done to them, for tests
// and for checking a run without a display.
#pragma once

#include "model/FigureSurface.h"
#include "model/FigureWindows.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kvx {

struct RecordedLine {
    float xa = 0;
    float ya = 0;
    float xb = 0;
    float yb = 0;
    Rgb colour;
    friend bool operator==(const RecordedLine&, const RecordedLine&) = default;
};

class RecordingSurface : public FigureSurface {
public:
    explicit RecordingSurface(UserCoordinates coordinates = {})
        : m_lasting(coordinates)
        , m_coordinates(coordinates)
    {
    }

    void ScaleSurface(double x1, double y1, double x2, double y2) override
    {
        m_lasting = {x1, y1, x2, y2};
        m_coordinates = m_lasting;
    }
    void FitSurface(double x1, double y1, double x2, double y2) override { m_coordinates = {x1, y1, x2, y2}; }
    void ClearSurface() override
    {
        m_lines.clear();
        m_coordinates = m_lasting;
        ++m_clearCount;
    }
    void DrawLine(float xa, float ya, float xb, float yb, Rgb colour) override
    {
        m_lines.push_back({xa, ya, xb, yb, colour});
    }

    [[nodiscard]] const std::vector<RecordedLine>& lines() const { return m_lines; }
    // The system lines are drawn in now.
    [[nodiscard]] const UserCoordinates& coordinates() const { return m_coordinates; }
    [[nodiscard]] int clearCount() const { return m_clearCount; }

private:
    UserCoordinates m_lasting; // what ScaleSurface set
    UserCoordinates m_coordinates;
    std::vector<RecordedLine> m_lines;
    int m_clearCount = 0;
};

// The default coordinate system of a window's surfaces when it is created.
[[nodiscard]] UserCoordinates defaultCoordinates(FigureWindow window);

// The number of surfaces of a window: 1, 2 or 6.
[[nodiscard]] int pictureCount(FigureWindow window);

class RecordingWindows : public FigureWindows {
public:
    FigureSurface& surface(FigureWindow window, int picture) override;
    void setLabel(FigureWindow window, const std::string& label, const std::string& text) override;
    void show(FigureWindow window) override { m_shown.push_back(window); }

    // Nothing when the window was never created.
    [[nodiscard]] const RecordingSurface* recorded(FigureWindow window, int picture) const;
    [[nodiscard]] bool exists(FigureWindow window) const override { return m_windows.count(window) != 0; }
    [[nodiscard]] std::string label(FigureWindow window, const std::string& label) const;
    // Every Show, in order.
    [[nodiscard]] const std::vector<FigureWindow>& shown() const { return m_shown; }
    // Discards a window, as closing it does.
    void close(FigureWindow window) { m_windows.erase(window); }

private:
    struct Window {
        std::vector<std::unique_ptr<RecordingSurface>> surfaces;
        std::map<std::string, std::string> labels;
    };
    Window& window(FigureWindow which);

    std::map<FigureWindow, Window> m_windows;
    std::vector<FigureWindow> m_shown;
};

} // namespace kvx
