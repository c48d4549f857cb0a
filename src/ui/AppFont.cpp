// The proportional Japanese Gothic font of the windows, and their palette.
#include "ui/AppFont.h"

#include <QApplication>
#include <QPalette>

namespace kvx::ui {

void applyAppearance(QApplication& app)
{
    QApplication::setStyle("Fusion");
    QPalette palette = QApplication::palette();
    const QColor grey(192, 192, 192);
    palette.setColor(QPalette::Window, grey);
    palette.setColor(QPalette::Button, grey);
    palette.setColor(QPalette::Base, Qt::white);
    // Disabled controls keep the style's greyed text.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::ButtonText, Qt::black);
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    QApplication::setPalette(palette);
    QApplication::setFont(gothicFont(FontSize::Normal));
    Q_UNUSED(app);
}

} // namespace kvx::ui
