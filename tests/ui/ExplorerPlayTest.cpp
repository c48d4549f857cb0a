// The Explorer plays frames: the frame bar shows only for data with frames,
// the keys step through them, Space plays and pauses, each frame is the
// picture of its own input text on the series scale, and the probe reads
// the frame on screen.
#include "explorer/ExplorerData.h"
#include "explorer/ExplorerPicture.h"
#include "explorer/ExplorerProbe.h"
#include "form/FormModel.h"
#include "overview/FormRequest.h"
#include "support/Hdf5Files.h"
#include "support/ScriptedFileChooser.h"
#include "ui/EM.h"
#include "ui/ExplorerFrameBar.h"
#include "ui/ExplorerWindow.h"

#include "ExplorerTesting.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

using kvx::TextField;
using kvx::testing::pointsOf;
using kvx::ui::EM;
using kvx::ui::ExplorerFigure;
using kvx::ui::ExplorerWindow;

namespace {

// The ez dataset is 7 × 6 with 5 frames along its third axis.
constexpr hsize_t kX = 7;
constexpr hsize_t kY = 6;
constexpr hsize_t kFrames = 5;

// ez[i, j, t]: a bump that grows and moves along i from frame to frame.
kvx::testing::Hdf5DatasetSpec movingBump()
{
    kvx::testing::Hdf5DatasetSpec spec{"ez", {kX, kY, kFrames}, {}, {}};
    for (hsize_t i = 0; i < kX; ++i) {
        for (hsize_t j = 0; j < kY; ++j) {
            for (hsize_t t = 0; t < kFrames; ++t) {
                const double x = static_cast<double>(i) - 1.0 - static_cast<double>(t);
                const double y = static_cast<double>(j) - 2.5;
                spec.real.push_back((1.0 + 0.5 * static_cast<double>(t)) / (1.0 + x * x + y * y));
            }
        }
    }
    return spec;
}

} // namespace

class ExplorerPlayTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void plainDataHasNoFrameBar();
    void anArraySliceShowsItsFrames();
    void keysStepThroughTheFrames();
    void spacePlaysAndPauses();
    void eachFrameIsThePictureOfItsOwnInputOnTheSeriesScale();
    void theProbeReadsTheFrameOnScreen();
    void complexDataPlayTheirPhasesWhenAsked();
    void savesTheFramesAsAnAnimation();

private:
    void openExplorer();
    void waitForPicture();
    void key(Qt::Key key);
    [[nodiscard]] kvx::FormModel& form() { return m_window->form(); }
    // Looks up a frame-bar widget of type T by its object name; it returns null if there is none.
    template <class T> [[nodiscard]] T* bar(const char* name)
    {
        return m_explorer->frameBar().findChild<T*>(name);
    }

    std::unique_ptr<EM> m_window;
    // Non-owning: the chooser belongs to m_window, and answers are scripted through this pointer.
    kvx::testing::ScriptedFileChooser* m_chooser = nullptr;
    ExplorerWindow* m_explorer = nullptr;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::string m_run;
};

// Each test gets a fresh folder and an HDF5 file holding ez, the moving bump, and ec, a 7 × 6
// complex wave. The form starts on the slice at frame 1, as real values with normalization on.
void ExplorerPlayTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_run = m_folder->filePath("run.h5").toStdString();
    // Real part cos(0.9 k) and imaginary part sin(0.9 k), so every point has amplitude 1 and only
    // the phase changes.
    kvx::testing::Hdf5DatasetSpec wave{"ec", {kX, kY}, {}, {}};
    for (hsize_t k = 0; k < kX * kY; ++k) {
        wave.real.push_back(std::cos(0.9 * static_cast<double>(k)));
        wave.imaginary.push_back(std::sin(0.9 * static_cast<double>(k)));
    }
    QVERIFY(kvx::testing::writeHdf5File(m_run, {movingBump(), wave}));
    m_window = std::make_unique<EM>();
    auto chooser = std::make_unique<kvx::testing::ScriptedFileChooser>();
    m_chooser = chooser.get();
    m_window->setFileChooser(std::move(chooser));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    form().setText(TextField::InputFileName, m_run + ":ez[:,:,1]");
    form().setText(TextField::DataY, std::to_string(kY));
    form().setText(TextField::DataX, std::to_string(kX));
    form().select(kvx::OptionButton::RealValue);
    form().setChecked(kvx::CheckBox::Normalization, true);
}

// The window is destroyed before the temporary folder that holds its input file.
void ExplorerPlayTest::cleanup()
{
    m_explorer = nullptr;
    m_window.reset();
    m_folder.reset();
}

void ExplorerPlayTest::waitForPicture()
{
    kvx::testing::waitForPicture(*m_explorer);
}

