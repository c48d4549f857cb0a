// The main window's commands through its menus, toolbar and buttons: file
// naming, parameter files, help, About, and the batch tool reproducing what
// the Overview button writes.
#include "commands/FileChooser.h"
#include "form/FormModel.h"
#include "ui/AboutWindow.h"
#include "ui/AppFont.h"
#include "ui/EM.h"
#include "ui/ElidedLabel.h"
#include "ui/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QtTest>

#include <deque>
#include <memory>

using kvx::ui::EM;

namespace {

// Answers each file dialog with the next queued path; nothing is a cancel.
class QueuedChooser : public kvx::FileChooser {
public:
    // Holds the test's deque by reference. Answers that a test assigns to m_answers after init
    // still reach the chooser the window already owns.
    explicit QueuedChooser(std::deque<std::optional<std::string>>& answers)
        : m_answers(answers)
    {
    }
    std::optional<std::string> chooseFile(const kvx::FileDialogRequest& request) override
    {
        // Every request's title is kept, even for a cancelled one, so a test can tell which dialog
        // a command opened by reading titles.back().
        titles.push_back(request.title);
        if (m_answers.empty()) {
            // An empty queue reads as a cancel, so a command that opens more dialogs than were
            // queued sees the user back out.
            return std::nullopt;
        }
        auto answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    std::vector<std::string> titles;

private:
    std::deque<std::optional<std::string>>& m_answers;
};

// A file that cannot be opened reads as empty, so two missing files would compare equal. The batch
// test therefore checks that the viewer's file is not empty first.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class CommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void findFileNameKeepsOrDropsTheExtensionLetters();
    void saveThenOpenRestoresTheWindow();
    void cancelledDialogsChangeNothing();
    void toolbarGapsDoNothing();
    void aboutIsOneWindowThatOkHides();
    void f1OpensTheHelpAtItsContents();
    void batchToolWritesWhatTheOverviewButtonWrites();
    void successfulCommandsClearAStaleMessage_data();
    void successfulCommandsClearAStaleMessage();
    void aLongMessageIsElidedInTheMiddle();

private:
    // findChild returns null when no widget has the name, and callers use the result straight
    // away, so a misspelled name crashes the test.
    QLineEdit* field(const char* name) const { return m_window->findChild<QLineEdit*>(name); }
    void trigger(const char* action) { m_window->findChild<QAction*>(action)->trigger(); }
    // An Overview refused for its Data X leaves a message standing.
    void leaveAStaleMessage()
    {
        // Data X of 0 is refused, so the Overview leaves a message starting "Data X" for the next
        // step to clear or keep.
        type("txtDataX", "0");
        trigger("miOverview");
        QVERIFY2(m_window->statusText().startsWith("Data X"), qPrintable(m_window->statusText()));
    }
    void type(const char* name, const QString& text)
    {
        field(name)->selectAll();
        // Select-all then Backspace empties the field the way a user would, so the field's edit
        // handling runs before the new text arrives as one key event.
        QTest::keyClick(field(name), Qt::Key_Backspace);
        // A key event carrying the text, as an input method delivers wide text.
        QTest::sendKeyEvent(QTest::Click, field(name), Qt::Key_unknown, text, Qt::NoModifier);
    }

