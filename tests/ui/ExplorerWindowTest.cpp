// The Explorer from the main window: dragging turns the view through the
// Azimuthal and Elevation fields, Shift + wheel scales Height Factor, changes
// in the main window redraw it, the probe reads the point under the mouse,
// a click pins it, and the picture saves as it shows.
#include "ui/ExplorerWindow.h"

#include "ExplorerTesting.h"
#include "UserInput.h"
#include "explorer/ExplorerData.h"
#include "explorer/ExplorerPicture.h"
#include "explorer/ExplorerProbe.h"
#include "form/FormModel.h"
#include "support/ScriptedFileChooser.h"
#include "ui/EM.h"
#include "ui/FigureWindowWidget.h"
#include "ui/QtFigureWindows.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using kvx::GridPoint;
using kvx::PlotPoint;
using kvx::TextField;
using kvx::testing::bumpFile;
using kvx::testing::pointsOf;
using kvx::testing::typeInto;
using kvx::ui::EM;
using kvx::ui::ExplorerFigure;
using kvx::ui::ExplorerWindow;

class ExplorerWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menuItemOpensTheCurrentData();
    void draggingTurnsTheViewThroughTheFields();
    void aLargeGridTurnsCoarselyAndEndsFull();
    void shiftWheelScalesTheHeightFactor();
    void mainWindowChangesRedraw();
    void aRefusedRunKeepsTheLastPicture();
    void probeReadsThePointUnderTheMouse();
    void aClickPinsThePointAndEscapeClearsIt();
    void savedImageIsThePictureOnScreen();
    void itOpensOnTheScreen();
    void closingFreesTheGrid();

private:
    QString writeFile(const char* name, const QByteArray& bytes);
    void useFile(const QString& path, int nx, int ny);
    void openExplorer();
    void waitForPicture();
    void drag(QPoint from, QPoint offset);
    void wheel(QPoint at, int eighths, Qt::KeyboardModifiers modifiers = Qt::ShiftModifier);
    void hover(QPoint at);
    [[nodiscard]] QPoint pixelOf(ExplorerFigure figure, GridPoint point);
    [[nodiscard]] kvx::FormModel& form() { return m_window->form(); }

    std::unique_ptr<EM> m_window;
    ExplorerWindow* m_explorer = nullptr;
    kvx::testing::ScriptedFileChooser* m_chooser = nullptr;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void ExplorerWindowTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<EM>();
    auto chooser = std::make_unique<kvx::testing::ScriptedFileChooser>();
    m_chooser = chooser.get();
    m_window->setFileChooser(std::move(chooser));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    useFile(writeFile("bump.dat", bumpFile(9, 7)), 9, 7);
}

void ExplorerWindowTest::cleanup()
{
    m_explorer = nullptr;
    m_window.reset();
    m_folder.reset();
}

QString ExplorerWindowTest::writeFile(const char* name, const QByteArray& bytes)
{
    const QString path = m_folder->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

void ExplorerWindowTest::useFile(const QString& path, int nx, int ny)
{
    form().setText(TextField::InputFileName, path.toStdString());
    form().setText(TextField::DataY, std::to_string(ny));
    form().setText(TextField::DataX, std::to_string(nx));
}

void ExplorerWindowTest::waitForPicture()
{
    kvx::testing::waitForPicture(*m_explorer);
}

void ExplorerWindowTest::openExplorer()
{
    kvx::testing::openExplorer(*m_window, m_explorer);
}

void ExplorerWindowTest::drag(QPoint from, QPoint offset)
{
    QWidget* canvas = &m_explorer->canvas();
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseMove(canvas, from + offset * step / 4);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + offset);
}

void ExplorerWindowTest::wheel(QPoint at, int eighths, Qt::KeyboardModifiers modifiers)
{
    QWidget* canvas = &m_explorer->canvas();
    QWheelEvent event(QPointF(at), QPointF(canvas->mapToGlobal(at)), QPoint(), QPoint(0, eighths),
        Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &event);
}

// The pointer moved over the canvas with no button down. QTest's own moves
// reach an offscreen window only while its position changes as QTest
// tracks it, so the event goes straight to the canvas.
void ExplorerWindowTest::hover(QPoint at)
{
    QWidget* canvas = &m_explorer->canvas();
    QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(canvas->mapToGlobal(at)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &event);
}

