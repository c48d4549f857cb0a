// Kovane Win, the viewer of 3D profiles: its main window and event loop.
#include "export/TemporaryFiles.h"
#include "ui/AppFont.h"
#include "ui/EM.h"
#include "ui/Icons.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

bool hasDisplay()
{
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char* argv[])
{
    if (!hasDisplay()) {
        std::fputs("kovane: no display is available (DISPLAY is not set); start it from a desktop "
                   "session or under xvfb-run.\n",
            stderr);
        return EXIT_FAILURE;
    }
    // Closed by a signal (logout, kill, Ctrl+C in its terminal), the viewer
    // leaves no half-written temporary file behind.
    kvx::removeTemporaryFilesOnTermination();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kovane Win");
    QApplication::setWindowIcon(kvx::ui::programIcon());
    kvx::ui::applyAppearance(app);

    kvx::ui::EM window;
    QObject::connect(&window, &kvx::ui::EM::exitRequested, &app, &QApplication::quit);
    window.show();
    return QApplication::exec();
}
