// The About window.
#include "ui/AboutWindow.h"

#include "ui/AppFont.h"
#include "ui/Icons.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace kvx::ui {
namespace {

// Pixel height of the grey rule under the name and version; the description text starts 14 pixels
// below it, at 78.
constexpr int kRuleY = 64;

} // namespace

AboutWindow::AboutWindow(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window)
{
    setObjectName("AboutLC");
    setWindowTitle("Kovane Win About");
    setWindowIcon(programIcon());
    // Fixed at 370 by 201 pixels; the OK button's position is worked out from these two numbers.
    setFixedSize(370, 201);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);

    auto* icon = new QLabel(this);
    icon->setPixmap(programIcon().pixmap(32, 32));
    icon->setGeometry(16, 16, 32, 32);
    QFont large = gothicFont(FontSize::Normal);
    large.setPixelSize(16); // 12 points
    auto* name = new QLabel("KVX", this);
    name->setFont(large);
    name->setGeometry(64, 12, 120, 20);
    auto* version = new QLabel("Ver 1.0", this);
    version->setFont(large);
    version->setGeometry(64, 34, 120, 20);

    auto* text
        = new QLabel("This soft is the viewer of 3D profile. The output can be read by QVL software.", this);
    text->setObjectName("aboutText");
    text->setWordWrap(true);
    text->setGeometry(16, kRuleY + 14, 338, 60);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("Command1");
    // Width 370 minus a 16 margin minus the button's 81 gives x 273; height 201 minus 12 minus 27
    // gives y 162.
    ok->setGeometry(370 - 16 - 81, 201 - 12 - 27, 81, 27);
    ok->setDefault(true);
    // OK hides the window rather than closing it, so the same instance can be shown again later.
    connect(ok, &QPushButton::clicked, this, [this] {
        hide();
        emit okClicked();
    });
}

// Paints only the two-pixel grey rule across the full width at kRuleY; the labels draw themselves.
void AboutWindow::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(0, kRuleY, width(), 2, QColor(128, 128, 128));
}

} // namespace kvx::ui
