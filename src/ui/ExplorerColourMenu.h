// The Explorer's colour choices: what the map shows (lines, colour or
// both; in the context menu and on a small toolbar), the colour map and
// the coloured wireframe, and the colours' and heights' limits (a small
// dialog). They hold while the window lives.
#pragma once

#include "explorer/ExplorerColour.h"

#include <QObject>

class QAction;
class QActionGroup;
class QMenu;
class QToolBar;
class QWidget;

namespace kvx::ui {

class ExplorerColourMenu : public QObject {
    Q_OBJECT
public:
    explicit ExplorerColourMenu(QWidget& window);
    // Adds the actions to the window's context menu, after those it has.
    void addToMenu();

    // The map's modes and the coloured wireframe as buttons, for the window to place.
    [[nodiscard]] QToolBar* toolBar() const { return m_toolBar; }
    [[nodiscard]] const ColourChoice& choice() const { return m_choice; }
    // Checks the actions that say so, without telling.
    void setChoice(const ColourChoice& choice);

    // Opens the limits dialog at the limits chosen.
    void askLimits();

signals:
    void changed(const kvx::ColourChoice& choice);
    // The limits dialog was accepted with these limits.
    void limitsChosen(const kvx::ValueLimits& limits);

private:
    void take();

    QWidget& m_window;
    ColourChoice m_choice;
    QMenu* m_mapMenu = nullptr;
    QActionGroup* m_modes = nullptr;
    QActionGroup* m_maps = nullptr;
    QAction* m_wireframe = nullptr;
    QAction* m_limits = nullptr;
    QToolBar* m_toolBar = nullptr;
};

} // namespace kvx::ui
