// How well a line stands out on the figures' white ground: the contrast
// ratio of relative luminances (WCAG's formula), and colours darkened to
// reach a least ratio.
#pragma once

#include "model/FigureSurface.h"

namespace kvx {

// WCAG's least contrast for lines and other graphics; a colour map's lines
// on white are darkened to it.
inline constexpr double kLeastLineContrast = 3.0;

// Relative luminance, 0 for black to 1 for white, of an sRGB colour.
[[nodiscard]] double relativeLuminance(Rgb colour);

// (L_white + 0.05) / (L + 0.05): 1 for white, 21 for black.
[[nodiscard]] double contrastAgainstWhite(Rgb colour);

// The colour itself when it has `least` contrast against white, otherwise
// its channels scaled down together (the hue kept) by the least amount
// that gives it.
[[nodiscard]] Rgb darkenedToContrast(Rgb colour, double least = kLeastLineContrast);

} // namespace kvx
