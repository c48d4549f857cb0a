// Figure surfaces and windows that record what is done to them.
#include "support/RecordingFigures.h"

#include "figures/FigureWindowGeometry.h"

#include <cassert>

namespace kvx {

// A square centred on the origin, from −defaultExtent to +defaultExtent on both axes.
UserCoordinates defaultCoordinates(FigureWindow window)
{
    const double e = figureWindowGeometry(window).defaultExtent;
    return {-e, -e, e, e};
}

int pictureCount(FigureWindow window)
{
    return static_cast<int>(figureWindowGeometry(window).surfaces.size());
}

// A window is created on first use with one recording surface per surface in its geometry, each
// starting at the default coordinates. Later calls return the same Window.
RecordingWindows::Window& RecordingWindows::window(FigureWindow which)
{
    auto it = m_windows.find(which);
    if (it == m_windows.end()) {
        Window created;
        for (int n = 0; n < pictureCount(which); ++n) {
            created.surfaces.push_back(std::make_unique<RecordingSurface>(defaultCoordinates(which)));
        }
        it = m_windows.emplace(which, std::move(created)).first;
    }
    return it->second;
}

// Picture numbers are 1-based, and the range is only checked by the assert.
FigureSurface& RecordingWindows::surface(FigureWindow which, int picture)
{
    Window& w = window(which);
    assert(picture >= 1 && picture <= static_cast<int>(w.surfaces.size()));
    return *w.surfaces[static_cast<std::size_t>(picture - 1)];
}

// Creates the window if needed; setting the same label again replaces its text.
void RecordingWindows::setLabel(FigureWindow which, const std::string& label, const std::string& text)
{
    window(which).labels[label] = text;
}

// Unlike surface, this never creates a window. It returns null for a window not yet used or a
// picture out of range.
const RecordingSurface* RecordingWindows::recorded(FigureWindow which, int picture) const
{
    const auto it = m_windows.find(which);
    if (it == m_windows.end() || picture < 1 || picture > static_cast<int>(it->second.surfaces.size())) {
        return nullptr;
    }
    return it->second.surfaces[static_cast<std::size_t>(picture - 1)].get();
}

// Empty for a window not yet used or a label never set.
std::string RecordingWindows::label(FigureWindow which, const std::string& label) const
{
    const auto it = m_windows.find(which);
    if (it == m_windows.end()) {
        return {};
    }
    const auto found = it->second.labels.find(label);
    return found != it->second.labels.end() ? found->second : std::string();
}

} // namespace kvx
