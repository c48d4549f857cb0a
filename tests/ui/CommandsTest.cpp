// The main window's commands through its menus, toolbar and buttons: file
// naming, parameter files, help, About, and the batch tool reproducing what
// the Overview button writes.
#include "app/FileChooser.h"
#include "app/FormModel.h"
#include "ui/AboutWindow.h"
#include "ui/AppFont.h"
#include "ui/EM.h"
#include "ui/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <deque>
#include <memory>

using kvx::ui::EM;

namespace {

// Answers each file dialog with the next queued path; nothing is a cancel.
class QueuedChooser : public kvx::FileChooser {
public:
    explicit QueuedChooser(std::deque<std::optional<std::string>>& answers)
        : m_answers(answers)
    {
    }
    std::optional<std::string> chooseFile(const kvx::FileDialogRequest& request) override
    {
        titles.push_back(request.title);
        if (m_answers.empty()) {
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
    void theFileDialogShowsTheCommandsFiltersAndTitle();

private:
    QLineEdit* field(const char* name) const { return m_window->findChild<QLineEdit*>(name); }
    void trigger(const char* action) { m_window->findChild<QAction*>(action)->trigger(); }
    // An Overview refused for its Data X leaves a message standing.
    void leaveAStaleMessage()
    {
        type("txtDataX", "0");
        trigger("miOverview");
        QVERIFY2(m_window->statusText().startsWith("Data X"), qPrintable(m_window->statusText()));
    }
    void type(const char* name, const QString& text)
    {
        field(name)->selectAll();
        QTest::keyClick(field(name), Qt::Key_Backspace);
        // A key event carrying the text, as an input method delivers wide text.
        QTest::sendKeyEvent(QTest::Click, field(name), Qt::Key_unknown, text, Qt::NoModifier);
    }

    std::unique_ptr<EM> m_window;
    std::deque<std::optional<std::string>> m_answers;
    QueuedChooser* m_chooser = nullptr;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void CommandsTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_answers.clear();
    m_window = std::make_unique<EM>();
    auto chooser = std::make_unique<QueuedChooser>(m_answers);
    m_chooser = chooser.get();
    m_window->setFileChooser(std::move(chooser));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void CommandsTest::cleanup()
{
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
    m_answers = {data.toStdString(), data.toStdString()};

    QTest::mouseClick(m_window->findChild<QPushButton*>("cmdFindFileName"), Qt::LeftButton);
    QCOMPARE(field("txtOutputFileName")->text(), m_folder->filePath("run1ex"));
    QCOMPARE(field("txtParameterFileName")->text(), m_folder->filePath("run1ex.kvx"));
    QCOMPARE(field("txtDataX")->text(), QString(" 41"));
    QCOMPARE(field("txtDataY")->text(), QString(" 31"));
    QCOMPARE(m_chooser->titles.back(), std::string("Input File Open"));

    trigger("FindFileName"); // the toolbar's button
    QCOMPARE(field("txtOutputFileName")->text(), m_folder->filePath("run1"));

    type("txtSubName", "_A");
    QTest::mouseClick(m_window->findChild<QPushButton*>("cmdMakeFile"), Qt::LeftButton);
    QCOMPARE(field("txtOutputFileName")->text(), m_folder->filePath("run1_a"));
    QCOMPARE(field("txtParameterFileName")->text(), m_folder->filePath("run1_a.kvx"));
}

void CommandsTest::saveThenOpenRestoresTheWindow()
{
    const QString saved = m_folder->filePath("set.kvx");
    type("txtParameterFileName", saved);
    type("txtDataX", "12abc");
    type("txtStepX", "2.5");
    type("txtLegendX", "Ｅｘ");
    QTest::mouseClick(m_window->findChild<QCheckBox*>("chkHiddenLine"), Qt::LeftButton);
    QTest::mouseClick(m_window->findChild<QRadioButton*>("Option2"), Qt::LeftButton);
    trigger("miSave");
    QVERIFY(QFile::exists(saved));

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
    m_answers = {std::nullopt, std::nullopt};
    trigger("miFindFileName");
    trigger("miOpenFile");
    QCOMPARE(field("txtInputFileName")->text(), QString("kept.dat"));
    QCOMPARE(m_window->statusText(), stale);
}

void CommandsTest::successfulCommandsClearAStaleMessage_data()
{
    QTest::addColumn<QString>("action");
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

void CommandsTest::theFileDialogShowsTheCommandsFiltersAndTitle()
{
    EM window; // with its own dialog
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QString title;
    QStringList filters;
    QString selected;
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = window.findChild<QFileDialog*>("fileDialog");
        QVERIFY(dialog != nullptr);
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        selected = dialog->selectedNameFilter();
        dialog->reject();
    });
    window.findChild<QAction*>("miOpenFile")->trigger();
    QCOMPARE(title, QString("Parameter File Open"));
    QCOMPARE(filters, (QStringList{"All Files (*.*)", "Parameter Files (*.kvx)"}));
    QCOMPARE(selected, QString("Parameter Files (*.kvx)"));
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    kvx::ui::applyAppearance(app);
    CommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CommandsTest.moc"
