// Zoom, pan and regions in the Explorer, driven with the mouse: the wheel
// zooms the figure under it about the mouse, the middle button and Ctrl +
// left pan, a double-click shows the whole figure, a right-button box on
// the map shows that region alone, Backspace goes back, and "Use Region in
// Main Window" hands it to the main window's input.
#include "explorer/ExplorerData.h"
#include "explorer/ExplorerPicture.h"
#include "explorer/ExplorerProbe.h"
#include "form/FormModel.h"
#include "render/ExplorerRenderer.h"
#include "support/ScriptedFileChooser.h"
#include "ui/EM.h"
#include "ui/ExplorerWindow.h"

#include "ExplorerTesting.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

using kvx::GridPoint;
using kvx::GridRegion;
using kvx::PlotPoint;
using kvx::TextField;
using kvx::testing::bumpFile;
using kvx::testing::pointsOf;
using kvx::ui::EM;
using kvx::ui::ExplorerFigure;
using kvx::ui::ExplorerWindow;

namespace {

bool near(PlotPoint a, PlotPoint b, double tolerance)
{
    return std::fabs(a.p - b.p) <= tolerance && std::fabs(a.q - b.q) <= tolerance;
}

} // namespace

class ExplorerZoomTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theWheelZoomsAboutTheMouseAndPanningMovesIt();
    void aBoxOnTheMapShowsItsRegionAndBackspaceGoesBack();
    void theRegionGoesToTheMainWindow();

private:
    void openExplorer();
    void waitForPicture();
    void wheel(QPoint at, int eighths);
    void hover(QPoint at);
    void dragWith(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint from, QPoint to);
    [[nodiscard]] QPoint mapPixelOf(GridPoint shown);
    [[nodiscard]] kvx::FormModel& form() { return m_window->form(); }

    std::unique_ptr<EM> m_window;
    ExplorerWindow* m_explorer = nullptr;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
};

void ExplorerZoomTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<EM>();
    m_window->setFileChooser(std::make_unique<kvx::testing::ScriptedFileChooser>());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_path = m_folder->filePath("bump.dat");
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bumpFile(41, 31, 0.3));
    file.close();
    form().setText(TextField::InputFileName, m_path.toStdString());
    form().setText(TextField::DataY, "31");
    form().setText(TextField::DataX, "41");
    form().setText(TextField::Azimuthal, "200");
}

void ExplorerZoomTest::cleanup()
{
    m_explorer = nullptr;
    m_window.reset();
    m_folder.reset();
}

void ExplorerZoomTest::waitForPicture()
{
    kvx::testing::waitForPicture(*m_explorer);
}

void ExplorerZoomTest::openExplorer()
{
    kvx::testing::openExplorer(*m_window, m_explorer, QSize(800, 440));
}

void ExplorerZoomTest::wheel(QPoint at, int eighths)
{
    QWidget* canvas = &m_explorer->canvas();
    QWheelEvent event(QPointF(at), QPointF(canvas->mapToGlobal(at)), QPoint(), QPoint(0, eighths),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &event);
}

void ExplorerZoomTest::hover(QPoint at)
{
    QWidget* canvas = &m_explorer->canvas();
    QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(canvas->mapToGlobal(at)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &event);
}

void ExplorerZoomTest::dragWith(
    Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint from, QPoint to)
{
    QWidget* canvas = &m_explorer->canvas();
    QTest::mousePress(canvas, button, modifiers, from);
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseMove(canvas, from + (to - from) * step / 4);
    }
    QTest::mouseRelease(canvas, button, modifiers, to);
}

QPoint ExplorerZoomTest::mapPixelOf(GridPoint shown)
{
    return m_explorer->canvas().pixelOf(
        ExplorerFigure::ContourMap, kvx::contourMapPlace(*m_explorer->data(), *m_explorer->picture(), shown));
}

