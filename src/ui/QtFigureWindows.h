// The figure windows on screen, created hidden on first use and discarded
// when the user closes them.
#pragma once

#include "model/FigureWindows.h"

#include <QPointer>

#include <array>
#include <functional>

namespace kvx::ui {

class FigureWindowWidget;

class QtFigureWindows : public FigureWindows {
public:
    QtFigureWindows() = default;
    ~QtFigureWindows() override;
    QtFigureWindows(const QtFigureWindows&) = delete;
    QtFigureWindows& operator=(const QtFigureWindows&) = delete;

    FigureSurface& surface(FigureWindow window, int picture) override;
    void setLabel(FigureWindow window, const std::string& label, const std::string& text) override;
    [[nodiscard]] bool exists(FigureWindow window) const override { return existing(window) != nullptr; }
    void show(FigureWindow window) override;

    // What Save Image… and Copy Image of a window's context menu do.
    using WindowCommand = std::function<void(FigureWindowWidget&)>;
    void setImageCommands(WindowCommand save, WindowCommand copy);

    // The window when it exists, else nothing; for tests and screenshots.
    [[nodiscard]] FigureWindowWidget* existing(FigureWindow window) const;
    // Closes every figure window, as Exit does.
    void closeAll();

private:
    FigureWindowWidget& window(FigureWindow which);

    std::array<QPointer<FigureWindowWidget>, 3> m_windows;
    WindowCommand m_save;
    WindowCommand m_copy;
};

} // namespace kvx::ui