    std::unique_ptr<EM> m_window;
    std::deque<std::optional<std::string>> m_answers;
    // Not owning: the window owns the chooser after setFileChooser, so this pointer is good only
    // while m_window lives.
    QueuedChooser* m_chooser = nullptr;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void CommandsTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    // Cleared before the new chooser takes its reference, so answers left over from an earlier
    // test are never handed out.
    m_answers.clear();
    m_window = std::make_unique<EM>();
    auto chooser = std::make_unique<QueuedChooser>(m_answers);
    m_chooser = chooser.get();
    m_window->setFileChooser(std::move(chooser));
    m_window->show();
    // The test waits until the window is exposed so that later clicks and key events reach it.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void CommandsTest::cleanup()
{
    // The window goes first, then the folder its files were written to.
    m_window.reset();
    m_folder.reset();
}

void CommandsTest::findFileNameKeepsOrDropsTheExtensionLetters()
{
    const QString data = m_folder->filePath("run1.ex");
    QFile file(data);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("41 31\n1 2\n");
    file.close();
    // Two copies of the same path: one for the button's dialog, one for the toolbar's.
    m_answers = {data.toStdString(), data.toStdString()};

    QTest::mouseClick(m_window->findChild<QPushButton*>("cmdFindFileName"), Qt::LeftButton);
    // From the button, "run1.ex" gives output "run1ex", dropping only the dot, while the toolbar
    // below gives "run1". Data X and Y come from the file's first line, "41 31", with a leading
    // space.
    QCOMPARE(field("txtOutputFileName")->text(), m_folder->filePath("run1ex"));
    QCOMPARE(field("txtParameterFileName")->text(), m_folder->filePath("run1ex.kvx"));
    QCOMPARE(field("txtDataX")->text(), QString(" 41"));
    QCOMPARE(field("txtDataY")->text(), QString(" 31"));
    QCOMPARE(m_chooser->titles.back(), std::string("Input File Open"));

    trigger("FindFileName"); // the toolbar's button
    QCOMPARE(field("txtOutputFileName")->text(), m_folder->filePath("run1"));

    type("txtSubName", "_A");
    // The sub name "_A" is added lowercased, giving run1_a and the parameter file run1_a.kvx.
    QTest::mouseClick(m_window->findChild<QPushButton*>("cmdMakeFile"), Qt::LeftButton);
    QCOMPARE(field("txtOutputFileName")->text(), m_folder->filePath("run1_a"));
    QCOMPARE(field("txtParameterFileName")->text(), m_folder->filePath("run1_a.kvx"));
}

void CommandsTest::saveThenOpenRestoresTheWindow()
{
    const QString saved = m_folder->filePath("set.kvx");
    type("txtParameterFileName", saved);
    // After the round trip these read back as " 12" and " 2", while the wide-letter legend comes
    // back unchanged.
    type("txtDataX", "12abc");
    type("txtStepX", "2.5");
    type("txtLegendX", "Ｅｘ");
    QTest::mouseClick(m_window->findChild<QCheckBox*>("chkHiddenLine"), Qt::LeftButton);
    QTest::mouseClick(m_window->findChild<QRadioButton*>("Option2"), Qt::LeftButton);
    trigger("miSave");
    QVERIFY(QFile::exists(saved));

    // New clears the fields, so the checks after Open see what the file restored rather than what
    // was left behind.
    trigger("miNewFile");
    QCOMPARE(field("txtDataX")->text(), QString());
    m_answers = {saved.toStdString()};
    trigger("miOpenFile");
    QCOMPARE(m_chooser->titles.back(), std::string("Parameter File Open"));
    QCOMPARE(field("txtDataX")->text(), QString(" 12"));
    QCOMPARE(field("txtStepX")->text(), QString(" 2"));
    QCOMPARE(field("txtLegendX")->text(), QString("Ｅｘ"));
    QCOMPARE(field("txtParameterFileName")->text(), saved);
    QVERIFY(m_window->findChild<QCheckBox*>("chkHiddenLine")->isChecked());
    QVERIFY(m_window->findChild<QRadioButton*>("Option2")->isChecked());
    QVERIFY(!m_window->findChild<QRadioButton*>("Option1")->isChecked());
}

void CommandsTest::cancelledDialogsChangeNothing()
{
    leaveAStaleMessage();
    const QString stale = m_window->statusText();
    type("txtInputFileName", "kept.dat");
    // One cancel per dialog. The status must still be the stale message, so a cancel neither
    // clears it nor replaces it.
    m_answers = {std::nullopt, std::nullopt};
    trigger("miFindFileName");
    trigger("miOpenFile");
    QCOMPARE(field("txtInputFileName")->text(), QString("kept.dat"));
    QCOMPARE(m_window->statusText(), stale);
}

void CommandsTest::successfulCommandsClearAStaleMessage_data()
{
    QTest::addColumn<QString>("action");
    // Each row's action must clear the message left by leaveAStaleMessage. Menu items and toolbar
    // buttons are listed apart because they are separate QActions.
    QTest::newRow("New from the menu") << "miNewFile";
    QTest::newRow("New from the toolbar") << "New";
    QTest::newRow("Make from the toolbar") << "Make";
    QTest::newRow("About") << "miAbout";
    QTest::newRow("Help contents") << "miContents";
    QTest::newRow("Help from the toolbar") << "Help";
}

void CommandsTest::successfulCommandsClearAStaleMessage()
{
    QFETCH(QString, action);
    leaveAStaleMessage();
    trigger(action.toUtf8().constData());
    QCOMPARE(m_window->statusText(), QString());
}

void CommandsTest::aLongMessageIsElidedInTheMiddle()
{
    auto* line = m_window->findChild<kvx::ui::ElidedLabel*>("statusLine");
    QVERIFY(line != nullptr);
    const int windowWidth = m_window->width();
    // A 120-character name makes the open-failure message far wider than the status line.
    const QString path = m_folder->filePath(QString(120, 'x') + "-the-end.kvx");
    m_answers = {path.toStdString()};
    trigger("miOpenFile"); // the file is not there: the message names it
    const QString message = m_window->statusText();
    QVERIFY2(message.contains(path), qPrintable(message));

    const QString shown = line->text();
    const QChar ellipsis(0x2026);
    QVERIFY2(shown.count(ellipsis) == 1, qPrintable(shown));
    // Exactly one ellipsis is shown, and the shown text fits inside the label's content width.
    QVERIFY(line->fontMetrics().horizontalAdvance(shown) <= line->contentsRect().width());
    // Both ends of the message show, each a good part of the line.
    const QString start = shown.section(ellipsis, 0, 0);
    const QString end = shown.section(ellipsis, 1);
    QVERIFY2(start.size() > 10 && end.size() > 10, qPrintable(shown));
    QVERIFY(message.startsWith(start));
    QVERIFY(message.endsWith(end));
    QCOMPARE(line->toolTip(), message);
    // Eliding, not widening: the window keeps its width despite the long message.
    QCOMPARE(m_window->width(), windowWidth);

    // A message that fits shows whole, until the line gets too narrow for it.
    type("txtStepX", "70000");
    const QString fits = m_window->statusText();
    QVERIFY(!fits.isEmpty());
    QCOMPARE(line->text(), fits);
    // Narrowing the label to half the message's width forces an ellipsis, while statusText still
    // holds the whole message.
    line->resize(line->fontMetrics().horizontalAdvance(fits) / 2, line->height());
    QVERIFY2(line->text().contains(ellipsis), qPrintable(line->text()));
    QCOMPARE(m_window->statusText(), fits);
}

void CommandsTest::toolbarGapsDoNothing()
{
    auto* toolbar = m_window->findChild<QToolBar*>("Toolbar2");
    type("txtAzimuthal", "30");
    for (QAction* action : toolbar->actions()) {
        // Actions with no data are the toolbar's gaps. Clicking each must change no field and set
        // no message.
        if (!action->data().isValid()) {
            QWidget* gap = toolbar->widgetForAction(action);
            QVERIFY(gap != nullptr);
            QTest::mouseClick(gap, Qt::LeftButton);
        }
    }
    QCOMPARE(field("txtAzimuthal")->text(), QString("30"));
    QCOMPARE(m_window->statusText(), QString());
}

void CommandsTest::aboutIsOneWindowThatOkHides()
{
    trigger("miAbout");
    // The second trigger must reuse the first window; the count below checks that only one exists.
    trigger("miAbout");
    const auto abouts = m_window->findChildren<kvx::ui::AboutWindow*>();
    QCOMPARE(abouts.size(), 1);
    kvx::ui::AboutWindow* about = abouts.front();
    QVERIFY(about->isVisible());
    QCOMPARE(about->windowTitle(), QString("Kovane Win About"));
    QCOMPARE(about->size(), QSize(370, 201));
    QTest::mouseClick(about->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QVERIFY(!about->isVisible());
    QCOMPARE(m_window->findChildren<kvx::ui::AboutWindow*>().size(), 1); // hidden, not destroyed
}

void CommandsTest::f1OpensTheHelpAtItsContents()
{
    QTest::keyClick(m_window.get(), Qt::Key_F1);
    kvx::ui::HelpWindow* help = m_window->helpWindow();
    QVERIFY(help != nullptr);
    QVERIFY(help->isVisible());
    const QString text = help->browser()->toPlainText();
    QVERIFY(text.contains("Contents"));
    QVERIFY(text.contains("The field data file"));
}

void CommandsTest::batchToolWritesWhatTheOverviewButtonWrites()
{
    // Open an example, write its files from the viewer, save the settings.
    QDir examples(QString(KVX_SOURCE_DIR) + "/examples");
    // The example's parameter file is loaded first. The input, output and parameter names are then
    // retyped so that everything written lands in the temporary folder.
    m_answers = {examples.filePath("gaussian-2fig.kvx").toStdString()};
    trigger("miOpenFile");
    type("txtInputFileName", examples.filePath("gaussian.ex"));
    type("txtOutputFileName", m_folder->filePath("viewer"));
    type("txtParameterFileName", m_folder->filePath("run.kvx"));
    QTest::mouseClick(m_window->findChild<QPushButton*>("cmdOverview"), Qt::LeftButton);
    QVERIFY2(m_window->statusText().startsWith("Wrote 4 files"), qPrintable(m_window->statusText()));
    trigger("miSave");

    QProcess batch;
    batch.start(KVX_BATCH_TOOL,
        {"--set", "txtOutputFileName=" + m_folder->filePath("batch"), m_folder->filePath("run.kvx")});
    // Waits up to 60 s; a tool that does not finish by then fails the test.
    QVERIFY(batch.waitForFinished(60000));
    QCOMPARE(batch.exitCode(), 0);
    for (const char* extension : {".xyc", ".xya"}) {
        const QByteArray viewer = readAll(m_folder->filePath(QString("viewer") + extension));
        QVERIFY(!viewer.isEmpty());
        QCOMPARE(readAll(m_folder->filePath(QString("batch") + extension)), viewer);
    }
    // The plotter parameter files differ only in the plot data file they name.
    QByteArray viewerQvc = readAll(m_folder->filePath("viewer.qvc"));
    // viewer.qvc names its own plot data file. Swapping that name lets a byte comparison check
    // everything else in the file.
    viewerQvc.replace("viewer.xyc", "batch.xyc");
    QCOMPARE(readAll(m_folder->filePath("batch.qvc")), viewerQvc);
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    kvx::ui::applyAppearance(app);
    CommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CommandsTest.moc"