void ExplorerZoomTest::theWheelZoomsAboutTheMouseAndPanningMovesIt()
{
    openExplorer();
    kvx::ui::ExplorerCanvas& canvas = m_explorer->canvas();
    const QRect map = canvas.figureLayout().contourMap;
    const QPoint at = map.center() + QPoint(map.width() / 5, -map.height() / 7);
    const PlotPoint under = canvas.plotPointAt(ExplorerFigure::ContourMap, at);
    const int shown = m_explorer->picturesShown();
    wheel(at, 240);
    // The kept picture moves at once, the point under the mouse stays; the
    // wireframe and the heights are as they were.
    QVERIFY(near(canvas.plotPointAt(ExplorerFigure::ContourMap, at), under, 1e-9));
    QCOMPARE(canvas.zoom(ExplorerFigure::ContourMap).magnification, 1.5625);
    QVERIFY(canvas.zoom(ExplorerFigure::Wireframe).whole());
    QCOMPARE(form().text(TextField::HeightFactor), std::string("10"));
    QCOMPARE(m_explorer->picturesShown(), shown);
    QVERIFY(canvas.renderedZoom(ExplorerFigure::ContourMap).whole());
    // When the wheel rests, the map is rendered exactly at the zoom; the lists stay.
    const kvx::ExplorerPicture* picture = m_explorer->picture();
    waitForPicture();
    QCOMPARE(canvas.renderedZoom(ExplorerFigure::ContourMap), canvas.zoom(ExplorerFigure::ContourMap));
    QCOMPARE(m_explorer->picture(), picture);
    // A saved image shows what the window shows, zoomed.
    const QImage screen = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage saved = kvx::render::renderExplorerImage(canvas.scene(*picture), canvas.size(), 1);
    QVERIFY(screen == saved.convertToFormat(QImage::Format_RGB32));

    // The probe reads the point under the mouse in the zoomed map.
    hover(mapPixelOf({25, 12}));
    QCOMPARE(m_explorer->statusText(), QString::fromStdString(kvx::probeText(*m_explorer->data(), {25, 12})));

    // The middle button pans: what was under the mouse follows it.
    const QPoint from = map.center();
    const QPoint to = from + QPoint(30, 20);
    const PlotPoint grabbed = canvas.plotPointAt(ExplorerFigure::ContourMap, from);
    dragWith(Qt::MiddleButton, {}, from, to);
    QVERIFY(near(canvas.plotPointAt(ExplorerFigure::ContourMap, to), grabbed, 1e-6));
    // So does Ctrl + left, on the wireframe too once it is zoomed; it turns nothing.
    const QPoint wireframe = canvas.figureLayout().wireframe.center();
    wheel(wireframe, 360);
    QVERIFY(canvas.zoom(ExplorerFigure::Wireframe).magnification > 1.9);
    const PlotPoint held = canvas.plotPointAt(ExplorerFigure::Wireframe, wireframe);
    dragWith(Qt::LeftButton, Qt::ControlModifier, wireframe, wireframe + QPoint(-25, 10));
    QVERIFY(near(canvas.plotPointAt(ExplorerFigure::Wireframe, wireframe + QPoint(-25, 10)), held, 1e-6));
    QCOMPARE(form().text(TextField::Azimuthal), std::string("200"));
    waitForPicture();
    QCOMPARE(canvas.renderedZoom(ExplorerFigure::Wireframe), canvas.zoom(ExplorerFigure::Wireframe));

    // A double-click shows the whole figure again.
    QTest::mouseDClick(&canvas, Qt::LeftButton, {}, from);
    QVERIFY(canvas.zoom(ExplorerFigure::ContourMap).whole());
    QVERIFY(!canvas.zoom(ExplorerFigure::Wireframe).whole());
    waitForPicture();
    QVERIFY(canvas.renderedZoom(ExplorerFigure::ContourMap).whole());
}

