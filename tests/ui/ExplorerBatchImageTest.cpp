// The batch tool's Explorer picture is the one the Explorer saves: the same
// settings at the same size give the same pixels and the same drawing.
#include "app/ExplorerColour.h"
#include "app/ExplorerPicture.h"
#include "form/FormModel.h"
#include "support/ScriptedFileChooser.h"
#include "ui/EM.h"
#include "ui/ExplorerWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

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
    QTest::newRow("lines") << "lines"
                           << "" << false;
    QTest::newRow("colour and lines, grey, coloured wireframe") << "both"
                                                                << "grey" << true;
    QTest::newRow("colour") << "colour"
                            << "" << false;
}

void ExplorerBatchImageTest::theBatchToolWritesWhatTheExplorerSaves()
{
    QFETCH(QString, map);
    QFETCH(QString, colourMap);
    QFETCH(bool, colourWireframe);
    // An example cropped to a region, with axes in units, saved as a parameter file.
    const QDir examples(QString(KVX_SOURCE_DIR) + "/examples");
    m_chooser->answer(examples.filePath("gaussian-2fig.kvx").toStdString());
    trigger(m_window.get(), "miOpenFile");
    kvx::FormModel& form = m_window->form();
    form.setText(TextField::InputFileName, examples.filePath("gaussian.ex").toStdString() + "[5:45, 10:40]");
    form.setText(TextField::DataY, "30");
    form.setText(TextField::DataX, "40");
    form.setText(TextField::ReducedRateX, "0.02");
    form.setText(TextField::RealValueY, "-0.3");
    form.setText(TextField::LegendX, "x (\u00b5m)");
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
    for (const char* name : {"batch.png", "batch.svg"}) {
        QProcess batch;
        batch.start(KVX_BATCH_TOOL,
            QStringList(arguments) << "--explorer-image" << m_folder->filePath(name)
                                   << m_folder->filePath("run.kvx"));
        QVERIFY(batch.waitForFinished(60000));
        QVERIFY2(batch.exitCode() == 0, batch.readAllStandardError().constData());
    }
    const QImage saved(m_folder->filePath("explorer.png"));
    QCOMPARE(saved.size(), size * 2);
    QVERIFY(QImage(m_folder->filePath("batch.png")) == saved);
    QCOMPARE(readAll(m_folder->filePath("batch.svg")), readAll(m_folder->filePath("explorer.svg")));
}

QTEST_MAIN(ExplorerBatchImageTest)
#include "ExplorerBatchImageTest.moc"
