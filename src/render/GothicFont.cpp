// The proportional Japanese Gothic font of the windows and their figures.
#include "render/GothicFont.h"

#include <QStringList>

#include <cmath>

namespace kvx::render {

QFont gothicFont(FontSize size)
{
    QFont font;
    font.setFamilies(
        QStringList{"IPAPGothic", "IPAexGothic", "VL PGothic", "Noto Sans CJK JP", "Sans Serif"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(size == FontSize::Small ? 12 : 13);
    return font;
}

QFont gothicFontOfPoints(double points)
{
    QFont font = gothicFont(FontSize::Normal);
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    return font;
}

} // namespace kvx::render