QPoint ExplorerWindowTest::pixelOf(ExplorerFigure figure, GridPoint point)
{
    const kvx::ExplorerData& data = *m_explorer->data();
    const kvx::ExplorerPicture& picture = *m_explorer->picture();
    const PlotPoint place = figure == ExplorerFigure::Wireframe ? kvx::wireframePlace(data, picture, point)
                                                                : kvx::contourMapPlace(data, picture, point);
    return m_explorer->canvas().pixelOf(figure, place);
}

void ExplorerWindowTest::menuItemOpensTheCurrentData()
{
    auto* overview = m_window->findChild<QAction*>("miOverview");
    auto* item = m_window->findChild<QAction*>("miExplorer");
    QVERIFY(item != nullptr);
    QCOMPARE(item->text(), QString("Explorer (&E)"));
    QCOMPARE(item->shortcut(), QKeySequence("Ctrl+E"));
    // Right after "Overview (&O)" in the same menu.
    const QList<QAction*> items = overview->associatedObjects().isEmpty()
        ? QList<QAction*>()
        : qobject_cast<QWidget*>(overview->associatedObjects().front())->actions();
    QCOMPARE(items.indexOf(item), items.indexOf(overview) + 1);

    openExplorer();
    QCOMPARE(m_explorer->windowTitle(), QString(" Kovane Win Explorer"));
    QCOMPARE(m_explorer->statusText(), QString());
    QVERIFY(m_explorer->picture()->wireframe->list().lineCount() > 50);
    QVERIFY(m_explorer->picture()->contourMap->list().lineCount() > 4);
    QCOMPARE(m_explorer->data()->grid.CountX, 9);
    // Side by side when wider than tall, stacked when taller than wide.
    m_explorer->resize(800, 400);
    QTRY_VERIFY(m_explorer->canvas().figureLayout().contourMap.left()
        > m_explorer->canvas().figureLayout().wireframe.right());
    m_explorer->resize(400, 800);
    QTRY_VERIFY(m_explorer->canvas().figureLayout().contourMap.top()
        > m_explorer->canvas().figureLayout().wireframe.bottom());
    waitForPicture();
}

void ExplorerWindowTest::draggingTurnsTheViewThroughTheFields()
{
    openExplorer();
    const QPoint centre = m_explorer->canvas().figureLayout().wireframe.center();
    // Half a degree per pixel: right turns the azimuth back, down raises the view.
    drag(centre, QPoint(40, -20));
    QCOMPARE(form().text(TextField::Azimuthal), std::string("205"));
    QCOMPARE(form().text(TextField::Elevation), std::string("35"));
    QCOMPARE(form().parameters().Azimuthal, 205.0);
    QCOMPARE(form().parameters().Elevation, 35.0);
    waitForPicture();
    QCOMPARE(m_explorer->picture()->settings.viewing.azimuthal, 205.0);
    QCOMPARE(m_explorer->picture()->coarseness, 1);

    // The elevation stops at 90; the azimuth goes round.
    drag(centre, QPoint(-420, 300));
    QCOMPARE(form().text(TextField::Azimuthal), std::string("55"));
    QCOMPARE(form().text(TextField::Elevation), std::string("90"));
    drag(centre, QPoint(0, -400));
    QCOMPARE(form().text(TextField::Elevation), std::string("-90"));
    waitForPicture();
    QCOMPARE(m_explorer->picture()->settings.viewing.elevation, -90.0);

    // A drag on the map turns nothing.
    drag(m_explorer->canvas().figureLayout().contourMap.center(), QPoint(60, 60));
    QCOMPARE(form().text(TextField::Azimuthal), std::string("55"));

    // From a typed view off the half degrees, a drag writes the half degrees
    // it moves in and leaves the angle it does not move.
    typeInto(*m_window, "txtAzimuthal", "10.123456789");
    typeInto(*m_window, "txtElevation", "-30.3");
    drag(centre, QPoint(0, 13));
    QCOMPARE(form().text(TextField::Azimuthal), std::string("10.123456789"));
    QCOMPARE(form().text(TextField::Elevation), std::string("-24"));
    drag(centre, QPoint(31, 0));
    QCOMPARE(form().text(TextField::Azimuthal), std::string("354.5"));
    QCOMPARE(form().text(TextField::Elevation), std::string("-24"));

    // The Overview afterwards draws exactly the view on screen.
    m_window->findChild<QAction*>("miOverview")->trigger();
    kvx::ui::FigureWindowWidget* figures = m_window->figureWindows().existing(kvx::FigureWindow::DoubleFigs);
    QVERIFY(figures != nullptr);
    waitForPicture();
    QVERIFY(pointsOf(*figures->content().surfaces[0]) == pointsOf(m_explorer->picture()->wireframe->list()));
    QVERIFY(pointsOf(*figures->content().surfaces[1]) == pointsOf(m_explorer->picture()->contourMap->list()));
}

