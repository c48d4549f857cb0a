// A whole Overview from the main window: the figure window shows with the
// figures in its surfaces, and a bad data file changes nothing but the
// status line. With KVX_SCREENSHOT_DIR set, the windows are saved as PNG.
#include "UserInput.h"
#include "form/FormModel.h"
#include "ui/AppFont.h"
#include "ui/EM.h"
#include "ui/FigureSurfaceWidget.h"
#include "ui/FigureWindowWidget.h"
#include "ui/QtFigureWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using kvx::FigureWindow;
using kvx::testing::clickOn;
using kvx::testing::typeInto;
using kvx::ui::EM;

namespace {

// Counts pixels whose QRgb value differs from opaque white, a rough sign that a surface was drawn
// on.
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

QString example(const char* name)
{
    // KVX_SOURCE_DIR must be defined as a string when compiling, so the example files are read
    // from the source tree.
    return QString(KVX_SOURCE_DIR) + "/examples/" + name;
}

} // namespace

// The window is rebuilt for every test function and data row, while m_folder is one temporary
// folder shared for the object's whole life and removed when it is destroyed.
class OverviewTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void overviewButtonDrawsEveryLayout_data();
    void overviewButtonDrawsEveryLayout();
    void anUnreadableDataFileChangesNothingButTheStatusLine();

private:
    void saveScreenshot(QWidget* widget, const QString& name);

    std::unique_ptr<EM> m_window;
    QTemporaryDir m_folder;
};

void OverviewTest::init()
{
    m_window = std::make_unique<EM>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void OverviewTest::cleanup()
{
    m_window.reset();
}

void OverviewTest::saveScreenshot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("KVX_SCREENSHOT_DIR");
    // Does nothing unless KVX_SCREENSHOT_DIR is set and non-empty. mkpath creates any missing
    // folders, and the result of the save is not checked.
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        widget->grab().save(folder + "/" + name + ".png");
    }
}

void OverviewTest::overviewButtonDrawsEveryLayout_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("surfaces");
    // Each row gives the layout option to click, the figure window it should open, and how many
    // surfaces that window holds, numbered from 1.
    QTest::newRow("one figure") << "Option9" << int(FigureWindow::SingleFig) << 1;
    QTest::newRow("two figures") << "Option1" << int(FigureWindow::DoubleFigs) << 2;
    QTest::newRow("six figures") << "Option2" << int(FigureWindow::SixFigs) << 6;
}

void OverviewTest::overviewButtonDrawsEveryLayout()
{
    QFETCH(QString, layout);
    QFETCH(int, window);
    QFETCH(int, surfaces);
    typeInto(*m_window, "txtInputFileName", example("gaussian.ex"));
    // DataY is typed before DataX, the order in which the main window test shows an edit of DataX
    // taking DataY along.
    typeInto(*m_window, "txtDataY", "61");
    typeInto(*m_window, "txtDataX", "61");
    // The output goes to the temporary folder, so files written because Check10 is on stay out of
    // the source tree.
    typeInto(*m_window, "txtOutputFileName", m_folder.filePath("beam"));
    clickOn(*m_window, "Option3"); // Amplitude
    clickOn(*m_window, "chkHiddenLine");
    clickOn(*m_window, "Check10"); // Write
    clickOn(*m_window, layout.toUtf8().constData());
    clickOn(*m_window, "cmdOverview");

    const auto which = static_cast<FigureWindow>(window);
    kvx::ui::FigureWindowWidget* shown = m_window->figureWindows().existing(which);
    QVERIFY(shown != nullptr);
    QVERIFY(shown->isVisible());
    for (int picture = 1; picture <= surfaces; ++picture) {
        // Each surface needs more than 200 non-white pixels; the failure message gives the surface
        // number.
        QVERIFY2(nonWhitePixels(shown->surface(picture).image()) > 200, qPrintable(QString::number(picture)));
    }
    QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
    // startsWith with an empty string is always true, so the six-figure row accepts any status,
    // while the others need a status beginning with "Wrote ".
    const QString expectedStatus = which == FigureWindow::SixFigs ? QString() : QString("Wrote ");
    QVERIFY2(m_window->statusText().startsWith(expectedStatus), qPrintable(m_window->statusText()));
    // The two-figure window is dereferenced without a check, so this expects it to exist in every
    // row, with Label6 reading 1.
    QCOMPARE(m_window->figureWindows().existing(FigureWindow::DoubleFigs)->label("Label6"), QString("1"));
    saveScreenshot(shown, shown->objectName());
    saveScreenshot(m_window.get(), "EM");
}

void OverviewTest::anUnreadableDataFileChangesNothingButTheStatusLine()
{
    // This folder is local to this test, so the emptiness check at the end is not affected by
    // files from other tests.
    const QTemporaryDir folder;
    const QString missing = folder.filePath("missing.dat");
    typeInto(*m_window, "txtInputFileName", missing);
    typeInto(*m_window, "txtDataX", "5");
    typeInto(*m_window, "txtDataY", "4");
    typeInto(*m_window, "txtOutputFileName", folder.filePath("out"));
    clickOn(*m_window, "Check10");
    clickOn(*m_window, "cmdOverview");
    // The status names the missing path and the system's reason.
    QCOMPARE(m_window->statusText(), "Cannot open data file " + missing + ": No such file or directory");
    for (const FigureWindow which :
        {FigureWindow::SingleFig, FigureWindow::DoubleFigs, FigureWindow::SixFigs}) {
        // No figure window of any layout was even created.
        QVERIFY(m_window->figureWindows().existing(which) == nullptr);
    }
    // No output file appears, even though Check10 asked for writing.
    QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The appearance is applied before init creates any window, so every row sees windows built
    // under it.
    kvx::ui::applyAppearance(app);
    OverviewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "OverviewTest.moc"
