// One figure window: its surfaces inside their frames, and its labels.
#pragma once

#include "model/FigureWindows.h"

#include <QWidget>

#include <vector>

class QLabel;

namespace kvx::ui {

class FigureSurfaceWidget;

class FigureWindowWidget : public QWidget {
    Q_OBJECT
public:
    // Created hidden, with the window's default coordinate systems. Closing
    // the window deletes it.
    explicit FigureWindowWidget(FigureWindow window);

    [[nodiscard]] FigureWindow window() const { return m_window; }
    [[nodiscard]] FigureSurfaceWidget& surface(int picture);
    [[nodiscard]] int surfaceCount() const { return static_cast<int>(m_surfaces.size()); }
    void setLabel(const QString& name, const QString& text);
    [[nodiscard]] QString label(const QString& name) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FigureWindow m_window;
    std::vector<FigureSurfaceWidget*> m_surfaces;
    std::vector<QRect> m_frames;
};

} // namespace kvx::ui