void ExplorerZoomTest::aBoxOnTheMapShowsItsRegionAndBackspaceGoesBack()
{
    openExplorer();
    kvx::ui::ExplorerCanvas& canvas = m_explorer->canvas();
    const kvx::ExplorerData* whole = m_explorer->data();
    const std::vector<float> wholeMap = pointsOf(m_explorer->picture()->contourMap->list());
    wheel(canvas.figureLayout().wireframe.center(), 120);
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, mapPixelOf({12, 9}));
    QCOMPARE(m_explorer->pin(), (GridPoint{12, 9}));

    // A box from point (8, 6) to (20, 17), corners in any order.
    QWidget* widget = &canvas;
    QTest::mousePress(widget, Qt::RightButton, {}, mapPixelOf({20, 17}));
    QTest::mouseMove(widget, mapPixelOf({14, 12}));
    QVERIFY(canvas.showsRegionBox());
    QTest::mouseMove(widget, mapPixelOf({8, 6}));
    QTest::mouseRelease(widget, Qt::RightButton, {}, mapPixelOf({8, 6}));
    QVERIFY(!canvas.showsRegionBox());
    QCOMPARE(m_explorer->regions().size(), std::size_t{1});
    QCOMPARE(m_explorer->regions().back(), (GridRegion{8, 20, 6, 17}));
    waitForPicture();
    const kvx::ExplorerData& region = *m_explorer->data();
    QCOMPARE(region.grid.CountX, 13);
    QCOMPARE(region.grid.CountY, 12);
    QCOMPARE(region.whole.get(), whole);
    // Framed to fill, both figures whole; the pin stays on its point.
    QVERIFY(canvas.zoom(ExplorerFigure::Wireframe).whole());
    QVERIFY(m_explorer->picture()->contourMap->list().coordinates().x2 < whole->grid.XLast / 2);
    QCOMPARE(m_explorer->pin(), (GridPoint{12, 9}));
    // The probe tells the whole grid's numbers.
    hover(mapPixelOf({2, 3}));
    QVERIFY2(m_explorer->statusText().startsWith("i 9  j 8  x 8  y 7  value "),
        qPrintable(m_explorer->statusText()));

    // A box within the region, then Backspace back to the region and to the whole grid.
    QTest::mousePress(widget, Qt::RightButton, {}, mapPixelOf({1, 1}));
    QTest::mouseMove(widget, mapPixelOf({3, 2}));
    QTest::mouseRelease(widget, Qt::RightButton, {}, mapPixelOf({5, 4}));
    QCOMPARE(m_explorer->regions().back(), (GridRegion{8, 12, 6, 9}));
    waitForPicture();
    QCOMPARE(m_explorer->data()->grid.CountX, 5);
    QTest::keyClick(m_explorer, Qt::Key_Backspace);
    waitForPicture();
    QCOMPARE(m_explorer->data()->grid.CountX, 13);
    QTest::keyClick(m_explorer, Qt::Key_Backspace);
    waitForPicture();
    QVERIFY(m_explorer->regions().empty());
    QCOMPARE(m_explorer->data(), whole);
    QVERIFY(pointsOf(m_explorer->picture()->contourMap->list()) == wholeMap);
}

void ExplorerZoomTest::theRegionGoesToTheMainWindow()
{
    openExplorer();
    auto* use = m_explorer->findChild<QAction*>("useRegion");
    QVERIFY(use != nullptr);
    QCOMPARE(use->text(), QString("Use Region in Main Window"));
    // Nothing to use yet.
    use->trigger();
    QVERIFY(m_explorer->statusText().startsWith("Draw a box on the map"));
    QCOMPARE(form().text(TextField::InputFileName), m_path.toStdString());

    // Around the largest value, so that the normalized region is the same
    // whether cut from the grid or read from the file.
    QWidget* canvas = &m_explorer->canvas();
    QTest::mousePress(canvas, Qt::RightButton, {}, mapPixelOf({15, 10}));
    QTest::mouseMove(canvas, mapPixelOf({20, 15}));
    QTest::mouseRelease(canvas, Qt::RightButton, {}, mapPixelOf({30, 24}));
    waitForPicture();
    const std::vector<float> wireframe = pointsOf(m_explorer->picture()->wireframe->list());
    const std::vector<float> map = pointsOf(m_explorer->picture()->contourMap->list());
    use->trigger();
    QCOMPARE(form().text(TextField::InputFileName), (m_path + "[14:30,9:24]").toStdString());
    QCOMPARE(form().text(TextField::DataX), std::string(" 16"));
    QCOMPARE(form().text(TextField::DataY), std::string(" 15"));
    // The Explorer reads the main window again: the crop, whole, is the region's picture.
    waitForPicture();
    QVERIFY(m_explorer->regions().empty());
    QCOMPARE(m_explorer->data()->whole, nullptr);
    QCOMPARE(m_explorer->data()->grid.CountX, 16);
    QVERIFY(pointsOf(m_explorer->picture()->wireframe->list()) == wireframe);
    QVERIFY(pointsOf(m_explorer->picture()->contourMap->list()) == map);
}

QTEST_MAIN(ExplorerZoomTest)
#include "ExplorerZoomTest.moc"
