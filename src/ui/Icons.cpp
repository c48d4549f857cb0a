// The toolbar's pictures and the program's icon, drawn on a 16-unit grid.
#include "ui/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <cmath>
#include <functional>

namespace kvx::ui {
namespace {

using Drawing = std::function<void(QPainter&)>;

// The same drawing is made at 16, 32 and 48 pixels, scaling the 16-unit grid to each size, and
// QIcon picks the closest. At 32 the scale is 2, so (8, 8) lands at (16, 16).
QIcon renderIcon(const Drawing& draw)
{
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        // Unpainted pixels stay transparent.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 16.0, size / 16.0);
        draw(painter);
        // The painter is ended before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Miter joins keep the polygon corners sharp.
QPen outline(const QColor& colour = QColor(40, 40, 40), double width = 1.0)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void drawPage(QPainter& p)
{
    // Half-unit coordinates put a one-unit pen on pixel centres at 16 pixels. The page's top-right
    // corner is cut from (10.5, 1.5) to (13.5, 4.5), and the polyline draws the fold.
    const QPolygonF page{{3.5, 1.5}, {10.5, 1.5}, {13.5, 4.5}, {13.5, 14.5}, {3.5, 14.5}};
    p.setPen(outline());
    p.setBrush(Qt::white);
    p.drawPolygon(page);
    p.drawPolyline(QPolygonF{{10.5, 1.5}, {10.5, 4.5}, {13.5, 4.5}});
}

void drawOpen(QPainter& p)
{
    p.setPen(outline());
    p.setBrush(QColor(230, 190, 80));
    p.drawPolygon(QPolygonF{{1.5, 3.5}, {6.0, 3.5}, {7.5, 5.0}, {13.5, 5.0}, {13.5, 13.5}, {1.5, 13.5}});
    p.setBrush(QColor(250, 220, 120));
    // The lighter front flap is drawn over the folder's back.
    p.drawPolygon(QPolygonF{{1.5, 13.5}, {4.0, 7.5}, {15.5, 7.5}, {13.5, 13.5}});
}

void drawMake(QPainter& p)
{
    // The Make picture is the New page with a pencil and two written lines over it.
    drawPage(p);
    // A pencil writing a name on the page.
    p.setPen(outline(QColor(40, 40, 40), 0.8));
    p.setBrush(QColor(240, 170, 40));
    p.drawPolygon(QPolygonF{{7.0, 13.0}, {8.0, 10.5}, {14.5, 4.0}, {15.5, 5.0}, {9.0, 11.5}});
    p.setPen(outline(QColor(0, 0, 160), 1.0));
    p.drawLine(QPointF(5, 6.5), QPointF(9, 6.5));
    p.drawLine(QPointF(5, 8.5), QPointF(8, 8.5));
}

void drawSave(QPainter& p)
{
    p.setPen(outline());
    p.setBrush(QColor(60, 90, 170));
    p.drawPolygon(QPolygonF{{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}});
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(3.5, 9.5, 9, 5));
}

void drawFind(QPainter& p)
{
    p.setPen(outline(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    // The handle's pen is thicker than the lens rim.
    p.setPen(outline(QColor(40, 40, 40), 2.5));
    p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
}

// Contour ellipses under a small wireframe hill.
void drawProfile(QPainter& p, bool framed)
{
    if (framed) {
        p.setPen(outline());
        p.setBrush(Qt::white);
        p.drawRect(QRectF(0.5, 0.5, 15, 15));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(outline(QColor(220, 0, 0), 0.8));
    p.drawEllipse(QPointF(8, 12), 5.5, 2.2);
    p.setPen(outline(QColor(0, 140, 0), 0.8));
    p.drawEllipse(QPointF(8, 12), 3, 1.2);
    p.setPen(outline(QColor(0, 0, 255), 0.8));
    // Four wireframe rows, each 1.3 units lower than the last. Each is a bell-shaped hill centred
    // at x = 8 whose height shrinks by 0.2 of 4 per row. Row 0 peaks at y 2 (6 − 4), and row 3 at
    // y 7.5 (9.9 − 2.4).
    for (int row = 0; row < 4; ++row) {
        QPainterPath path;
        const double base = 6.0 + row * 1.3;
        // Thirteen points, x from 2 to 14. Near the ends the hill is almost 0; at x = 2 it is
        // about 0.02, so row 0 sits at about y 5.98.
        for (int step = 0; step <= 12; ++step) {
            const double x = 2.0 + step;
            const double hill = 4.0 * std::exp(-std::pow((x - 8.0) / 2.6, 2.0)) * (1.0 - row * 0.2);
            const QPointF point(x, base - hill);
            if (step == 0) {
                path.moveTo(point);
            } else {
                path.lineTo(point);
            }
        }
        p.drawPath(path);
    }
}

void drawHelp(QPainter& p)
{
    p.setPen(outline(QColor(0, 60, 140)));
    p.setBrush(QColor(40, 110, 210));
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    QFont font = p.font();
    // 11 units tall on the 16-unit grid, so it scales with the icon.
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, "?");
}

} // namespace

QIcon toolbarIcon(ToolbarPicture picture)
{
    switch (picture) {
    case ToolbarPicture::New:
        return renderIcon(drawPage);
    case ToolbarPicture::Open:
        return renderIcon(drawOpen);
    case ToolbarPicture::Make:
        return renderIcon(drawMake);
    case ToolbarPicture::Save:
        return renderIcon(drawSave);
    case ToolbarPicture::Find:
        return renderIcon(drawFind);
    case ToolbarPicture::Overview:
        // The toolbar's Overview picture is the profile without the white framed square the
        // program icon has.
        return renderIcon([](QPainter& p) { drawProfile(p, false); });
    case ToolbarPicture::Help:
        return renderIcon(drawHelp);
    }
    // Reached only for a value outside the listed pictures, which gets an empty icon.
    return {};
}

QIcon programIcon()
{
    return renderIcon([](QPainter& p) { drawProfile(p, true); });
}

} // namespace kvx::ui
