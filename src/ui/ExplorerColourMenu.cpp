// The Explorer's colour choices.
#include "ui/ExplorerColourMenu.h"

#include "ui/ExplorerLimitsDialog.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolBar>
#include <QWidget>

#include <optional>

namespace kvx::ui {
namespace {

// One row of the map mode choice; kModes' order is the buttons' order on the toolbar and in the
// menu.
struct ModeItem {
    MapMode mode;
    const char* text;
    const char* tip;
};

constexpr ModeItem kModes[] = {
    {MapMode::Lines, "Lines", "The map's contour lines"},
    {MapMode::Colour, "Colour", "The map's values as colour, with a colour bar"},
    {MapMode::ColourAndLines, "Colour + Lines", "The contour lines over the values in colour"},
};

struct MapItem {
    std::optional<ColourMapName> map;
    const char* text;
};

// The entry with no map is stored as -1, which take reads back as no colour map.
constexpr MapItem kMaps[] = {
    {std::nullopt, "By Quantity"},
    {ColourMapName::Viridis, "Viridis (Sequential)"},
    {ColourMapName::CoolWarm, "Cool to Warm (Diverging about 0)"},
    {ColourMapName::Grey, "Grey"},
};

} // namespace

// Parented to the window, so it and its actions live as long as the window and the m_window
// reference stays valid.
ExplorerColourMenu::ExplorerColourMenu(QWidget& window)
    : QObject(&window)
    , m_window(window)
{
    m_modes = new QActionGroup(this);
    m_modes->setExclusive(true);
    for (const ModeItem& item : kModes) {
        QAction* action = m_modes->addAction(item.text);
        action->setCheckable(true);
        action->setObjectName(QString::fromStdString("map_" + mapModeText(item.mode)));
        action->setToolTip(item.tip);
        action->setData(static_cast<int>(item.mode));
        // Checked from the default choice until setChoice gives another.
        action->setChecked(item.mode == m_choice.map);
    }

    m_mapMenu = new QMenu("Colour Map", &window);
    m_mapMenu->menuAction()->setObjectName("colourMapMenu");
    m_maps = new QActionGroup(this);
    m_maps->setExclusive(true);
    for (const MapItem& item : kMaps) {
        QAction* action = m_maps->addAction(item.text);
        action->setCheckable(true);
        action->setObjectName(QString::fromStdString(
            "colourMap_" + (item.map ? colourMapText(*item.map) : std::string("quantity"))));
        action->setData(item.map ? static_cast<int>(*item.map) : -1);
        action->setChecked(item.map == m_choice.colourMap);
        m_mapMenu->addAction(action);
    }

    m_wireframe = new QAction("Colour Wireframe", this);
    m_wireframe->setObjectName("colourWireframe");
    m_wireframe->setCheckable(true);
    m_wireframe->setToolTip("The wireframe's lines in the colour of their values");

    m_limits = new QAction("Limits\u2026", this);
    m_limits->setObjectName("colourLimits");
    m_limits->setToolTip("Limits of the colours and heights: by hand, symmetric about 0 or at a percentile");

    m_toolBar = new QToolBar(&window);
    m_toolBar->setObjectName("explorerColourBar");
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Only the modes and the wireframe button go on the toolbar; the colour map and limits are in
    // the menu alone.
    m_toolBar->addActions(m_modes->actions());
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_wireframe);

    // Every source goes to take, which rebuilds the whole choice from what is checked.
    connect(m_modes, &QActionGroup::triggered, this, &ExplorerColourMenu::take);
    connect(m_maps, &QActionGroup::triggered, this, &ExplorerColourMenu::take);
    connect(m_wireframe, &QAction::triggered, this, &ExplorerColourMenu::take);
    connect(m_limits, &QAction::triggered, this, &ExplorerColourMenu::askLimits);
}

void ExplorerColourMenu::askLimits()
{
    // Opened at the current limits; the chosen ones only go out through limitsChosen, and
    // m_choice.limits changes only through setChoice.
    auto* dialog = new ExplorerLimitsDialog(m_choice.limits, &m_window);
    // The dialog deletes itself once closed, so nothing here keeps it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ExplorerLimitsDialog::chosen, this, &ExplorerColourMenu::limitsChosen);
    dialog->open();
}

void ExplorerColourMenu::addToMenu()
{
    // Owned by this object; it splits these actions from the window's own.
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    m_window.addAction(separator);
    m_window.addActions(m_modes->actions());
    m_window.addAction(m_mapMenu->menuAction());
    m_window.addAction(m_wireframe);
    m_window.addAction(m_limits);
}

void ExplorerColourMenu::setChoice(const ColourChoice& choice)
{
    // Stored first, so the next take compares against this choice.
    m_choice = choice;
    const QSignalBlocker blockModes(m_modes);
    const QSignalBlocker blockMaps(m_maps);
    // take listens only to triggered, which setChecked does not emit, so no changed signal
    // follows.
    for (QAction* action : m_modes->actions()) {
        action->setChecked(action->data().toInt() == static_cast<int>(choice.map));
    }
    const int map = choice.colourMap ? static_cast<int>(*choice.colourMap) : -1;
    for (QAction* action : m_maps->actions()) {
        action->setChecked(action->data().toInt() == map);
    }
    m_wireframe->setChecked(choice.wireframe);
}

void ExplorerColourMenu::take()
{
    // The limits are not among the actions: they stay as chosen.
    ColourChoice choice = m_choice;
    if (const QAction* mode = m_modes->checkedAction()) {
        choice.map = static_cast<MapMode>(mode->data().toInt());
    }
    // Reset first so that By Quantity, stored as -1, leaves no colour map.
    choice.colourMap.reset();
    if (const QAction* map = m_maps->checkedAction(); map != nullptr && map->data().toInt() >= 0) {
        choice.colourMap = static_cast<ColourMapName>(map->data().toInt());
    }
    choice.wireframe = m_wireframe->isChecked();
    // Clicking the item already checked in an exclusive group changes nothing and emits nothing.
    if (choice != m_choice) {
        m_choice = choice;
        emit changed(m_choice);
    }
}

} // namespace kvx::ui
