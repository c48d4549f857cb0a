// Figure windows kept only as display lists and captions: what the batch
// tool draws, to be rendered into image files afterwards.
#pragma once

#include "figures/DisplayList.h"
#include "figures/FigureContent.h"
#include "model/FigureSurface.h"
#include "model/FigureWindows.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kvx {

// Whether the surfaces keep their lines: a run that saves no image needs
// none of them, and keeping them costs memory and time on large grids.
enum class KeptLines { All, None };

class ListedSurface : public FigureSurface {
public:
    ListedSurface(UserCoordinates coordinates, KeptLines kept)
        : m_list(coordinates)
        , m_lasting(coordinates)
        , m_kept(kept)
    {
    }

    void ScaleSurface(double x1, double y1, double x2, double y2) override
    {
        m_lasting = {x1, y1, x2, y2};
        m_list.scale(m_lasting);
    }
    void FitSurface(double x1, double y1, double x2, double y2) override { m_list.scale({x1, y1, x2, y2}); }
    void ClearSurface() override
    {
        m_list.clear();
        m_list.scale(m_lasting);
    }
    void DrawLine(float xa, float ya, float xb, float yb, Rgb colour) override
    {
        if (m_kept == KeptLines::All) {
            m_list.addLine(xa, ya, xb, yb, colour);
        }
    }

    [[nodiscard]] const DisplayList& list() const { return m_list; }
    // The lines another surface keeps, drawn after these.
    void append(const ListedSurface& other)
    {
        if (m_kept == KeptLines::All) {
            m_list.append(other.m_list);
        }
    }

private:
    DisplayList m_list;
    UserCoordinates m_lasting; // what ScaleSurface set
    KeptLines m_kept;
};

class ListedFigureWindows : public FigureWindows {
public:
    explicit ListedFigureWindows(KeptLines kept)
        : m_kept(kept)
    {
    }

    FigureSurface& surface(FigureWindow window, int picture) override;
    void setLabel(FigureWindow window, const std::string& label, const std::string& text) override;
    [[nodiscard]] bool exists(FigureWindow window) const override { return m_windows.count(window) != 0; }
    void show(FigureWindow window) override;

    // The window the last run showed, if any.
    [[nodiscard]] bool anyShown() const { return m_anyShown; }
    [[nodiscard]] FigureWindow lastShown() const { return m_lastShown; }
    // What the window holds; it is created with its defaults when needed.
    [[nodiscard]] FigureContent content(FigureWindow window);

private:
    struct Window {
        std::vector<std::unique_ptr<ListedSurface>> surfaces;
        std::map<std::string, std::string> labels;
    };
    Window& window(FigureWindow which);

    KeptLines m_kept;
    std::map<FigureWindow, Window> m_windows;
    FigureWindow m_lastShown = FigureWindow::SingleFig;
    bool m_anyShown = false;
};

} // namespace kvx
