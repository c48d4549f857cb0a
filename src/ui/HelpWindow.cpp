// The help viewer with the built-in help document.
#include "ui/HelpWindow.h"

#include "ui/Icons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

// The help document lives in the ui library; a static library's resources
// are registered by hand.
static void registerHelpDocument()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this helper stays at global scope.
    Q_INIT_RESOURCE(help);
}

namespace kvx::ui {

HelpWindow::HelpWindow(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window)
    , m_browser(new QTextBrowser(this))
{
    // The resource is registered before setSource reads the document from qrc.
    registerHelpDocument();
    setObjectName("HelpWindow");
    setWindowTitle("Kovane Win Help");
    setWindowIcon(programIcon());
    resize(720, 560);
    m_browser->setObjectName("helpBrowser");
    // A clicked link is not handed to the system's browser.
    m_browser->setOpenExternalLinks(false);
    m_browser->setSource(QUrl("qrc:/help/kvx-help.html"));

    auto* contents = new QPushButton("Contents", this);
    auto* back = new QPushButton("Back", this);
    connect(contents, &QPushButton::clicked, this, &HelpWindow::showContents);
    // Back walks the browser's own history.
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser, 1);
}

void HelpWindow::showContents()
{
    // The fragment alone may not move the view when the page is already loaded, so scrollToAnchor
    // follows it.
    m_browser->setSource(QUrl("qrc:/help/kvx-help.html#contents"));
    m_browser->scrollToAnchor("contents");
    // The window may be hidden or behind the main window, so it is shown, raised and activated.
    show();
    raise();
    activateWindow();
}

} // namespace kvx::ui
