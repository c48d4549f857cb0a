// One figure window: its surfaces inside their frames, and its labels, all
// painted by the figure renderer; a context menu saves or copies the figure.
#pragma once

#include "figures/FigureContent.h"
#include "model/FigureWindows.h"

#include <QWidget>

#include <map>
#include <string>
#include <vector>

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
    // The caption of a label of the window ("Label3" …); other names are ignored.
    void setLabel(const QString& name, const QString& text);
    [[nodiscard]] QString label(const QString& name) const;
    // What the window shows, for drawing it elsewhere.
    [[nodiscard]] FigureContent content() const;

signals:
    void saveImageRequested();
    void copyImageRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FigureWindow m_window;
    std::vector<FigureSurfaceWidget*> m_surfaces;
    std::map<std::string, std::string> m_labels;
};

} // namespace kvx::ui
