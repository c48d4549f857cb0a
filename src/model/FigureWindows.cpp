// The Drawing option in force.
#include "model/FigureWindows.h"

#include "model/FormModel.h"

namespace kvx {

// Tests "1 Figure", "2 Figures" and "6 Figures" in that order and takes the first one selected;
// Layout::None when no Drawing option is selected.
Layout selectedLayout(const FormModel& form)
{
    if (form.isSelected(OptionButton::OneFigure)) {
        return Layout::OneFigure;
    }
    if (form.isSelected(OptionButton::TwoFigures)) {
        return Layout::TwoFigures;
    }
    if (form.isSelected(OptionButton::SixFigures)) {
        return Layout::SixFigures;
    }
    return Layout::None;
}

} // namespace kvx