void ExplorerPlayTest::openExplorer()
{
    kvx::testing::openExplorer(*m_window, m_explorer);
}

// Every key press waits for a picture, so each check that follows sees the frame the key led to.
void ExplorerPlayTest::key(Qt::Key key)
{
    QTest::keyClick(m_explorer, key);
    waitForPicture();
}

void ExplorerPlayTest::plainDataHasNoFrameBar()
{
    // The name is set before the file is written; the file exists by the time the Explorer opens.
    form().setText(TextField::InputFileName, m_folder->filePath("plain.dat").toStdString());
    QFile plain(m_folder->filePath("plain.dat"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write(QByteArray::number(kX) + " " + QByteArray::number(kY) + "\n");
    for (hsize_t k = 0; k < kX * kY; ++k) {
        plain.write(QByteArray::number(static_cast<double>(k % 5)) + "\n");
    }
    plain.close();
    openExplorer();
    QVERIFY(!m_explorer->frameBar().isVisible());
    QVERIFY(!m_explorer->frames().has_value());
    QVERIFY(!m_explorer->playback().has_value());
    // Frame keys on plain data must change no picture, so the count of pictures shown stays the
    // same.
    const int shown = m_explorer->picturesShown();
    key(Qt::Key_Right);
    key(Qt::Key_Space);
    QVERIFY(!m_explorer->playing());
    QCOMPARE(m_explorer->picturesShown(), shown);

    // Frames come and go with the input.
    form().setText(TextField::InputFileName, m_run + ":ez[:,:,1]");
    waitForPicture();
    QVERIFY(m_explorer->frameBar().isVisible());
    form().setText(TextField::InputFileName, m_folder->filePath("plain.dat").toStdString());
    waitForPicture();
    QVERIFY(!m_explorer->frameBar().isVisible());
}

void ExplorerPlayTest::anArraySliceShowsItsFrames()
{
    openExplorer();
    QVERIFY(m_explorer->frameBar().isVisible());
    // Nothing to choose: the source is named.
    QVERIFY(!bar<QComboBox>("frameSource")->isVisible());
    // A slice has only one axis to play, so the source combo stays hidden and a label names the
    // axis and its count.
    QCOMPARE(bar<QLabel>("frameSourceName")->text(), QString("Axis 2 · 5 frames"));
    QCOMPARE(bar<QSlider>("frameSlider")->maximum(), 4);
    // The frame the input text names, as the Explorer showed it before.
    QCOMPARE(bar<QSlider>("frameSlider")->value(), 1);
    QCOMPARE(bar<QLabel>("frameLabel")->text(), QString("Frame 1   ez[:,:,1]"));
    QCOMPARE(bar<QSpinBox>("frameRate")->value(), 12);
    QVERIFY(bar<QCheckBox>("oneScale")->isChecked());
    QCOMPARE(m_explorer->data()->inputText, m_run + ":ez[:,:,1]");

    // The slider shows the frame it is moved to.
    bar<QSlider>("frameSlider")->setValue(3);
    waitForPicture();
    QCOMPARE(m_explorer->data()->inputText, m_run + ":ez[:,:,3]");
    QCOMPARE(bar<QLabel>("frameLabel")->text(), QString("Frame 3   ez[:,:,3]"));
    const std::optional<kvx::ui::ExplorerPlayback> playback = m_explorer->playback();
    QVERIFY(playback.has_value());
    QCOMPARE(playback->frame, 3U);
    QCOMPARE(playback->last, kFrames - 1);
    QCOMPARE(playback->choice.range, std::optional<std::string>("all"));
}

void ExplorerPlayTest::keysStepThroughTheFrames()
{
    openExplorer();
    // From frame 1: Right gives 2, End gives 4, Right stays at 4, Left gives 3, Home gives 0 and
    // Left stays at 0, so the ends clamp rather than wrap.
    const struct {
        Qt::Key key;
        const char* frame;
    } steps[] = {
        {Qt::Key_Right, "2"},
        {Qt::Key_End, "4"},
        {Qt::Key_Right, "4"},
        {Qt::Key_Left, "3"},
        {Qt::Key_Home, "0"},
        {Qt::Key_Left, "0"},
    };
    for (const auto& step : steps) {
        key(step.key);
        QCOMPARE(m_explorer->data()->inputText, m_run + ":ez[:,:," + step.frame + "]");
        QCOMPARE(bar<QSlider>("frameSlider")->value(), std::stoi(step.frame));
    }
    // Escape still takes the pin away.
    const QPoint at = m_explorer->canvas().pixelOf(ExplorerFigure::ContourMap,
        kvx::contourMapPlace(*m_explorer->data(), *m_explorer->picture(), {4, 3}));
    QTest::mouseClick(&m_explorer->canvas(), Qt::LeftButton, {}, at);
    QVERIFY(m_explorer->pin().has_value());
    key(Qt::Key_Right);
    QVERIFY(m_explorer->pin().has_value()); // the same point of the next frame
    QTest::keyClick(m_explorer, Qt::Key_Escape);
    QVERIFY(!m_explorer->pin().has_value());
}

void ExplorerPlayTest::spacePlaysAndPauses()
{
    openExplorer();
    // At 60 frames per second, all five frames come well within the timeout; each picture shown
    // adds its input text to seen.
    bar<QSpinBox>("frameRate")->setValue(60);
    std::set<std::string> seen;
    connect(m_explorer, &ExplorerWindow::pictureShown, this,
        [&](int) { seen.insert(m_explorer->data()->inputText); });
    QTest::keyClick(m_explorer, Qt::Key_Space);
    QVERIFY(m_explorer->playing());
    // Round the end to the first frame and on.
    QTRY_VERIFY_WITH_TIMEOUT(seen.size() == kFrames, 10000);
    QTest::keyClick(m_explorer, Qt::Key_Space);
    QVERIFY(!m_explorer->playing());
    waitForPicture();
    // A paused frame is exact, and stays.
    QCOMPARE(m_explorer->picture()->coarseness, 1);
    const std::string paused = m_explorer->data()->inputText;
    // After 100 ms the input text must not have moved on from the paused frame.
    QTest::qWait(100);
    QCOMPARE(m_explorer->data()->inputText, paused);
    QCOMPARE(m_explorer->frames()->selection.playing, false);
    // The play button does the same.
    QSignalSpy shown(m_explorer, &ExplorerWindow::pictureShown);
    bar<QToolButton>("framePlay")->click();
    QVERIFY(m_explorer->playing());
    QTRY_VERIFY(shown.count() >= 2);
    bar<QToolButton>("framePlay")->click();
    QVERIFY(!m_explorer->playing());
    waitForPicture();
}

void ExplorerPlayTest::eachFrameIsThePictureOfItsOwnInputOnTheSeriesScale()
{
    // A height factor of 2 sets a form value that the independent request built below also reads.
    form().setText(TextField::HeightFactor, "2");
    openExplorer();
    // The series' largest value: frame 4's peak, at i = 5 (from 0), j = 2 and 3.
    const double seriesMaximum = 3.0 / 1.25;
    // The first picture's coordinates; every frame must keep them.
    const kvx::UserCoordinates square = m_explorer->picture()->wireframe->list().coordinates();
    for (const int k : {4, 0, 2}) {
        bar<QSlider>("frameSlider")->setValue(k);
        waitForPicture();
        const kvx::ExplorerPicture& shown = *m_explorer->picture();
        // Nothing jumps from frame to frame.
        QCOMPARE(shown.wireframe->list().coordinates(), square);

        // A copy of the form with silent status names frame k; a request built from it with the
        // series maximum forced must load the same grid and draw the same points as the window
        // shows.
        kvx::SilentStatus quiet;
        kvx::FormModel alone(form(), quiet);
        alone.setText(TextField::InputFileName, m_run + ":ez[:,:," + std::to_string(k) + "]");
        kvx::RequestOutcome request = kvx::overviewRequest(alone, kvx::OverviewMode::OverviewDrawOnly);
        QVERIFY(request.has_value());
        request->data.options.scaleMaximum = seriesMaximum;
        const kvx::ExplorerLoad own = kvx::loadExplorerData(*request);
        QVERIFY(own.has_value());
        QCOMPARE((*own)->grid.MaxValue, m_explorer->data()->grid.MaxValue);
        const kvx::ExplorerPicture expected = kvx::drawExplorerPicture((*own)->grid, shown.settings, square);
        QCOMPARE(pointsOf(shown.wireframe->list()), pointsOf(expected.wireframe->list()));
        QCOMPARE(pointsOf(shown.contourMap->list()), pointsOf(expected.contourMap->list()));
    }
    // The loop ends on frame 2, whose peak is (1 + 0.5·2)/1.25 = 1.6, and 1.6/2.4 ≈ 0.667.
    QVERIFY(std::fabs(m_explorer->data()->grid.MaxValue - 2.0 / 1.25 / seriesMaximum) < 1e-12);

    // Each frame on its own scale: its peak is 1.
    bar<QCheckBox>("oneScale")->click();
    waitForPicture();
    QCOMPARE(m_explorer->data()->grid.MaxValue, 1.0);
    QCOMPARE(m_explorer->data()->inputText, m_run + ":ez[:,:,2]");
    QCOMPARE(m_explorer->playback()->choice.ownScale, true);
}

void ExplorerPlayTest::theProbeReadsTheFrameOnScreen()
{
    openExplorer();
    const kvx::GridPoint point{2, 3};
    std::vector<QString> lines;
    // Home and End give frames 0 and 4, whose bumps sit at i = 1 and i = 5.
    for (const Qt::Key step : {Qt::Key_Home, Qt::Key_End}) {
        key(step);
        const kvx::ExplorerData& data = *m_explorer->data();
        const QPoint at = m_explorer->canvas().pixelOf(
            ExplorerFigure::ContourMap, kvx::contourMapPlace(data, *m_explorer->picture(), point));
        // The move event is sent straight to the canvas at the pixel of the grid point, and the
        // status must equal probeText for the data on screen.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(m_explorer->canvas().mapToGlobal(at)),
            Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&m_explorer->canvas(), &move);
        QCOMPARE(m_explorer->statusText(), QString::fromStdString(kvx::probeText(data, point)));
        lines.push_back(m_explorer->statusText());
    }
    // The first frame's bump is there, the last one's far off.
    QVERIFY(lines[0] != lines[1]);
}

void ExplorerPlayTest::complexDataPlayTheirPhasesWhenAsked()
{
    // ec has no frame axis, so the source combo offers a still picture and the phases.
    form().setText(TextField::InputFileName, m_run + ":ec");
    form().select(kvx::OptionButton::Amplitude);
    openExplorer();
    // The quantity chosen, as before, until the phases are.
    auto* source = bar<QComboBox>("frameSource");
    QVERIFY(source->isVisible());
    QCOMPARE(source->count(), 2);
    QCOMPARE(source->currentText(), QString("Still picture"));
    // Playing is disabled, and Space does nothing, until phases are chosen.
    QVERIFY(!bar<QToolButton>("framePlay")->isEnabled());
    QCOMPARE(m_explorer->data()->quantity, kvx::Quantity::Amplitude);
    key(Qt::Key_Space);
    QVERIFY(!m_explorer->playing());

    // Emitting activated(1) does what picking the second entry in the combo does.
    emit source->activated(1);
    waitForPicture();
    QCOMPARE(m_explorer->data()->quantity, kvx::Quantity::FieldAtPhase);
    // 36 phases in 10° steps: frame 1 is φ 10° and the slider's maximum is 35.
    QCOMPARE(bar<QLabel>("frameLabel")->text(), QString::fromUtf8("Frame 0   φ 0°"));
    QVERIFY(m_explorer->canvas().caption().front().endsWith(QString::fromUtf8("φ 0°")));
    key(Qt::Key_Right);
    QCOMPARE(bar<QLabel>("frameLabel")->text(), QString::fromUtf8("Frame 1   φ 10°"));
    QCOMPARE(bar<QSlider>("frameSlider")->maximum(), 35);
    QCOMPARE(m_explorer->playback()->choice.phases, std::optional<int>(36));
}

void ExplorerPlayTest::savesTheFramesAsAnAnimation()
{
    openExplorer();
    // Not a type of animation: refused, nothing written.
    const QString avi = m_folder->filePath("frames.avi");
    // The scripted chooser answers the next save request with this path.
    m_chooser->answer(avi.toStdString());
    m_explorer->findChild<QAction*>("saveAnimation")->trigger();
    QVERIFY(m_explorer->statusText().contains("unknown animation type .avi"));
    QVERIFY(!QFile::exists(avi));

    // Every frame of the axis, as the dialog offers them, at the window's size.
    const QString gif = m_folder->filePath("frames.gif");
    m_chooser->answer(gif.toStdString());
    m_explorer->findChild<QAction*>("saveAnimation")->trigger();
    // The status reports all five frames of the axis.
    QCOMPARE(m_explorer->statusText(), "Saved animation " + gif + " (5 frames)");
    QProcess probe;
    // The frame count and size are read back from the GIF with the external ffprobe tool; the test
    // is skipped if it does not start.
    probe.start("ffprobe",
        {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
            "stream=nb_read_frames,width,height", "-of", "csv=p=0", gif});
    if (!probe.waitForStarted()) {
        QSKIP("ffprobe is not installed");
    }
    QVERIFY(probe.waitForFinished());
    const QSize size = m_explorer->canvas().size();
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(),
        QString("%1,%2,5").arg(size.width()).arg(size.height()));
    // The last request to the chooser must carry the save dialog's title.
    QCOMPARE(m_chooser->requests.back().title, std::string("Save Animation"));
}

QTEST_MAIN(ExplorerPlayTest)
#include "ExplorerPlayTest.moc"
