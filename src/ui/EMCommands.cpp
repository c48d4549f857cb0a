// The main window's menu bar, toolbar and the commands behind them.
#include "ui/EM.h"

#include "commands/Commands.h"
#include "commands/FileNaming.h"
#include "commands/FormCommands.h"
#include "commands/ParameterFile.h"
#include "ui/AboutWindow.h"
#include "ui/ExplorerWindow.h"
#include "ui/FormAdapter.h"
#include "ui/HelpWindow.h"
#include "ui/Icons.h"
#include "ui/MainWindowLayout.h"
#include "ui/QtFigureWindows.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QToolBar>

#include <exception>
#include <new>
#include <optional>

namespace kvx::ui {
namespace {

// The wait cursor over the main window while an Overview runs.
class WaitCursor : public BusyIndicator {
public:
    // Holds a reference to the window and must not outlive it; runOverview keeps it as a local.
    explicit WaitCursor(QWidget& window)
        : m_window(window)
    {
    }
    // Busy shows the wait cursor over the window; not busy removes the window's own cursor so the
    // inherited one shows again.
    void setBusy(bool busy) override
    {
        if (busy) {
            m_window.setCursor(Qt::WaitCursor);
        } else {
            m_window.unsetCursor();
        }
    }

private:
    QWidget& m_window;
};

// One menu entry: object name, caption with its & mnemonic, shortcut text for QKeySequence, and
// the command it triggers.
struct MenuItemSpec {
    const char* name;
    const char* text; // nullptr for a separator
    const char* shortcut;
    // For a separator the command is only filler and is never run.
    Command command;
};

struct MenuSpec {
    const char* name;
    const char* title;
    std::vector<MenuItemSpec> items;
};

// Built once on the first call and kept for the rest of the program.
const std::vector<MenuSpec>& menuSpecs()
{
    static const std::vector<MenuSpec> menus{
        {"menFile", "File (&F)",
            {{"miNewFile", "New... (&N)", "Ctrl+N", Command::NewFile},
                {"miOpenFile", "Open... (&O)", "Ctrl+O", Command::OpenParameterFile},
                {"miSave", "Save (&S)", "Ctrl+S", Command::SaveParameterFile},
                {"miLine2", nullptr, nullptr, Command::NewFile},
                {"miQuit", "Exit (&X)", "Ctrl+X", Command::Exit}}},
        {"menFIndOverview", "Find/Overview(&O)",
            {{"miFindFileName", "Find File Name (&F)", "Ctrl+U", Command::FindFileNameKeepExt},
                {"miLine3", nullptr, nullptr, Command::NewFile},
                {"miOverview", "Overview (&O)", "Ctrl+M", Command::OverviewDrawOnly},
                {"miExplorer", "Explorer (&E)", "Ctrl+E", Command::OpenExplorer}}},
        {"menHelp", "Help(&H)",
            {{"miContents", "Contents (&T)", "F1", Command::HelpContents},
                {"miAbout", "About (&B)", "Ctrl+B", Command::About}}},
    };
    return menus;
}

struct ToolbarButtonSpec {
    const char* key; // nullptr for an empty gap
    const char* tooltip;
    // For a gap the picture is never used.
    ToolbarPicture picture;
};

// Entries with a null key become fixed gaps: New, Open, Make, Save, gap, FindFileName, Overview,
// gap, Help.
constexpr ToolbarButtonSpec kToolbarButtons[] = {
    {"New", "New", ToolbarPicture::New},
    {"Open", "Open", ToolbarPicture::Open},
    {"Make", "MakeFileName", ToolbarPicture::Make},
    {"Save", "Save", ToolbarPicture::Save},
    {nullptr, nullptr, ToolbarPicture::New},
    {"FindFileName", "FindFileName", ToolbarPicture::Find},
    {"Overview", "Overview", ToolbarPicture::Overview},
    {nullptr, nullptr, ToolbarPicture::New},
    {"Help", "Help", ToolbarPicture::Help},
};

// True for commands whose outcome message replaces the status line; runCommand clears the line
// before the others. A value not listed falls through to false.
bool reportsOutcome(Command command)
{
    switch (command) {
    case Command::OpenParameterFile:
    case Command::SaveParameterFile:
    case Command::FindFileNameKeepExt:
    case Command::FindFileNameDropExt:
    case Command::OverviewDrawOnly:
    case Command::OverviewWithOutput:
    case Command::OpenExplorer: // speaks in its own window
        return true;
    case Command::NewFile:
    case Command::NewFileKeepStepY:
    case Command::Exit:
    case Command::MakeFileNames:
    case Command::HelpContents:
    case Command::About:
        return false;
    }
    return false;
}

// Toolbar height in pixels; its width is the client area's width.
constexpr int kToolbarHeight = 28;
// Pixel width of each gap entry in the toolbar.
constexpr int kToolbarGapWidth = 8;

} // namespace

// Each item becomes an action with its shortcut that runs through runGuarded; each such action is
// also kept in m_shortcutActions for eventFilter, so Ctrl+X reaches Exit even while a text field
// has focus.
void EM::buildMenus()
{
    for (const MenuSpec& menuSpec : menuSpecs()) {
        QMenu* menu = menuBar()->addMenu(menuSpec.title);
        menu->setObjectName(menuSpec.name);
        for (const MenuItemSpec& item : menuSpec.items) {
            if (item.text == nullptr) {
                menu->addSeparator()->setObjectName(item.name);
                continue;
            }
            QAction* action = menu->addAction(item.text);
            action->setObjectName(item.name);
            action->setShortcut(QKeySequence(item.shortcut));
            const Command command = item.command;
            connect(action, &QAction::triggered, this, [this, command] { runGuarded(command); });
            m_shortcutActions.push_back(action);
        }
    }
}

// Toolbar actions carry their key as object name and data and have no shortcuts, so they are not
// added to m_shortcutActions.
void EM::buildToolbar(QWidget* client)
{
    auto* toolbar = new QToolBar(client);
    toolbar->setObjectName("Toolbar2");
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setIconSize(QSize(16, 16));
    toolbar->setGeometry(0, 0, kClientWidthTwips / kTwipsPerPixel, kToolbarHeight);
    for (const ToolbarButtonSpec& spec : kToolbarButtons) {
        if (spec.key == nullptr) {
            auto* gap = new QWidget(toolbar);
            gap->setFixedWidth(kToolbarGapWidth);
            toolbar->addWidget(gap);
            continue;
        }
        QAction* action = toolbar->addAction(toolbarIcon(spec.picture), QString());
        const QString key = spec.key;
        action->setObjectName(key);
        action->setData(key);
        action->setToolTip(spec.tooltip);
        // The key is captured by value and mapped through toolbarCommand only when the click
        // happens.
        connect(action, &QAction::triggered, this, [this, key] { runToolbarKey(key); });
    }
}

// A key that toolbarCommand does not map runs nothing.
void EM::runToolbarKey(const QString& key)
{
    if (const std::optional<Command> command = toolbarCommand(key.toStdString())) {
        runGuarded(*command);
    }
}

void EM::runCommand(Command command)
{
    // A message is about the last thing done. Commands that report an outcome
    // replace it (a cancelled dialog leaves it); the others clear it first, so
    // a field rule they set off still has its say.
    if (!reportsOutcome(command)) {
        m_status.showStatus({});
    }
    switch (command) {
    case Command::NewFile:
        newCommand(form(), NewVariant::MenuItem);
        break;
    case Command::NewFileKeepStepY:
        newCommand(form(), NewVariant::ToolbarKeepStepY);
        break;
    case Command::OpenParameterFile:
        // Open and both Find commands use the current chooser; Save works from the form alone.
        report(OpenParameterFile(form(), *m_chooser));
        break;
    case Command::SaveParameterFile:
        report(SaveParameterFile(form()));
        break;
    case Command::Exit:
        emit exitRequested();
        break;
    case Command::FindFileNameKeepExt:
        report(FindDataFile(form(), *m_chooser, ExtensionLetters::Keep));
        break;
    case Command::FindFileNameDropExt:
        report(FindDataFile(form(), *m_chooser, ExtensionLetters::Drop));
        break;
    case Command::MakeFileNames:
        MakeFileNames(form());
        break;
    case Command::OverviewDrawOnly:
    case Command::OverviewWithOutput:
        runOverview(command);
        break;
    case Command::OpenExplorer:
        showExplorer();
        break;
    case Command::HelpContents:
        showHelp();
        break;
    case Command::About:
        showAbout();
        break;
    }
}

void EM::report(const FileCommandOutcome& outcome)
{
    // A cancelled dialog changes nothing, the status line included.
    if (outcome.status != FileCommandStatus::Cancelled) {
        m_status.showStatus(outcome.message);
    }
}

void EM::showAbout()
{
    // Created on first use and kept; later calls show the same hidden window again, and the OK
    // connection is made only once, at creation.
    if (m_about == nullptr) {
        m_about = new AboutWindow(this);
        connect(m_about, &AboutWindow::okClicked, this, [this] {
            raise();
            activateWindow();
        });
    }
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void EM::showExplorer()
{
    // Created once; the chooser is passed as a getter so a later setFileChooser still reaches the
    // Explorer.
    if (m_explorer == nullptr) {
        m_explorer = new ExplorerWindow(
            *m_adapter, [this]() -> FileChooser& { return *m_chooser; }, this);
    }
    m_explorer->open();
}

void EM::showHelp()
{
    // Created on first use like the About window; showContents runs on each call.
    if (m_help == nullptr) {
        m_help = new HelpWindow(this);
    }
    m_help->showContents();
}

// Commands end here: a broken invariant or exhausted memory becomes a status
// message instead of ending the program with the user's unsaved fields.
void EM::runGuarded(Command command)
{
    // bad_alloc derives from std::exception, so it is caught first to get its own message; thrown
    // types not derived from std::exception pass on.
    try {
        runCommand(command);
    } catch (const std::bad_alloc&) {
        m_status.showStatus("Not enough memory for this command; try a smaller grid or larger steps");
    } catch (const std::exception& error) {
        m_status.showStatus(std::string("Internal error: ") + error.what());
    }
}

void EM::runOverview(Command command)
{
    // Any command other than OverviewWithOutput maps to the draw-only mode.
    const OverviewMode mode = command == Command::OverviewWithOutput ? OverviewMode::OverviewWithOutput
                                                                     : OverviewMode::OverviewDrawOnly;
    // The cursor object lives until this function returns, past OverviewCommand, which receives a
    // pointer to it.
    WaitCursor cursor(*this);
    const OverviewOutcome outcome = OverviewCommand(mode, form(), *m_figures, &cursor);
    // The outcome message replaces the status line whatever the outcome was.
    m_status.showStatus(outcome.message);
}

} // namespace kvx::ui
