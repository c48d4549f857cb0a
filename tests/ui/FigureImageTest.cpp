// A figure window drawn by the Overview, and the same window drawn by the
// renderer for its files: pixel for pixel alike at scale 1. Save Image… and
// Copy Image of its context menu.
#include "UserInput.h"
#include "render/FigureImageFile.h"
#include "render/FigureRenderer.h"
#include "support/ScriptedFileChooser.h"
#include "ui/AppFont.h"
#include "ui/EM.h"
#include "ui/FigureImageCommands.h"
#include "ui/FigureWindowWidget.h"
#include "ui/QtFigureWindows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImageWriter>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using kvx::FigureWindow;
using kvx::testing::clickOn;
using kvx::testing::ScriptedFileChooser;
using kvx::testing::typeInto;
using kvx::ui::EM;
using kvx::ui::FigureWindowWidget;

// Each test slot runs between init and cleanup, so every test gets a fresh main window and
// chooser, while m_folder lives as long as the test object and all rows share it.
class FigureImageTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void renderedWindowEqualsItsGrab_data();
    void renderedWindowEqualsItsGrab();
    void saveImageWritesTheChosenFile_data();
    void saveImageWritesTheChosenFile();
    void aFailedSaveSaysWhyAndACancelledOneNothing();
    void copyImagePutsTheFigureOnTheClipboard();

private:
    FigureWindowWidget* drawOverview(const char* layout, FigureWindow window);

    // m_window owns the chooser once init moves it in; m_chooser does not own it and is valid only
    // until cleanup resets the window.
    std::unique_ptr<EM> m_window;
    ScriptedFileChooser* m_chooser = nullptr;
    QTemporaryDir m_folder;
};

void FigureImageTest::init()
{
    m_window = std::make_unique<EM>();
    // The chooser is handed to the window before it is shown, so each Save Image in these tests
    // asks the script and not a real dialog; the raw pointer is taken first, because the move
    // leaves the unique_ptr empty.
    auto chooser = std::make_unique<ScriptedFileChooser>();
    m_chooser = chooser.get();
    m_window->setFileChooser(std::move(chooser));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void FigureImageTest::cleanup()
{
    m_window.reset();
}

// The Gaussian beam with hidden lines, drawn only, in the given layout.
FigureWindowWidget* FigureImageTest::drawOverview(const char* layout, FigureWindow window)
{
    typeInto(*m_window, "txtInputFileName", QString(KVX_SOURCE_DIR) + "/examples/gaussian.ex");
    typeInto(*m_window, "txtDataY", "61");
    typeInto(*m_window, "txtDataX", "61");
    clickOn(*m_window, "Option3"); // Amplitude
    clickOn(*m_window, "chkHiddenLine");
    clickOn(*m_window, layout);
    clickOn(*m_window, "cmdOverview");
    // The window is returned only when it exists and the window system has exposed it; nullptr
    // stands for either failure, and each caller stops on it with QVERIFY.
    FigureWindowWidget* shown = m_window->figureWindows().existing(window);
    if (shown != nullptr && QTest::qWaitForWindowExposed(shown)) {
        return shown;
    }
    return nullptr;
}

void FigureImageTest::renderedWindowEqualsItsGrab_data()
{
    // Each row pairs a layout button with the figure window it opens; the window is stored as an
    // int and cast back to FigureWindow in the test.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("window");
    QTest::newRow("one figure") << "Option9" << int(FigureWindow::SingleFig);
    QTest::newRow("two figures") << "Option1" << int(FigureWindow::DoubleFigs);
    QTest::newRow("six figures") << "Option2" << int(FigureWindow::SixFigs);
}

void FigureImageTest::renderedWindowEqualsItsGrab()
{
    QFETCH(QString, layout);
    QFETCH(int, window);
    FigureWindowWidget* shown = drawOverview(layout.toUtf8().constData(), static_cast<FigureWindow>(window));
    QVERIFY(shown != nullptr);
    // A long name wraps in its label, in both.
    shown->setLabel("Label1", "a-rather-long-file-name-for-the-label-to-wrap somewhere/gaussian.ex");
    // Both images are brought to RGB32 before comparing, so only colours count and not how each
    // source stores its pixels; the renderer draws the same content at scale 1, so the sizes must
    // match exactly.
    const QImage grabbed = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage rendered
        = kvx::render::renderFigureImage(shown->content(), kvx::render::RenderStyle::image(1))
              .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(rendered.size(), grabbed.size());
    // Every pixel is counted rather than stopping at the first difference, so a failure reports
    // how many differ.
    int differing = 0;
    for (int y = 0; y < grabbed.height(); ++y) {
        for (int x = 0; x < grabbed.width(); ++x) {
            differing += grabbed.pixel(x, y) != rendered.pixel(x, y) ? 1 : 0;
        }
    }
    QCOMPARE(differing, 0);
}

void FigureImageTest::saveImageWritesTheChosenFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");
    // Each row names the file the chooser returns and the bytes the written file must begin with;
    // the row without an extension expects PNG because the entry chosen in the dialog then decides
    // the type.
    QTest::newRow("PNG at scale 2") << "figure.png" << QByteArray("\x89PNG\r\n\x1a\n");
    QTest::newRow("SVG") << "figure.svg" << QByteArray("<?xml");
    QTest::newRow("PDF") << "figure.pdf" << QByteArray("%PDF-");
    QTest::newRow("no extension: the chosen entry, PNG") << "figure" << QByteArray("\x89PNG\r\n\x1a\n");
    // The JPEG row exists only where Qt has a JPEG writer, which matches the optional filter entry
    // checked in the test.
    if (QImageWriter::supportedImageFormats().contains("jpeg")) {
        QTest::newRow("JPEG") << "figure.jpg" << QByteArray("\xFF\xD8\xFF");
    }
}

