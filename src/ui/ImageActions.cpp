// Save Image… and Copy Image in a window's context menu.
#include "ui/ImageActions.h"

#include <QAction>
#include <QWidget>

namespace kvx::ui {

// Both actions are children of window and go with it; ActionsContextMenu makes the right-click
// menu list the window's actions in the order added.
void addImageActions(QWidget& window, const std::function<void()>& save, const std::function<void()>& copy)
{
    auto* saveAction = new QAction("Save Image…", &window);
    saveAction->setObjectName("saveImage");
    QObject::connect(saveAction, &QAction::triggered, &window, save);
    auto* copyAction = new QAction("Copy Image", &window);
    copyAction->setObjectName("copyImage");
    // WindowShortcut makes the platform's Copy keys fire only while this window is active.
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(copyAction, &QAction::triggered, &window, copy);
    window.addActions({saveAction, copyAction});
    window.setContextMenuPolicy(Qt::ActionsContextMenu);
}

} // namespace kvx::ui
