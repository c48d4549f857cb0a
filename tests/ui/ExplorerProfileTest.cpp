// Numbers out of the Explorer, driven with the mouse and keys: Shift + left
// drag on the map draws a profile's line and shows its plot, Save Profile…
// writes its CSV or plot, a region keeps it, Ctrl+Shift+C copies its values
// or the pinned readout, and Esc clears both.
#include "explorer/ExplorerProfile.h"
#include "explorer/ExplorerData.h"
#include "explorer/ExplorerPicture.h"
#include "explorer/ExplorerProbe.h"
#include "form/FormModel.h"
#include "support/ScriptedFileChooser.h"
#include "ui/EM.h"
#include "ui/ExplorerProfileView.h"
#include "ui/ExplorerWindow.h"

#include "ExplorerTesting.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

using kvx::GridPoint;
using kvx::LineProfile;
using kvx::TextField;
using kvx::testing::bumpFile;
using kvx::testing::fileBytes;
using kvx::ui::EM;
using kvx::ui::ExplorerFigure;
using kvx::ui::ExplorerWindow;

// Each test slot gets a fresh main window, scripted file chooser and data file from init, and
// cleanup drops them all. The two raw pointers point into objects the window owns, so they are
// valid only between init and cleanup.
class ExplorerProfileTest : public QObject {
    Q_OBJECT

private slots:
    // Writes a 41 × 31 bump with a 0.3 ripple and points the form at it. The reduced rates of 0.02
    // make one grid step 0.02 μm, which every x, y and distance below is counted in.
    void init();
    void cleanup();
    void aShiftDragOnTheMapShowsTheProfileWhichSavesAndCopies();
    void theProfileFollowsARegionAndEscClearsItAndThePin();

private:
    void openExplorer();
    void waitForPicture();
    void drawLine(GridPoint from, GridPoint to);
    void copyValues();
    [[nodiscard]] QPoint mapPixelOf(GridPoint shown);
    [[nodiscard]] const LineProfile* profile();
    [[nodiscard]] kvx::FormModel& form() { return m_window->form(); }

    std::unique_ptr<EM> m_window;
    kvx::testing::ScriptedFileChooser* m_chooser = nullptr;
    ExplorerWindow* m_explorer = nullptr;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void ExplorerProfileTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<EM>();
    auto chooser = std::make_unique<kvx::testing::ScriptedFileChooser>();
    // The raw pointer is taken before ownership moves into the window, so the tests can still
    // script the chooser's answers.
    m_chooser = chooser.get();
    m_window->setFileChooser(std::move(chooser));
    m_window->show();
    // A failing QVERIFY here returns from init, and the slot is then reported as failed.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const QString path = m_folder->filePath("bump.dat");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bumpFile(41, 31, 0.3));
    file.close();
    form().setText(TextField::InputFileName, path.toStdString());
    form().setText(TextField::DataY, "31");
    form().setText(TextField::DataX, "41");
    form().setText(TextField::Azimuthal, "200");
    form().setText(TextField::ReducedRateX, "0.02");
    form().setText(TextField::ReducedRateY, "0.02");
    form().setText(TextField::LegendX, "x (\u03bcm)");
    form().setText(TextField::LegendY, "y (\u03bcm)");
}

// The borrowed pointers are cleared first. The window is destroyed before the temporary folder, so
// nothing it opened from the folder outlives the folder.
void ExplorerProfileTest::cleanup()
{
    m_explorer = nullptr;
    m_chooser = nullptr;
    m_window.reset();
    m_folder.reset();
}

void ExplorerProfileTest::waitForPicture()
{
    kvx::testing::waitForPicture(*m_explorer);
}

void ExplorerProfileTest::openExplorer()
{
    kvx::testing::openExplorer(*m_window, m_explorer, QSize(800, 600));
}

// Maps a grid point to the contour map's plot place, then to a canvas pixel. This needs data() and
// picture() to be non-null, which only holds after openExplorer has run.
QPoint ExplorerProfileTest::mapPixelOf(GridPoint shown)
{
    return m_explorer->canvas().pixelOf(
        ExplorerFigure::ContourMap, kvx::contourMapPlace(*m_explorer->data(), *m_explorer->picture(), shown));
}

