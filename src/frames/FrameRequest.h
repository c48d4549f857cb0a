// A run over frames is the one-frame run, once for each frame, with the
// frame's own input text.
#pragma once

#include "data/Frames.h"
#include "overview/GridLoading.h"
#include "overview/OverviewRequest.h"

#include <cstdint>
#include <string>

namespace kvx {

// The data step of frame `frame`: the same as the one-frame request's,
// from the frame's input text.
[[nodiscard]] GridRequest frameGridRequest(const GridRequest& oneFrame, const Frame& frame);

// The Overview of frame `frame`: its data and labels from the frame's input
// text; its plot files named by the Output File Name, a hyphen and the
// frame number in at least four digits ("out/ez-0005").
[[nodiscard]] OverviewRequest frameOverviewRequest(const OverviewRequest& oneFrame, const Frame& frame);

// "-0005", "-12345".
[[nodiscard]] std::string frameNumberSuffix(std::uint64_t number);

} // namespace kvx
