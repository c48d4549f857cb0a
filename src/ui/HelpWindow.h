// The help viewer: the program's own help document, built into the program,
// opened at its contents page.
#pragma once

#include <QWidget>

class QTextBrowser;

namespace kvx::ui {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* mainWindow);
    // Shows the contents page and brings the window to the front.
    void showContents();
    [[nodiscard]] QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};

} // namespace kvx::ui
