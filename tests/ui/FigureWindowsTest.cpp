// The figure windows on screen: created hidden with their defaults, surfaces
// that keep what is drawn, and windows discarded when closed.
#include "ui/AppFont.h"
#include "ui/FigureSurfaceWidget.h"
#include "ui/FigureWindowWidget.h"
#include "ui/QtFigureWindows.h"

#include <QApplication>
#include <QtTest>

using kvx::FigureWindow;
using kvx::ui::FigureSurfaceWidget;
using kvx::ui::FigureWindowWidget;
using kvx::ui::QtFigureWindows;

namespace {

// Counts each pixel that is not pure white, which is what a cleared surface holds, so a drawing
// can be measured without knowing its exact shape.
int nonWhitePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        }
    }
    return count;
}

} // namespace

class FigureWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void windowsAreCreatedHiddenWithTheirLayout_data();
    void windowsAreCreatedHiddenWithTheirLayout();
    void linesLandWhereTheUserCoordinatesSay();
    void rescalingKeepsTheDrawingAndClearingErasesIt();
    void closingDiscardsAWindowAndItsScale();
    void labelsTakeTheirValues();
};

void FigureWindowsTest::windowsAreCreatedHiddenWithTheirLayout_data()
{
    // Each row gives a window's title, size, number of surfaces, the user coordinates each surface
    // starts with, and each surface's pixel size; only the size of the geometry is compared, not
    // its position.
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("surfaces");
    QTest::addColumn<QRectF>("coordinates");
    QTest::addColumn<QSize>("surfaceSize");
    QTest::newRow("SingleFig") << int(FigureWindow::SingleFig) << " Kovane Win Single Figure"
                               << QRect(3, 145, 627, 430) << 1 << QRectF(-40, -40, 80, 80) << QSize(380, 380);
    QTest::newRow("DoubleFigs") << int(FigureWindow::DoubleFigs) << " Kovane Win Double Figures"
                                << QRect(67, 104, 632, 347) << 2 << QRectF(-50, -50, 100, 100)
                                << QSize(267, 251);
    QTest::newRow("SixFigs") << int(FigureWindow::SixFigs) << "Kovane WIn Six Figures"
                             << QRect(-7, 39, 632, 412) << 6 << QRectF(-50, -50, 100, 100) << QSize(145, 145);
}

void FigureWindowsTest::windowsAreCreatedHiddenWithTheirLayout()
{
    QFETCH(int, window);
    QFETCH(QString, caption);
    QFETCH(QRect, geometry);
    QFETCH(int, surfaces);
    QFETCH(QRectF, coordinates);
    QFETCH(QSize, surfaceSize);
    QtFigureWindows windows;
    const auto which = static_cast<FigureWindow>(window);
    // No window exists until one of its surfaces is asked for; surface() creates the window
    // hidden, and only show() makes it visible.
    QVERIFY(windows.existing(which) == nullptr);
    windows.surface(which, 1);
    FigureWindowWidget* created = windows.existing(which);
    QVERIFY(created != nullptr);
    QVERIFY(!created->isVisible());
    QCOMPARE(created->windowTitle(), caption);
    QCOMPARE(created->size(), geometry.size());
    QCOMPARE(created->surfaceCount(), surfaces);
    for (int picture = 1; picture <= surfaces; ++picture) {
        QCOMPARE(created->surface(picture).userCoordinates(), coordinates);
        QCOMPARE(created->surface(picture).size(), surfaceSize);
    }
    windows.show(which);
    QVERIFY(created->isVisible());
}