// While the mouse drags over a grid too large to draw 30 times a second, the
// pictures come from fewer points; the full one follows when it rests and
// when it lets go.
void ExplorerWindowTest::aLargeGridTurnsCoarselyAndEndsFull()
{
    useFile(writeFile("large.dat", bumpFile(301, 301)), 301, 301);
    form().setChecked(kvx::CheckBox::HiddenLine, true);
    // A budget far below what a picture of this grid costs makes it too
    // large on any machine; the window learns the cost from the picture it
    // opens with, so it opens again.
    openExplorer();
    m_explorer->setDragFrameBudget(0.5);
    m_explorer->close();
    openExplorer();
    std::vector<int> shown;
    connect(m_explorer, &ExplorerWindow::pictureShown, this,
        [&](int coarseness) { shown.push_back(coarseness); });
    QWidget* canvas = &m_explorer->canvas();
    const QPoint centre = m_explorer->canvas().figureLayout().wireframe.center();
    QTest::mousePress(canvas, Qt::LeftButton, {}, centre);
    for (int step = 1; step <= 3; ++step) {
        QTest::mouseMove(canvas, centre + QPoint(8 * step, 0));
        QTest::qWait(20);
    }
    // The mouse rests: a full picture follows, the button still down.
    QTRY_VERIFY_WITH_TIMEOUT(!shown.empty() && shown.back() == 1, 20000);
    QVERIFY2(shown.front() > 1, "the first picture while dragging is coarse");
    QTest::mouseMove(canvas, centre + QPoint(40, 10));
    QTRY_VERIFY_WITH_TIMEOUT(shown.back() > 1 || m_explorer->idle(), 20000);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, centre + QPoint(40, 10));
    waitForPicture();
    QCOMPARE(m_explorer->picture()->coarseness, 1);
    QCOMPARE(m_explorer->picture()->settings.viewing.azimuthal, 205.0);
    QCOMPARE(m_explorer->picture()->settings.viewing.elevation, 50.0);
}

void ExplorerWindowTest::shiftWheelScalesTheHeightFactor()
{
    openExplorer();
    const QPoint centre = m_explorer->canvas().figureLayout().wireframe.center();
    wheel(centre, 120);
    QCOMPARE(form().text(TextField::HeightFactor), std::string("12.5"));
    QCOMPARE(form().parameters().HeightFactor, 12.5);
    wheel(centre, -240);
    QCOMPARE(form().text(TextField::HeightFactor), std::string("8"));
    // Half notches add up; the map does not take Shift + wheel.
    wheel(centre, 60);
    QCOMPARE(form().text(TextField::HeightFactor), std::string("8"));
    wheel(centre, 60);
    QCOMPARE(form().text(TextField::HeightFactor), std::string("10"));
    wheel(m_explorer->canvas().figureLayout().contourMap.center(), 120);
    QCOMPARE(form().text(TextField::HeightFactor), std::string("10"));
    waitForPicture();
    QCOMPARE(m_explorer->picture()->settings.viewing.heightFactor, 10.0);

    // Notch after notch the field keeps four significant digits, which it
    // shows whole, and the picture is drawn at what the field holds.
    const char* const up[] = {"12.5", "15.62", "19.52", "24.4", "30.5", "38.12"};
    for (const char* expected : up) {
        wheel(centre, 120);
        QCOMPARE(form().text(TextField::HeightFactor), std::string(expected));
    }
    waitForPicture();
    QCOMPARE(m_explorer->picture()->settings.viewing.heightFactor, 38.12);
    QCOMPARE(form().parameters().HeightFactor, 38.12);
    // Six notches back come back to where they started; six at once, 10 × 1.25^6.
    for (int notch = 0; notch < 6; ++notch) {
        wheel(centre, -120);
    }
    QCOMPARE(form().text(TextField::HeightFactor), std::string("10"));
    wheel(centre, 720);
    QCOMPARE(form().text(TextField::HeightFactor), std::string("38.15"));

    // A value set in the main window just before is what the wheel scales.
    form().setText(TextField::HeightFactor, "20");
    wheel(centre, 120);
    QCOMPARE(form().text(TextField::HeightFactor), std::string("25"));
    waitForPicture();
    QCOMPARE(m_explorer->picture()->settings.viewing.heightFactor, 25.0);
}

