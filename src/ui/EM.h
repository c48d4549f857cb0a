// The main window: the form's frames and controls bound to the field model,
// the menu bar, the toolbar and the status line.
#pragma once

#include "commands/Commands.h"
#include "form/FormFields.h"
#include "ui/StatusLine.h"

#include <QMainWindow>

#include <array>
#include <map>
#include <memory>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolBar;

namespace kvx {
class FileChooser;
class FormModel;
struct FileCommandOutcome;
} // namespace kvx

namespace kvx::ui {

class AboutWindow;
class ExplorerWindow;
class FormAdapter;
class FrameBox;
class HelpWindow;
class QtFigureWindows;
enum class FrameId;

class EM : public QMainWindow {
    Q_OBJECT
public:
    explicit EM(QWidget* parent = nullptr);
    ~EM() override;

    [[nodiscard]] FormModel& form();
    [[nodiscard]] QString statusText() const { return m_status.text(); }
    [[nodiscard]] QtFigureWindows& figureWindows() { return *m_figures; }
    // The file dialog of every file command; tests answer it themselves.
    void setFileChooser(std::unique_ptr<FileChooser> chooser);
    [[nodiscard]] AboutWindow* aboutWindow() const { return m_about; }
    [[nodiscard]] HelpWindow* helpWindow() const { return m_help; }
    // The Explorer once it has been opened.
    [[nodiscard]] ExplorerWindow* explorer() const { return m_explorer; }

signals:
    // Exit, or the window closed by its frame: the program ends.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildClientArea();
    void buildFrames(QWidget* client);
    void buildControls(QWidget* client);
    void buildToolbar(QWidget* client);
    void buildMenus();
    void bindModel();
    void syncAll();

    void runCommand(Command command);
    void runGuarded(Command command);
    void runOverview(Command command);
    void report(const FileCommandOutcome& outcome);
    void showAbout();
    void showHelp();
    void showExplorer();
    void runToolbarKey(const QString& key);

    StatusLine m_status;
    std::unique_ptr<QtFigureWindows> m_figures;
    std::unique_ptr<FileChooser> m_chooser;
    AboutWindow* m_about = nullptr;
    HelpWindow* m_help = nullptr;
    ExplorerWindow* m_explorer = nullptr;
    FormAdapter* m_adapter = nullptr;
    std::map<FrameId, FrameBox*> m_frames;
    std::array<QLineEdit*, kTextFieldCount> m_fields{};
    std::array<QCheckBox*, kCheckBoxCount> m_checkBoxes{};
    std::array<QRadioButton*, kOptionButtonCount> m_options{};
    std::vector<QAction*> m_shortcutActions;
    std::map<std::string, QPushButton*> m_buttons;
};

} // namespace kvx::ui
