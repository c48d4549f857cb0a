// The batch tool's Explorer picture is the one the Explorer saves: the same
// settings at the same size give the same pixels and the same drawing; and
// the Explorer's picture request, drawn without the window, gives them too.
#include "explorer/ExplorerColour.h"
#include "explorer/ExplorerPicture.h"
#include "explorer/ExplorerStill.h"
#include "form/FormModel.h"
#include "render/FigureImageFile.h"
#include "render/PictureDrawing.h"
#include "support/ScriptedFileChooser.h"
#include "ui/EM.h"
#include "ui/ExplorerFrameBar.h"
#include "ui/ExplorerWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

using kvx::TextField;

// Each row opens an example parameter file, sets the form, shows the Explorer with a colour
// choice, frame and region, and saves a PNG and an SVG. The same picture is then drawn from the
// window's request and by the batch tool, and compared byte for byte.
class ExplorerBatchImageTest : public QObject {
    Q_OBJECT

private slots:
    // A new folder and window for each row, with a scripted file chooser.
    void init();
    // Called after each row.
    void cleanup();
    void theBatchToolWritesWhatTheExplorerSaves_data();
    void theBatchToolWritesWhatTheExplorerSaves();

private:
    void trigger(QWidget* window, const char* name);
    // A file that cannot be opened reads as an empty array.
    QByteArray readAll(const QString& path);
    // Three frames of gaussian.ex, the second and third at half and a
    // quarter of its values: series-?.ex in the test's folder.
    QString writeSeries();

