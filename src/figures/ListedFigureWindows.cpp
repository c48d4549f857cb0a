// Figure windows kept only as display lists and captions.
#include "figures/ListedFigureWindows.h"

#include "figures/FigureWindowGeometry.h"

#include <cassert>

namespace kvx {

// A window is made on its first use. Every surface starts on the default square −e to e and takes
// the windows' KeptLines, so with None no surface records a line.
ListedFigureWindows::Window& ListedFigureWindows::window(FigureWindow which)
{
    auto it = m_windows.find(which);
    if (it == m_windows.end()) {
        const FigureWindowGeometry& geometry = figureWindowGeometry(which);
        const double e = geometry.defaultExtent;
        Window created;
        for (std::size_t k = 0; k < geometry.surfaces.size(); ++k) {
            created.surfaces.push_back(
                std::make_unique<ListedSurface>(UserCoordinates{-e, -e, e, e}, m_kept));
        }
        it = m_windows.emplace(which, std::move(created)).first;
    }
    return it->second;
}

// Pictures are counted from 1. The assert checks the range only in builds without NDEBUG.
FigureSurface& ListedFigureWindows::surface(FigureWindow which, int picture)
{
    Window& w = window(which);
    assert(picture >= 1 && picture <= static_cast<int>(w.surfaces.size()));
    return *w.surfaces[static_cast<std::size_t>(picture - 1)];
}

void ListedFigureWindows::setLabel(FigureWindow which, const std::string& label, const std::string& text)
{
    window(which).labels[label] = text;
}

// The window is created here too, so a window that was shown but never drawn on still exists and
// has content.
void ListedFigureWindows::show(FigureWindow which)
{
    window(which);
    m_lastShown = which;
    m_anyShown = true;
}

// The labels are copied, but the surfaces appear only as pointers to the lists this object owns.
// They stay valid while this object lasts.
FigureContent ListedFigureWindows::content(FigureWindow which)
{
    const Window& w = window(which);
    FigureContent content{which, {}, w.labels};
    for (const auto& surface : w.surfaces) {
        content.surfaces.push_back(&surface->list());
    }
    return content;
}

} // namespace kvx
