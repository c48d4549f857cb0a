// The batch tool's Explorer picture is the one the Explorer saves: the same
// settings at the same size give the same pixels and the same drawing.
#include "explorer/ExplorerColour.h"
#include "explorer/ExplorerPicture.h"
#include "form/FormModel.h"
#include "support/ScriptedFileChooser.h"
#include "ui/EM.h"
#include "ui/ExplorerFrameBar.h"
#include "ui/ExplorerWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>
#include <memory>
#include <string>

using kvx::TextField;

class ExplorerBatchImageTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theBatchToolWritesWhatTheExplorerSaves_data();
    void theBatchToolWritesWhatTheExplorerSaves();

private:
    void trigger(QWidget* window, const char* name);
    QByteArray readAll(const QString& path);

    std::unique_ptr<kvx::ui::EM> m_window;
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
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void ExplorerBatchImageTest::cleanup()
{
    m_window.reset();
    m_folder.reset();
}

void ExplorerBatchImageTest::trigger(QWidget* window, const char* name)
{
    auto* action = window->findChild<QAction*>(name);
    QVERIFY2(action != nullptr, name);
    action->trigger();
}

QByteArray ExplorerBatchImageTest::readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    const QString region = "[5:45, 10:40]";
    const int amplitude = static_cast<int>(kvx::OptionButton::Amplitude);
    QTest::newRow("lines") << "lines"
                           << "" << false << amplitude << true << "" << region << -1;
    QTest::newRow("colour and lines, grey, coloured wireframe")
        << "both"
        << "grey" << true << amplitude << true << "" << region << -1;
    QTest::newRow("colour") << "colour"
                            << "" << false << amplitude << true << "" << region << -1;
    QTest::newRow("amplitude, normalized decibels")
        << "both"
        << "" << false << amplitude << true << "-30" << region << -1;
    QTest::newRow("intensity, decibels alone, whole")
        << "colour"
        << "" << true << static_cast<int>(kvx::OptionButton::Intensity) << false << "-40"
        << "" << -1;
    QTest::newRow("real part, as read")
        << "both"
        << "" << false << static_cast<int>(kvx::OptionButton::RealPart) << false << "" << region << -1;
    QTest::newRow("imaginary part, normalized, whole")
        << "lines"
        << "" << true << static_cast<int>(kvx::OptionButton::ImaginaryPart) << true << ""
        << "" << -1;
    QTest::newRow("field at phase 40\u00b0") << "both"
                                             << "" << false << amplitude << true << "" << region << 4;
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
    // An example, perhaps cropped, with axes in units, saved as a parameter file.
    const QDir examples(QString(KVX_SOURCE_DIR) + "/examples");
    m_chooser->answer(examples.filePath("gaussian-2fig.kvx").toStdString());
    trigger(m_window.get(), "miOpenFile");
    kvx::FormModel& form = m_window->form();
    form.setText(
        TextField::InputFileName, examples.filePath("gaussian.ex").toStdString() + crop.toStdString());
    form.setText(TextField::DataY, crop.isEmpty() ? "61" : "30");
    form.setText(TextField::DataX, crop.isEmpty() ? "61" : "40");
    form.setText(TextField::ReducedRateX, "0.02");
    form.setText(TextField::RealValueY, "-0.3");
    form.setText(TextField::LegendX, "x (\u00b5m)");
    form.select(static_cast<kvx::OptionButton>(quantity));
    form.setChecked(kvx::CheckBox::Normalization, normalized);
    form.setChecked(kvx::CheckBox::DBTransformation, !cutoff.isEmpty());
    form.setText(TextField::LowerCutoff, cutoff.toStdString());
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
    explorer->setColourChoice(colour);
    if (phase >= 0) {
        auto* source = explorer->frameBar().findChild<QComboBox*>("frameSource");
        QVERIFY(source != nullptr);
        emit source->activated(1);
        QTRY_VERIFY_WITH_TIMEOUT(explorer->idle() && explorer->data() != nullptr
                && explorer->data()->quantity == kvx::Quantity::FieldAtPhase,
            10000);
        explorer->showFrame(static_cast<std::uint64_t>(phase));
        QTRY_VERIFY_WITH_TIMEOUT(explorer->idle() && explorer->frames().has_value()
                && explorer->frames()->selection.index == static_cast<std::uint64_t>(phase),
            10000);
    }
    // The picture of the choice, drawn whole.
    QTRY_VERIFY_WITH_TIMEOUT(explorer->idle() && explorer->picture() != nullptr
            && explorer->picture()->colour.has_value() == colour.any()
            && explorer->picture()->coarseness == 1,
        10000);
    for (const char* name : {"explorer.png", "explorer.svg"}) {
        m_chooser->answer(m_folder->filePath(name).toStdString());
        trigger(explorer, "saveImage");
        QCOMPARE(explorer->statusText(), "Saved image " + m_folder->filePath(name));
    }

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
    QStringList written;
    for (const char* name : {"batch", "vectors"}) {
        const QString suffix = QString(name) == "batch" ? ".png" : ".svg";
        const QString image = m_folder->filePath(name) + (phase >= 0 ? "-%d" : "") + suffix;
        QProcess batch;
        batch.start(KVX_BATCH_TOOL,
            QStringList(arguments) << "--explorer-image" << image << m_folder->filePath("run.kvx"));
        QVERIFY(batch.waitForFinished(60000));
        QVERIFY2(batch.exitCode() == 0, batch.readAllStandardError().constData());
        written << (phase >= 0 ? QString(image).replace("%d", QString::number(phase)) : image);
    }
    const QImage saved(m_folder->filePath("explorer.png"));
    QCOMPARE(saved.size(), size * 2);
    QVERIFY(QImage(written[0]) == saved);
    QCOMPARE(readAll(written[1]), readAll(m_folder->filePath("explorer.svg")));
}

QTEST_MAIN(ExplorerBatchImageTest)
#include "ExplorerBatchImageTest.moc"