void FigureWindowsTest::linesLandWhereTheUserCoordinatesSay()
{
    QtFigureWindows windows;
    kvx::FigureSurface& surface = windows.surface(FigureWindow::SingleFig, 1);
    surface.DrawLine(-40, 0, 40, 0, kvx::kBlue); // across the middle
    auto& widget = windows.existing(FigureWindow::SingleFig)->surface(1);
    const QImage& image = widget.image();
    // With 380 pixels spanning -40 to 40, y = 0 falls on row 190 at mid-height, so a pixel there
    // is blue while row 100 stays white.
    QCOMPARE(QColor(image.pixel(100, 190)), QColor(0, 0, 255));
    QCOMPARE(QColor(image.pixel(100, 100)), QColor(Qt::white));
    // A line across the whole width colours about 380 pixels; one either way allows for how its
    // ends round.
    QVERIFY(nonWhitePixels(image) >= 379);
    QVERIFY(nonWhitePixels(image) <= 381);
    // Far outside the surface: cut off, nothing drawn.
    surface.DrawLine(1000, 1000, 2000, 2000, kvx::kGreen);
    // A line wholly outside the coordinates adds no pixels, so the count keeps its upper bound.
    QVERIFY(nonWhitePixels(widget.image()) <= 381);
}

void FigureWindowsTest::rescalingKeepsTheDrawingAndClearingErasesIt()
{
    QtFigureWindows windows;
    kvx::FigureSurface& surface = windows.surface(FigureWindow::DoubleFigs, 2);
    // The line runs the full height of the 251-pixel-high surface, which is why more than 200
    // coloured pixels are expected.
    surface.DrawLine(0, -50, 0, 50, kvx::kMagenta);
    auto& widget = windows.existing(FigureWindow::DoubleFigs)->surface(2);
    const int before = nonWhitePixels(widget.image());
    QVERIFY(before > 200);
    // Rescaling changes only the user coordinates: the pixel count stays the same, and the new
    // rectangle starts at -100 and spans 200.
    surface.ScaleSurface(-100, -100, 100, 100);
    QCOMPARE(nonWhitePixels(widget.image()), before);
    QCOMPARE(widget.userCoordinates(), QRectF(-100, -100, 200, 200));
    surface.ClearSurface();
    QCOMPARE(nonWhitePixels(widget.image()), 0);
}

void FigureWindowsTest::closingDiscardsAWindowAndItsScale()
{
    QtFigureWindows windows;
    windows.surface(FigureWindow::SixFigs, 3).ScaleSurface(-100, -100, 100, 100);
    windows.show(FigureWindow::SixFigs);
    QVERIFY(QTest::qWaitForWindowExposed(windows.existing(FigureWindow::SixFigs)));
    windows.existing(FigureWindow::SixFigs)->close();
    // The closed window may be discarded only once events have run, so the check polls; asking for
    // a surface afterwards makes a new window with the default -50 to 50 coordinates, not the -100
    // scale set before.
    QTRY_VERIFY(windows.existing(FigureWindow::SixFigs) == nullptr);
    windows.surface(FigureWindow::SixFigs, 3);
    QCOMPARE(
        windows.existing(FigureWindow::SixFigs)->surface(3).userCoordinates(), QRectF(-50, -50, 100, 100));
}

void FigureWindowsTest::labelsTakeTheirValues()
{
    QtFigureWindows windows;
    // Setting a label also creates its window, hidden, just as surface() does.
    windows.setLabel(FigureWindow::DoubleFigs, "Label6", "0.25");
    FigureWindowWidget* created = windows.existing(FigureWindow::DoubleFigs);
    QVERIFY(created != nullptr);
    QVERIFY(!created->isVisible());
    QCOMPARE(created->label("Label6"), QString("0.25"));
    // Labels that are never set keep the window's defaults, as Label5 here and lblPicture3 of a
    // new SixFigs window show.
    QCOMPARE(created->label("Label5"), QString("Zmax"));
    windows.surface(FigureWindow::SixFigs, 1);
    QCOMPARE(windows.existing(FigureWindow::SixFigs)->label("lblPicture3"), QString("Amplitude   x10"));
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    kvx::ui::applyAppearance(app);
    FigureWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FigureWindowsTest.moc"