    std::unique_ptr<kvx::ui::EM> m_window;
    // The window owns the chooser after setFileChooser. This pointer only lets the test script its
    // answers, and it is valid while m_window lives.
    kvx::testing::ScriptedFileChooser* m_chooser = nullptr;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void ExplorerBatchImageTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<kvx::ui::EM>();
    auto chooser = std::make_unique<kvx::testing::ScriptedFileChooser>();
    m_chooser = chooser.get();
    m_window->setFileChooser(std::move(chooser));
    m_window->show();
    // The actions below are triggered on a window that is already shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void ExplorerBatchImageTest::cleanup()
{
    // The window goes before the folder it has been writing into.
    m_window.reset();
    m_folder.reset();
}

void ExplorerBatchImageTest::trigger(QWidget* window, const char* name)
{
    auto* action = window->findChild<QAction*>(name);
    // QVERIFY2 returns only from this helper. A missing action is recorded as a failure, but the
    // caller goes on.
    QVERIFY2(action != nullptr, name);
    action->trigger();
}

QByteArray ExplorerBatchImageTest::readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ExplorerBatchImageTest::writeSeries()
{
    // KVX_SOURCE_DIR is a compile-time definition pointing at the source tree.
    QFile source(QString(KVX_SOURCE_DIR) + "/examples/gaussian.ex");
    if (!source.open(QIODevice::ReadOnly)) {
        // An empty path is returned on any failure, and the caller's QVERIFY on the input catches
        // it.
        return {};
    }
    // The first line, the header, is copied as it stands into each frame.
    const QList<QByteArray> lines = source.readAll().split('\n');
    for (int k = 1; k <= 3; ++k) {
        QFile frame(m_folder->filePath(QString("series-%1.ex").arg(k)));
        if (!frame.open(QIODevice::WriteOnly)) {
            return {};
        }
        frame.write(lines.front() + '\n');
        // 1 << (k - 1) gives factors of 1, 0.5 and 0.25 for k = 1, 2 and 3.
        const double factor = 1.0 / (1 << (k - 1));
        for (qsizetype n = 1; n < lines.size(); ++n) {
            // Blank lines are skipped, including the empty last piece after a final newline.
            if (lines[n].trimmed().isEmpty()) {
                continue;
            }
            QStringList numbers;
            for (const QByteArray& number : lines[n].split(',')) {
                // Each number is scaled and written in E notation with eight decimals: 0.5 becomes
                // 5.00000000E-01.
                numbers << QString::number(number.trimmed().toDouble() * factor, 'E', 8);
            }
            frame.write(numbers.join(',').toLatin1() + '\n');
        }
    }
    // The '?' stands for the frame number in series-1.ex to series-3.ex.
    return m_folder->filePath("series-?.ex");
}

void ExplorerBatchImageTest::theBatchToolWritesWhatTheExplorerSaves_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("colourMap"); // empty: the quantity's own
    QTest::addColumn<bool>("colourWireframe");
    QTest::addColumn<int>("quantity"); // a View option; 0: the parameter file's, Amplitude
    QTest::addColumn<bool>("normalized");
    QTest::addColumn<QString>("cutoff"); // the decibel transformation's; empty: off
    QTest::addColumn<QString>("crop"); // of gaussian.ex, 61 x 61
    QTest::addColumn<int>("phase"); // the phase frame of 36 shown; -1: the still picture
    QTest::addColumn<QString>("box"); // a region boxed on the map, as --region takes it; empty: none
    QTest::addColumn<int>("seriesFrame"); // the frame of series-?.ex shown; -1: gaussian.ex
    QTest::addColumn<bool>("ownScale"); // each frame normalized on its own
    QTest::addColumn<QString>("limits"); // as --limits takes them; empty: none
    // Used as the crop: 45 - 5 = 40 points on x and 40 - 10 = 30 on y, which match the DataX 40
    // and DataY 30 set when a crop is given.
    const QString region = "[5:45, 10:40]";
    const int amplitude = static_cast<int>(kvx::OptionButton::Amplitude);
    // The plainest row: lines on the map, amplitude, normalized and cropped.
    QTest::newRow("lines") << "lines"
                           << "" << false << amplitude << true << "" << region << -1 << "" << -1 << false
                           << QString();
    QTest::newRow("colour and lines, grey, coloured wireframe")
        << "both"
        << "grey" << true << amplitude << true << "" << region << -1 << "" << -1 << false << QString();
    QTest::newRow("colour") << "colour"
                            << "" << false << amplitude << true << "" << region << -1 << "" << -1 << false
                            << QString();
    QTest::newRow("amplitude, normalized decibels")
        << "both"
        << "" << false << amplitude << true << "-30" << region << -1 << "" << -1 << false << QString();
    QTest::newRow("intensity, decibels alone, whole")
        << "colour"
        << "" << true << static_cast<int>(kvx::OptionButton::Intensity) << false << "-40"
        << "" << -1 << "" << -1 << false << QString();
    QTest::newRow("real part, as read") << "both"
                                        << "" << false << static_cast<int>(kvx::OptionButton::RealPart)
                                        << false << "" << region << -1 << "" << -1 << false << QString();
    QTest::newRow("imaginary part, normalized, whole")
        << "lines"
        << "" << true << static_cast<int>(kvx::OptionButton::ImaginaryPart) << true << ""
        << "" << -1 << "" << -1 << false << QString();
    // Phase frame 4 of 36, at 360 / 36 = 10 degrees a frame, is 40 degrees.
    QTest::newRow("field at phase 40\u00b0")
        << "both"
        << "" << false << amplitude << true << "" << region << 4 << "" << -1 << false << QString();
    // The box's indices lie within the 40 x 30 crop.
    QTest::newRow("a region of a crop, colour and lines")
        << "both"
        << "" << false << amplitude << true << "" << region << -1 << "4:31,6:22" << -1 << false << QString();
    QTest::newRow("a region, decibels alone") << "colour"
                                              << "" << true << amplitude << false << "-30"
                                              << "" << -1 << "20:50,11:40" << -1 << false << QString();
    // seriesFrame counts from 0, so 1 is the second frame.
    QTest::newRow("frame 2 of a series, colour") << "both"
                                                 << "" << false << amplitude << true << ""
                                                 << "" << -1 << "" << 1 << false << QString();
    QTest::newRow("frame 3 of a series, each on its own scale") << "colour"
                                                                << "" << false << amplitude << true << ""
                                                                << "" << -1 << "" << 2 << true << QString();
    QTest::newRow("frame 3 of a series, own scale, decibels alone")
        << "both"
        << "" << false << amplitude << false << "-20"
        << "" << -1 << "" << 2 << true << QString();
    QTest::newRow("lines, heights limited by hand")
        << "lines"
        << "" << false << amplitude << true << "" << region << -1 << "" << -1 << false << "0.2:0.7";
    QTest::newRow("colour and lines, limited by hand")
        << "both"
        << "" << false << amplitude << true << "" << region << -1 << "" << -1 << false << "0.1:0.6";
    QTest::newRow("real part, symmetric limits")
        << "colour"
        << "" << false << static_cast<int>(kvx::OptionButton::RealPart) << false << "" << region << -1 << ""
        << -1 << false << "symmetric";
    QTest::newRow("decibels alone, limits in dB") << "colour"
                                                  << "" << true << amplitude << false << "-30"
                                                  << "" << -1 << "" << -1 << false << "-20:-5";
    // A percentile limit over the series, while frame 2 is shown.
    QTest::newRow("frame 2 of a series, at the 99.5th percentile of all frames")
        << "both"
        << "" << false << amplitude << true << ""
        << "" << -1 << "" << 1 << false << "99.5%";
}

