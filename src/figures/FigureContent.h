// What one figure window shows, for drawing it again elsewhere: its surfaces'
// display lists and the captions of its labels.
#pragma once

#include "figures/DisplayList.h"
#include "model/FigureWindows.h"

#include <map>
#include <string>
#include <vector>

namespace kvx {

struct FigureContent {
    FigureWindow window = FigureWindow::SingleFig;
    std::vector<const DisplayList*> surfaces; // Picture1 … in order
    // Captions set by the run; the other labels keep their own.
    std::map<std::string, std::string> labels;

    // The caption label `name` shows.
    [[nodiscard]] std::string labelText(const std::string& name) const;
    // A surface whose list was dropped cannot be drawn again.
    [[nodiscard]] bool complete() const;
};

} // namespace kvx
