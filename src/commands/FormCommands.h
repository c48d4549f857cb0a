// Start-up, the New command and the mouse rules of the Dimension and Drawing
// frames: sequences of field sets whose rules keep the parameter set in step.
#pragma once

namespace kvx {

class FormModel;

// The window's Load: start values in their order.
void startUp(FormModel& form);

enum class NewVariant {
    MenuItem, // "New... (&N)": empties Step Y too
    ToolbarKeepStepY, // the toolbar's "New": Step Y keeps its text and value
};

void newCommand(FormModel& form, NewVariant variant);

// Mouse down, up or move over the Dimension frame's own area.
void dimensionFrameMouseRule(FormModel& form);

// Mouse down, up or move over the Drawing frame's own area.
void drawingFrameMouseRule(FormModel& form);

} // namespace kvx
