// The figure windows on screen.
#include "ui/QtFigureWindows.h"

#include "ui/FigureSurfaceWidget.h"
#include "ui/FigureWindowWidget.h"

namespace kvx::ui {

// Deletes whichever figure windows are still open.
QtFigureWindows::~QtFigureWindows()
{
    closeAll();
}

// A slot is empty before first use or after its window was deleted, which QPointer notices, so a
// closed window is made anew here; the handlers read m_save and m_copy only when fired, so
// commands set later still apply, and they go with the window.
FigureWindowWidget& QtFigureWindows::window(FigureWindow which)
{
    QPointer<FigureWindowWidget>& slot = m_windows[static_cast<std::size_t>(which)];
    if (slot.isNull()) {
        auto* created = new FigureWindowWidget(which);
        QObject::connect(created, &FigureWindowWidget::saveImageRequested, created, [this, created] {
            if (m_save) {
                m_save(*created);
            }
        });
        QObject::connect(created, &FigureWindowWidget::copyImageRequested, created, [this, created] {
            if (m_copy) {
                m_copy(*created);
            }
        });
        slot = created;
    }
    return *slot;
}

void QtFigureWindows::setImageCommands(WindowCommand save, WindowCommand copy)
{
    m_save = std::move(save);
    m_copy = std::move(copy);
}

FigureSurface& QtFigureWindows::surface(FigureWindow which, int picture)
{
    return window(which).surface(picture);
}

void QtFigureWindows::setLabel(FigureWindow which, const std::string& label, const std::string& text)
{
    window(which).setLabel(QString::fromStdString(label), QString::fromStdString(text));
}

// Raising and activating brings the window forward even when it was already showing.
void QtFigureWindows::show(FigureWindow which)
{
    FigureWindowWidget& w = window(which);
    w.show();
    w.raise();
    w.activateWindow();
}

// Unlike window(), never creates one.
FigureWindowWidget* QtFigureWindows::existing(FigureWindow which) const
{
    return m_windows[static_cast<std::size_t>(which)].data();
}

void QtFigureWindows::closeAll()
{
    for (QPointer<FigureWindowWidget>& slot : m_windows) {
        // Deleting an empty slot's null pointer does nothing; clear() empties it.
        delete slot.data();
        slot.clear();
    }
}

} // namespace kvx::ui