void ExplorerWindowTest::mainWindowChangesRedraw()
{
    openExplorer();
    const kvx::ExplorerData* data = m_explorer->data();
    const int shown = m_explorer->picturesShown();
    // A view change redraws from the grid already prepared.
    typeInto(*m_window, "txtAzimuthal", "100");
    waitForPicture();
    QVERIFY(m_explorer->picturesShown() > shown);
    QCOMPARE(m_explorer->picture()->settings.viewing.azimuthal, 100.0);
    QCOMPARE(m_explorer->data(), data);
    m_window->findChild<QAbstractButton*>("chkHiddenLine")->click();
    waitForPicture();
    QVERIFY(m_explorer->picture()->settings.hiddenLine);
    QCOMPARE(m_explorer->data(), data);

    // A data setting prepares the grid again.
    typeInto(*m_window, "txtStepX", "2");
    waitForPicture();
    QVERIFY(m_explorer->data() != data);
    QCOMPARE(m_explorer->data()->grid.CountX, 5);
}

void ExplorerWindowTest::aRefusedRunKeepsTheLastPicture()
{
    openExplorer();
    const kvx::ExplorerPicture* picture = m_explorer->picture();
    useFile(m_folder->filePath("missing.dat"), 9, 7);
    waitForPicture();
    QVERIFY2(
        m_explorer->statusText().startsWith("Cannot open data file"), qPrintable(m_explorer->statusText()));
    QCOMPARE(m_explorer->picture(), picture);
    // Turning the view does not bring the old data back.
    typeInto(*m_window, "txtAzimuthal", "10");
    waitForPicture();
    QCOMPARE(m_explorer->picture(), picture);
    QVERIFY(m_explorer->statusText().startsWith("Cannot open data file"));
    useFile(m_folder->filePath("bump.dat"), 9, 7);
    waitForPicture();
    QCOMPARE(m_explorer->statusText(), QString());
    QCOMPARE(m_explorer->picture()->settings.viewing.azimuthal, 10.0);
}

void ExplorerWindowTest::probeReadsThePointUnderTheMouse()
{
    form().setText(TextField::HeightFactor, "1");
    openExplorer();
    const kvx::ExplorerData& data = *m_explorer->data();
    hover(pixelOf(ExplorerFigure::ContourMap, {6, 3}));
    QCOMPARE(m_explorer->statusText(), QString::fromStdString(kvx::probeText(data, {6, 3})));
    QVERIFY(m_explorer->statusText().startsWith("i 6  j 3  x 5  y 2  value "));
    hover(pixelOf(ExplorerFigure::Wireframe, {4, 5}));
    QCOMPARE(m_explorer->statusText(), QString::fromStdString(kvx::probeText(data, {4, 5})));
    // Off the figures the line is clear again.
    hover(QPoint(1, 1));
    QCOMPARE(m_explorer->statusText(), QString());

    // Complex records: the raw parts too. (3, -4) is the largest amplitude.
    useFile(writeFile("complex.dat", "3 2\n1 0\n0 1\n3 -4\n0 -2\n1 1\n-1 -1\n"), 3, 2);
    form().select(kvx::OptionButton::Amplitude);
    waitForPicture();
    hover(pixelOf(ExplorerFigure::ContourMap, {2, 1}));
    QCOMPARE(m_explorer->statusText(),
        QString::fromUtf8("i 2  j 1  x 1  y 0  value 1  re 3  im -4  amplitude 5  phase -53.1301\u00b0"));
}

void ExplorerWindowTest::aClickPinsThePointAndEscapeClearsIt()
{
    openExplorer();
    QWidget* canvas = &m_explorer->canvas();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, pixelOf(ExplorerFigure::ContourMap, {7, 2}));
    QCOMPARE(m_explorer->pin(), (GridPoint{7, 2}));
    // The pin stays where the point goes as the view turns.
    typeInto(*m_window, "txtAzimuthal", "10");
    waitForPicture();
    QCOMPARE(m_explorer->pin(), (GridPoint{7, 2}));
    QTest::keyClick(m_explorer, Qt::Key_Escape);
    QCOMPARE(m_explorer->pin(), std::nullopt);
}

