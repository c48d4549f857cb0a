// What one figure window shows.
#include "figures/FigureContent.h"

#include "figures/FigureWindowGeometry.h"

#include <algorithm>

namespace kvx {

std::string FigureContent::labelText(const std::string& name) const
{
    // A caption set by the run wins; otherwise the window's own text for that label, or empty for
    // an unknown name.
    if (const auto set = labels.find(name); set != labels.end()) {
        return set->second;
    }
    for (const FigureLabelGeometry& label : figureWindowGeometry(window).labels) {
        if (name == label.name) {
            return label.text;
        }
    }
    return {};
}

bool FigureContent::complete() const
{
    // True when there are no surfaces; every pointer is dereferenced, so none may be null.
    return std::none_of(
        surfaces.begin(), surfaces.end(), [](const DisplayList* list) { return list->dropped(); });
}

} // namespace kvx
