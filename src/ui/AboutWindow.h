// The About window: the program's name, version and purpose; one instance,
// hidden rather than destroyed by OK.
#pragma once

#include <QWidget>

namespace kvx::ui {

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* mainWindow);

signals:
    // OK: the window hides and the main window comes to the front.
    void okClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kvx::ui