void ExplorerWindowTest::savedImageIsThePictureOnScreen()
{
    openExplorer();
    m_explorer->resize(700, 380);
    waitForPicture();
    const QString png = m_folder->filePath("explorer.png");
    m_chooser->answer(png.toStdString());
    m_explorer->findChild<QAction*>("saveImage")->trigger();
    QCOMPARE(m_explorer->statusText(), "Saved image " + png);
    const QImage image(png);
    QCOMPARE(image.size(), m_explorer->canvas().size() * 2);
    // The figures at twice the size: blue wireframe on the left half.
    const QRect place = m_explorer->canvas().figureLayout().wireframe;
    int blue = 0;
    for (int y = place.top() * 2; y < place.bottom() * 2; ++y) {
        for (int x = place.left() * 2; x < place.right() * 2; ++x) {
            const QRgb pixel = image.pixel(x, y);
            blue += qBlue(pixel) > 200 && qRed(pixel) < 120 ? 1 : 0;
        }
    }
    QVERIFY(blue > 500);

    const QString svg = m_folder->filePath("explorer.svg");
    m_chooser->answer(svg.toStdString());
    m_explorer->findChild<QAction*>("saveImage")->trigger();
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("<polyline"));
    QVERIFY(text.contains("#0000ff"));
    QVERIFY(text.contains("#ff00ff"));
    // The map's frame is one closed path, joined at every corner; the frames
    // round the figures lie on whole pixels, as on screen.
    const QRegularExpression frame(
        R"re(stroke="#00ff00"[^>]*stroke-linecap="round"[^<]*>\s*<path [^>]*d="M([\d.]+,[\d.]+)(?: L[\d.]+,[\d.]+){3} L\1")re");
    QVERIFY2(frame.match(QString::fromUtf8(text)).hasMatch(), text.constData());
    QVERIFY(text.contains(QString(R"(<rect x="%1.5" y="%2.5" width="%3" height="%3"/>)")
                              .arg(place.left() - 1)
                              .arg(place.top() - 1)
                              .arg(place.width() + 1)
                              .toUtf8()));

    // The labels of the figure windows, as text: file, quantity and view.
    const QStringList caption = m_explorer->canvas().caption();
    QCOMPARE(caption.size(), 2);
    QCOMPARE(caption[0], m_folder->filePath("bump.dat"));
    QCOMPARE(caption[1],
        QString::fromUtf8(
            "Real value, normalized   azimuth 225\u00b0   elevation 45\u00b0   height factor 10   "
            "max i 5   max j 4   Zmax 1"));
    QVERIFY(text.contains(">Real value, normalized"));
    QVERIFY(text.contains("bump.dat</text>"));

    const QString pdf = m_folder->filePath("explorer.pdf");
    m_chooser->answer(pdf.toStdString());
    m_explorer->findChild<QAction*>("saveImage")->trigger();
    QCOMPARE(m_explorer->statusText(), "Saved image " + pdf);
#ifdef KVX_TSAN
    QSKIP("ThreadSanitizer's runtime stops when Qt starts pdftotext from a process with threads");
#endif
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) {
        QSKIP("pdftotext (poppler-utils, installed by scripts/install-deps) is needed to read the labels");
    }
    QProcess process;
    process.start(pdftotext, {pdf, "-"});
    QVERIFY(process.waitForFinished());
    const QString words = QString::fromUtf8(process.readAllStandardOutput());
    for (const char* label : {"bump.dat", "Real value", "azimuth 225", "elevation 45", "Zmax 1"}) {
        QVERIFY2(words.contains(label), qPrintable(words));
    }
}

void ExplorerWindowTest::itOpensOnTheScreen()
{
    // The offscreen screen is 800 × 600: narrower than the Explorer's size.
    openExplorer();
    const QRect available = m_window->screen()->availableGeometry();
    QVERIFY(available.width() < 960);
    QVERIFY2(available.contains(m_explorer->frameGeometry()),
        qPrintable(QString("%1,%2 %3x%4")
                       .arg(m_explorer->frameGeometry().x())
                       .arg(m_explorer->frameGeometry().y())
                       .arg(m_explorer->frameGeometry().width())
                       .arg(m_explorer->frameGeometry().height())));
    QCOMPARE(m_explorer->height(), 520);
    // Closed and opened again it keeps the place and size the user gave it.
    m_explorer->setGeometry(20, 30, 500, 300);
    m_explorer->close();
    openExplorer();
    QCOMPARE(m_explorer->geometry(), QRect(20, 30, 500, 300));
}

void ExplorerWindowTest::closingFreesTheGrid()
{
    openExplorer();
    m_explorer->close();
    QCOMPARE(m_explorer->data(), nullptr);
    QCOMPARE(m_explorer->picture(), nullptr);
    // Changes while closed draw nothing; opening again loads anew.
    typeInto(*m_window, "txtAzimuthal", "30");
    QVERIFY(m_explorer->idle());
    openExplorer();
    QCOMPARE(m_explorer->picture()->settings.viewing.azimuthal, 30.0);
}

QTEST_MAIN(ExplorerWindowTest)
#include "ExplorerWindowTest.moc"