void FigureImageTest::saveImageWritesTheChosenFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    FigureWindowWidget* shown = drawOverview("Option1", FigureWindow::DoubleFigs);
    QVERIFY(shown != nullptr);
    QAction* save = shown->findChild<QAction*>("saveImage");
    QVERIFY(save != nullptr);
    // The action must be in the window's own action list, not merely a child object that can be
    // found by name.
    QVERIFY(shown->actions().contains(save));
    QCOMPARE(save->text(), QString("Save Image…"));
    const QString path = m_folder.filePath(name);
    // The answer is queued before the trigger, because the scripted chooser replies to the next
    // request with it.
    m_chooser->answer(path.toStdString());
    save->trigger();

    // Exactly one dialog request per Save Image; its filter is made of pipe-separated pairs of
    // shown text and patterns.
    QCOMPARE(m_chooser->requests.size(), std::size_t{1});
    const kvx::FileDialogRequest& asked = m_chooser->requests.front();
    // An entry for each type this machine writes, the first three always.
    QVERIFY(asked.filter.starts_with(
        "PNG image (*.png)|*.png|SVG drawing (*.svg)|*.svg|PDF document (*.pdf)|*.pdf|"));
    QCOMPARE(asked.filter, kvx::ui::imageFileFilter());
    if (QImageWriter::supportedImageFormats().contains("jpeg")) {
        QVERIFY(asked.filter.find("|JPEG image (*.jpg *.jpeg)|*.jpg;*.jpeg|") != std::string::npos);
    }
    QCOMPARE(QString::fromStdString(asked.title), QString("Save Image"));
    QCOMPARE(m_window->statusText(), "Saved image " + path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith(start));
    // Only the raster rows are decoded for size: the DoubleFigs window is 632 by 347, so scale 2
    // gives 1264 by 694; the SVG and PDF rows check only their first bytes.
    if (!start.startsWith("<?xml") && !start.startsWith("%PDF")) {
        QCOMPARE(QImage::fromData(bytes).size(), QSize(632, 347) * 2);
    }
}

void FigureImageTest::aFailedSaveSaysWhyAndACancelledOneNothing()
{
    FigureWindowWidget* shown = drawOverview("Option9", FigureWindow::SingleFig);
    QVERIFY(shown != nullptr);
    // This folder does not exist under the temporary directory, so the write fails and the status
    // gives the path and the system's reason.
    const QString missing = m_folder.filePath("no-such-folder/figure.png");
    m_chooser->answer(missing.toStdString());
    shown->findChild<QAction*>("saveImage")->trigger();
    QCOMPARE(m_window->statusText(), "Cannot write " + missing + ": No such file or directory");

    // A cancelled dialog leaves the line as it was.
    m_chooser->answer(std::nullopt);
    shown->findChild<QAction*>("saveImage")->trigger();
    QCOMPARE(m_window->statusText(), "Cannot write " + missing + ": No such file or directory");

    // A name of no image type is refused, whatever entry was chosen.
    const QString unknown = m_folder.filePath("figure.xyz");
    m_chooser->answer(unknown.toStdString());
    shown->findChild<QAction*>("saveImage")->trigger();
    // QVERIFY2 prints the actual status line if the expected prefix does not match.
    QVERIFY2(m_window->statusText().startsWith(
                 "Cannot save " + unknown + ": unknown image type .xyz; use .png, .svg, .pdf"),
        qPrintable(m_window->statusText()));
    // The name is refused before anything is written, so no file of that name may appear.
    QVERIFY(!QFile::exists(unknown));
}

void FigureImageTest::copyImagePutsTheFigureOnTheClipboard()
{
    FigureWindowWidget* shown = drawOverview("Option2", FigureWindow::SixFigs);
    QVERIFY(shown != nullptr);
    // Clearing first means an image left on the clipboard by an earlier step cannot satisfy the
    // size check.
    QApplication::clipboard()->clear();
    // Ctrl+C is sent to the figure window, so that window must be the active one for the shortcut
    // to reach it.
    shown->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown));
    QTest::keyClick(shown, Qt::Key_C, Qt::ControlModifier);
    // QTRY_COMPARE polls until the clipboard holds the image; 632 by 412 is the SixFigs window,
    // doubled to 1264 by 824.
    QTRY_COMPARE(QApplication::clipboard()->image().size(), QSize(632, 412) * 2);
    QCOMPARE(m_window->statusText(), QString("Copied the figure of Kovane WIn Six Figures to the clipboard"));
    QCOMPARE(shown->findChild<QAction*>("copyImage")->text(), QString("Copy Image"));
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The appearance is applied once before any test runs, so every test's widgets are built with
    // it.
    kvx::ui::applyAppearance(app);
    FigureImageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FigureImageTest.moc"