void ExplorerBatchImageTest::theBatchToolWritesWhatTheExplorerSaves()
{
    QFETCH(QString, map);
    QFETCH(QString, colourMap);
    QFETCH(bool, colourWireframe);
    QFETCH(int, quantity);
    QFETCH(bool, normalized);
    QFETCH(QString, cutoff);
    QFETCH(QString, crop);
    QFETCH(int, phase);
    QFETCH(QString, box);
    QFETCH(int, seriesFrame);
    QFETCH(bool, ownScale);
    QFETCH(QString, limits);
    // An example, perhaps cropped, with axes in units, saved as a parameter file.
    const QDir examples(QString(KVX_SOURCE_DIR) + "/examples");
    // The chooser's answer is used when miOpenFile asks for a file.
    m_chooser->answer(examples.filePath("gaussian-2fig.kvx").toStdString());
    trigger(m_window.get(), "miOpenFile");
    kvx::FormModel& form = m_window->form();
    // The input is either the three-frame series written here or gaussian.ex itself.
    const QString input = seriesFrame >= 0 ? writeSeries() : examples.filePath("gaussian.ex");
    QVERIFY(!input.isEmpty());
    // A crop, when given, is written after the file name in the same field.
    form.setText(TextField::InputFileName, input.toStdString() + crop.toStdString());
    // 61 x 61 for the whole of gaussian.ex, 40 x 30 for the crop.
    form.setText(TextField::DataY, crop.isEmpty() ? "61" : "30");
    form.setText(TextField::DataX, crop.isEmpty() ? "61" : "40");
    form.setText(TextField::ReducedRateX, "0.02");
    form.setText(TextField::RealValueY, "-0.3");
    form.setText(TextField::LegendX, "x (\u00b5m)");
    form.select(static_cast<kvx::OptionButton>(quantity));
    form.setChecked(kvx::CheckBox::Normalization, normalized);
    form.setChecked(kvx::CheckBox::DBTransformation, !cutoff.isEmpty());
    form.setText(TextField::LowerCutoff, cutoff.toStdString());
    // Saved to run.kvx, which the batch tool reads further down.
    form.setText(TextField::ParameterFileName, m_folder->filePath("run.kvx").toStdString());
    trigger(m_window.get(), "miSave");

    trigger(m_window.get(), "miExplorer");
    kvx::ui::ExplorerWindow* explorer = m_window->explorer();
    QVERIFY(explorer != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(explorer));
    QTRY_VERIFY_WITH_TIMEOUT(explorer->idle() && explorer->picture() != nullptr, 10000);
    kvx::ColourChoice colour;
    colour.map = *kvx::mapModeNamed(map.toStdString());
    if (!colourMap.isEmpty()) {
        colour.colourMap = kvx::colourMapNamed(colourMap.toStdString());
    }
    colour.wireframe = colourWireframe;
    if (!limits.isEmpty()) {
        colour.limits = *kvx::valueLimitsNamed(limits.toStdString());
    }
    explorer->setColourChoice(colour);
    if (phase >= 0) {
        auto* source = explorer->frameBar().findChild<QComboBox*>("frameSource");
        QVERIFY(source != nullptr);
        // Activating index 1 of the frame source switches the data to the field at phase, as the
        // wait below checks.
        emit source->activated(1);
        QTRY_VERIFY_WITH_TIMEOUT(explorer->idle() && explorer->data() != nullptr
                && explorer->data()->quantity == kvx::Quantity::FieldAtPhase,
            10000);
        explorer->showFrame(static_cast<std::uint64_t>(phase));
        QTRY_VERIFY_WITH_TIMEOUT(explorer->idle() && explorer->frames().has_value()
                && explorer->frames()->selection.index == static_cast<std::uint64_t>(phase),
            10000);
    }
    if (ownScale) {
        auto* oneScale = explorer->frameBar().findChild<QCheckBox*>("oneScale");
        QVERIFY(oneScale != nullptr);
        // Unchecking one scale for all frames puts each frame on its own scale.
        oneScale->setChecked(false);
        QTRY_VERIFY_WITH_TIMEOUT(
            explorer->idle() && explorer->frames().has_value() && explorer->frames()->selection.ownScale,
            10000);
    }
    if (seriesFrame >= 0) {
        explorer->showFrame(static_cast<std::uint64_t>(seriesFrame));
        QTRY_VERIFY_WITH_TIMEOUT(explorer->idle() && explorer->frames().has_value()
                && explorer->frames()->selection.index == static_cast<std::uint64_t>(seriesFrame),
            10000);
    }
    kvx::GridRegion boxed;
    if (!box.isEmpty()) {
        // The box is "i1:i2,j1:j2": "4:31,6:22" gives i from 4 to 31 and j from 6 to 22.
        const QStringList ij = box.split(',');
        const QStringList i = ij[0].split(':');
        const QStringList j = ij[1].split(':');
        boxed = {i[0].toLongLong(), i[1].toLongLong(), j[0].toLongLong(), j[1].toLongLong()};
        explorer->chooseRegion(boxed);
        // The data is reloaded for the region, so the wait is for its first indices to match the
        // box.
        QTRY_VERIFY_WITH_TIMEOUT(explorer->idle() && explorer->data() != nullptr
                && explorer->data()->firstI == boxed.firstI && explorer->data()->firstJ == boxed.firstJ,
            10000);
    }
    // The picture of the choice, drawn whole.
    QTRY_VERIFY_WITH_TIMEOUT(explorer->idle() && explorer->picture() != nullptr
            && explorer->picture()->colour.has_value() == colour.any()
            && explorer->picture()->coarseness == 1,
        10000);
    // Saved through the window's saveImage action, with the chooser answering each path in turn.
    for (const char* name : {"explorer.png", "explorer.svg"}) {
        m_chooser->answer(m_folder->filePath(name).toStdString());
        trigger(explorer, "saveImage");
        QCOMPARE(explorer->statusText(), "Saved image " + m_folder->filePath(name));
    }

    // The request drawn without the window: the same pixels and drawing.
    const kvx::PictureRequest request = explorer->pictureRequest();
    const kvx::Result<kvx::ExplorerStill> still = kvx::drawPicture(request);
    QVERIFY2(still.has_value(), still ? "" : still.error().c_str());
    const kvx::render::ExplorerDrawing redrawn(
        kvx::render::pictureScene(*still, request), kvx::render::pictureSize(request));
    for (const char* name : {"request.png", "request.svg"}) {
        const std::string path = m_folder->filePath(name).toStdString();
        const kvx::render::ImageFormat format = *kvx::render::imageFormatOf(path);
        // Written at an image scale of 2, the same as --image-scale below.
        QVERIFY(kvx::render::saveDrawing(redrawn, {path, format, 2}).has_value());
    }
    // The picture drawn without the window must equal, pixel for pixel, what the window saved.
    QVERIFY(QImage(m_folder->filePath("request.png")) == QImage(m_folder->filePath("explorer.png")));
    QCOMPARE(readAll(m_folder->filePath("request.svg")), readAll(m_folder->filePath("explorer.svg")));

    // The canvas size is passed as --size so that the batch picture has the same size as the
    // window's.
    const QSize size = explorer->canvas().size();
    QStringList arguments{"--draw-only", "--size", QString("%1x%2").arg(size.width()).arg(size.height()),
        "--image-scale", "2", "--map", map};
    if (!colourMap.isEmpty()) {
        arguments << "--colormap" << colourMap;
    }
    if (colourWireframe) {
        arguments << "--colour-wireframe";
    }
    if (phase >= 0) {
        arguments << "--phases"
                  << "36";
    }
    if (seriesFrame >= 0) {
        // Every frame, so that the series' scale is that of all three.
        arguments << "--frames"
                  << "all";
    }
    if (!box.isEmpty()) {
        arguments << "--region" << box;
    }
    if (!limits.isEmpty()) {
        arguments << "--limits" << limits;
    }
    if (ownScale) {
        arguments << "--frame-scale"
                  << "own";
    }
    // With frames, the batch tool writes each frame to a name built from the pattern.
    const bool frames = phase >= 0 || seriesFrame >= 0;
    QStringList written;
    for (const char* name : {"batch", "vectors"}) {
        const QString suffix = QString(name) == "batch" ? ".png" : ".svg";
        // "%d" marks where the frame number goes. In every row at most one of phase and
        // seriesFrame is 0 or more, so the max picks that one: phase 4 gives batch-4.png.
        const QString image = m_folder->filePath(name) + (frames ? "-%d" : "") + suffix;
        QProcess batch;
        // KVX_BATCH_TOOL is a compile-time definition naming the batch tool. The parameter file
        // comes last, after the image path.
        batch.start(KVX_BATCH_TOOL,
            QStringList(arguments) << "--explorer-image" << image << m_folder->filePath("run.kvx"));
        // Up to 60 seconds for each run.
        QVERIFY(batch.waitForFinished(60000));
        // The tool's error output becomes the failure message.
        QVERIFY2(batch.exitCode() == 0, batch.readAllStandardError().constData());
        written << (frames ? QString(image).replace("%d", QString::number(std::max(phase, seriesFrame)))
                           : image);
    }
    const QImage saved(m_folder->filePath("explorer.png"));
    // The window saved the image at twice its canvas size.
    QCOMPARE(saved.size(), size * 2);
    // The batch tool's PNG must equal the window's pixel for pixel, and its SVG must equal the
    // window's byte for byte.
    QVERIFY(QImage(written[0]) == saved);
    QCOMPARE(readAll(written[1]), readAll(m_folder->filePath("explorer.svg")));
}

QTEST_MAIN(ExplorerBatchImageTest)
#include "ExplorerBatchImageTest.moc"
