// A figure window on a screen of device pixel ratio 2: the surfaces draw at
// the physical resolution, lines one device pixel wide and sharp.
#include "model/FigureSurface.h"
#include "ui/AppFont.h"
#include "ui/FigureSurfaceWidget.h"
#include "ui/FigureWindowWidget.h"
#include "ui/QtFigureWindows.h"

#include <QApplication>
#include <QtTest>

using kvx::FigureWindow;

class HiDpiFigureTest : public QObject {
    Q_OBJECT

private slots:
    void surfacesDrawAtThePhysicalResolution();
};

void HiDpiFigureTest::surfacesDrawAtThePhysicalResolution()
{
    kvx::ui::QtFigureWindows windows;
    kvx::FigureSurface& surface = windows.surface(FigureWindow::DoubleFigs, 1);
    surface.DrawLine(-50, 0, 50, 0, kvx::kBlue); // across the middle of 267 × 251
    windows.show(FigureWindow::DoubleFigs);
    kvx::ui::FigureWindowWidget* shown = windows.existing(FigureWindow::DoubleFigs);
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QCOMPARE(shown->devicePixelRatioF(), 2.0);

    const QImage grab = shown->grab().toImage();
    QCOMPARE(grab.size(), QSize(632, 347) * 2);
    // Down one column of the surface: one row of blue, the rest white.
    const int x = 2 * (40 + 100);
    QList<int> blueRows;
    for (int y = 2 * 20; y < 2 * (20 + 251); ++y) {
        const QColor colour = grab.pixelColor(x, y);
        if (colour == QColor(0, 0, 255)) {
            blueRows << y;
        } else {
            QCOMPARE(colour, QColor(Qt::white));
        }
    }
    QCOMPARE(blueRows, QList<int>{2 * 20 + 251});
    QCOMPARE(shown->surface(1).image().size(), QSize(267, 251) * 2);
}

int main(int argc, char* argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    kvx::ui::applyAppearance(app);
    HiDpiFigureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HiDpiFigureTest.moc"