// Reads through the view's current optional profile, so a caller that compares samples after a
// redraw must copy them first.
const LineProfile* ExplorerProfileTest::profile()
{
    const std::optional<LineProfile>& shown = m_explorer->profileView().profile();
    return shown ? &*shown : nullptr;
}

void ExplorerProfileTest::drawLine(GridPoint from, GridPoint to)
{
    QWidget* canvas = &m_explorer->canvas();
    const QPoint a = mapPixelOf(from);
    const QPoint b = mapPixelOf(to);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::ShiftModifier, a);
    // Stopping halfway before the release checks that the line is already drawn during the drag,
    // not only once it ends.
    QTest::mouseMove(canvas, a + (b - a) / 2);
    // Shown while it is drawn.
    QVERIFY(m_explorer->canvas().profileLine().has_value());
    QTest::mouseMove(canvas, b);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::ShiftModifier, b);
}

// Clearing the clipboard first keeps a later QTRY check from passing on earlier text. Activating
// the window lets its Ctrl+Shift+C shortcut receive the key.
void ExplorerProfileTest::copyValues()
{
    QApplication::clipboard()->clear();
    m_explorer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_explorer));
    QTest::keyClick(m_explorer, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
}

// Points count from 1, so point 6 sits at x = 5 × 0.02 = 0.10, point 36 at 0.70, and the line is
// 0.60 long.
void ExplorerProfileTest::aShiftDragOnTheMapShowsTheProfileWhichSavesAndCopies()
{
    openExplorer();
    QVERIFY(m_explorer->profileView().isHidden());
    // Along row 16 from point 6 to point 36: 30 steps of 0.02 μm.
    drawLine({6, 16}, {36, 16});
    QVERIFY(m_explorer->profileLine().has_value());
    QVERIFY(m_explorer->profileView().isVisible());
    QVERIFY(m_explorer->canvas().profileLine().has_value());
    QVERIFY(m_explorer->pin() == std::nullopt);
    const LineProfile* shown = profile();
    QVERIFY(shown != nullptr);
    // About one sample per grid step: 30 steps give 31 points with both ends, and the range allows
    // for pixel rounding at the ends.
    QVERIFY2(shown->samples.size() >= 29 && shown->samples.size() <= 32,
        qPrintable(QString::number(shown->samples.size())));
    QCOMPARE(shown->distanceTitle, std::string("distance (\u03bcm)"));
    QCOMPARE(shown->valueTitle, kvx::explorerQuantityTitle(*m_explorer->data()));
    // The pixels the line was drawn between lie within half a grid step of the points.
    QVERIFY(std::fabs(shown->samples.front().x - 5 * 0.02) < 0.011);
    QVERIFY(std::fabs(shown->samples.back().x - 35 * 0.02) < 0.011);
    QVERIFY(std::fabs(shown->samples.back().distance - 30 * 0.02) < 0.03);
    const kvx::ValueGrid& grid = m_explorer->data()->grid;
    // x = 0.4 is 20 steps from the first column, so point 21 is the grid value the nearest sample
    // should match within 0.05.
    const double middle = grid.Z(21, 16);
    const kvx::ProfileSample* nearest = &shown->samples.front();
    for (const kvx::ProfileSample& sample : shown->samples) {
        if (std::fabs(sample.x - 0.4) < std::fabs(nearest->x - 0.4)) {
            nearest = &sample;
        }
    }
    QVERIFY2(std::fabs(nearest->value - middle) < 0.05, qPrintable(QString::number(nearest->value)));

    // Saved as CSV, as a PNG of the plot, and refused in one line where it cannot be written.
    const QString csv = m_folder->filePath("row.csv");
    // Three saves follow. The CSV must equal profileCsv byte for byte. The .png must start with
    // the standard PNG signature. A path inside a missing folder must give a one-line refusal and
    // leave no file.
    m_chooser->answer(csv.toStdString());
    m_explorer->findChild<QAction*>("saveProfile")->trigger();
    QCOMPARE(fileBytes(csv).toStdString(), kvx::profileCsv(shown->samples));
    QCOMPARE(m_explorer->statusText(), "Saved the profile's values in " + csv);
    QCOMPARE(m_chooser->requests.back().title, std::string("Save Profile"));
    const QString png = m_folder->filePath("row.png");
    m_chooser->answer(png.toStdString());
    m_explorer->findChild<QAction*>("saveProfile")->trigger();
    QVERIFY(fileBytes(png).startsWith("\x89PNG\r\n\x1a\n"));
    const QString nowhere = m_folder->filePath("missing/row.csv");
    m_chooser->answer(nowhere.toStdString());
    m_explorer->findChild<QAction*>("saveProfile")->trigger();
    QVERIFY2(
        m_explorer->statusText().startsWith("Cannot write " + nowhere), qPrintable(m_explorer->statusText()));
    QVERIFY(!m_explorer->statusText().contains('\n'));
    QVERIFY(!QFile::exists(nowhere));

    // Ctrl+Shift+C: the profile's values as CSV text.
    copyValues();
    // QTRY keeps retrying because the clipboard may change only after the event loop runs.
    QTRY_COMPARE(QApplication::clipboard()->text().toStdString(), kvx::profileCsv(shown->samples));

    // The context menu's item clears it; the line goes from the map too.
    m_explorer->findChild<QAction*>("clearProfile")->trigger();
    QVERIFY(m_explorer->profileView().isHidden());
    QVERIFY(!m_explorer->canvas().profileLine().has_value());
    // With the profile cleared, saving writes nothing and the status line tells the user how to
    // draw one.
    m_explorer->findChild<QAction*>("saveProfile")->trigger();
    QVERIFY(m_explorer->statusText().startsWith("Draw a line on the map with Shift + left drag"));
}

