// The colour maps the Explorer draws values in: published tables kept as
// data (data/colourmaps), compiled in.
#pragma once

#include "model/FigureSurface.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kvx {

enum class ColourMapName {
    Viridis, // perceptually uniform, dark to light: magnitudes
    CoolWarm, // diverging, blue through light grey to red: signed values
    Grey, // black to white
};

// 256 entries, the lowest value first.
[[nodiscard]] std::span<const Rgb> colourTable(ColourMapName name);

// The table as the wireframe's lines take it: each entry darkened to
// kLeastLineContrast against white (figures/LineContrast), so that no line
// fades into the figure's ground; the map's image keeps colourTable.
[[nodiscard]] std::span<const Rgb> lineColourTable(ColourMapName name);

// Whether the map is meant for values about 0: its centre stands for 0.
[[nodiscard]] bool isDiverging(ColourMapName name);

// "viridis", "coolwarm", "grey": names for menus, settings and options;
// colourMapNamed also takes "gray".
[[nodiscard]] std::string colourMapText(ColourMapName name);
[[nodiscard]] std::optional<ColourMapName> colourMapNamed(std::string_view text);

} // namespace kvx