void ExplorerProfileTest::theProfileFollowsARegionAndEscClearsItAndThePin()
{
    openExplorer();
    QWidget* canvas = &m_explorer->canvas();
    // A pin: its readout stays under the figures while the mouse moves on.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, mapPixelOf({12, 9}));
    QCOMPARE(m_explorer->pin(), (GridPoint{12, 9}));
    QVERIFY2(m_explorer->pinText().startsWith("Pinned: i 12  j 9  x 0.22  y 0.16  value "),
        qPrintable(m_explorer->pinText()));
    // The pixel (2, 2) lies off both figures, yet the pinned readout stays.
    QTest::mouseMove(canvas, QPoint(2, 2));
    QVERIFY(m_explorer->pinText().startsWith("Pinned: i 12  j 9"));
    // Without a profile Ctrl+Shift+C copies the readout.
    copyValues();
    // Without a profile, the copied text is the readout without its "Pinned: " prefix.
    QTRY_VERIFY(QApplication::clipboard()->text().startsWith("i 12  j 9  x 0.22  y 0.16  value "));

    drawLine({8, 6}, {30, 24});
    const LineProfile* whole = profile();
    QVERIFY(whole != nullptr);
    // The samples are copied because the region redraw below replaces the view's profile.
    const std::vector<kvx::ProfileSample> wholeSamples = whole->samples;
    // A region round the line: the same values, its line drawn on the region's map.
    QTest::mousePress(canvas, Qt::RightButton, {}, mapPixelOf({4, 3}));
    QTest::mouseMove(canvas, mapPixelOf({20, 20}));
    QTest::mouseRelease(canvas, Qt::RightButton, {}, mapPixelOf({36, 28}));
    waitForPicture();
    QVERIFY(m_explorer->data()->whole != nullptr);
    QVERIFY(profile() != nullptr);
    QCOMPARE(profile()->samples.size(), wholeSamples.size());
    for (std::size_t k = 0; k < wholeSamples.size(); ++k) {
        QCOMPARE(profile()->samples[k].value, wholeSamples[k].value);
    }
    QVERIFY(m_explorer->canvas().profileLine().has_value());
    // The pin's readout stays, numbered as the whole grid.
    QVERIFY(m_explorer->pinText().startsWith("Pinned: i 12  j 9"));

    // Esc clears the profile and the pin.
    QTest::keyClick(m_explorer, Qt::Key_Escape);
    QVERIFY(m_explorer->profileView().isHidden());
    QVERIFY(!m_explorer->profileLine().has_value());
    QVERIFY(!m_explorer->canvas().profileLine().has_value());
    QVERIFY(m_explorer->pin() == std::nullopt);
    QVERIFY(m_explorer->pinText().isEmpty());
    copyValues();
    QVERIFY(m_explorer->statusText().startsWith("Nothing to copy"));
}

// The class is declared in this .cpp file, so its moc output must be included here.
QTEST_MAIN(ExplorerProfileTest)
#include "ExplorerProfileTest.moc"
