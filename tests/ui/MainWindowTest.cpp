// The main window bound to its field model: typing, clicking and moving the
// mouse change the model as its rules say, and the model's changes show.
#include "form/FormModel.h"
#include "ui/AppFont.h"
#include "ui/EM.h"
#include "ui/FrameBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolBar>
#include <QtTest>

#include <memory>

using kvx::CheckBox;
using kvx::OptionButton;
using kvx::TextField;
using kvx::ui::EM;
using kvx::ui::FrameBox;

// Each slot runs against a fresh main window: Qt Test calls init before every test function and
// data row and cleanup after it, so no typed text or checked option carries over from one test to
// the next.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsTheStartValues();
    void layoutMatchesTheFormInTwips_data();
    void layoutMatchesTheFormInTwips();
    void typingIntoDataXTakesDataYAlong();
    void dimensionFrameBackgroundResetsTheView();
    void optionButtonsKeepTheMouseFromTheirFrame();
    void drawingFrameBackgroundForcesTwoFiguresForContours();
    void stepXOutOfRangeIsReportedInTheStatusLine();
    void menuItems_data();
    void menuItems();
    void ctrlXInATextFieldIsExit();
    void toolbarHasItsKeysGapsAndTooltips();
    void newFromMenuAndToolbarDifferInStepY();
    void closingTheWindowEndsTheProgram();

private:
    // Finds a child by object name anywhere in the window's tree. A missing name stops the whole
    // run with qFatal rather than failing one test, because every caller dereferences the result
    // at once.
    template <typename T> T* child(const char* name) const
    {
        T* widget = m_window->findChild<T*>(name);
        if (widget == nullptr) {
            qFatal("no child %s", name);
        }
        return widget;
    }
    QLineEdit* field(const char* name) const { return child<QLineEdit>(name); }
    QAction* action(const char* name) const { return child<QAction>(name); }

    // Owned here so that cleanup can destroy the window between tests; it is null outside a test
    // function.
    std::unique_ptr<EM> m_window;
};

void MainWindowTest::init()
{
    m_window = std::make_unique<EM>();
    m_window->show();
    // Waiting until the window is exposed means geometry, focus and mouse events in the tests act
    // on a laid-out, visible window.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void MainWindowTest::cleanup()
{
    m_window.reset();
}

void MainWindowTest::showsTheStartValues()
{
    QCOMPARE(m_window->windowTitle(), QString("Kovane Win"));
    QCOMPARE(field("txtStepX")->text(), QString("1"));
    QCOMPARE(field("txtStepY")->text(), QString("1"));
    QCOMPARE(field("txtAzimuthal")->text(), QString("225"));
    QCOMPARE(field("txtElevation")->text(), QString("45"));
    QCOMPARE(field("txtContour")->text(), QString("0.1"));
    QCOMPARE(field("txtHeightFactor")->text(), QString("10"));
    QCOMPARE(field("txtRealValueX")->text(), QString("0"));
    QCOMPARE(field("txtDataX")->text(), QString());
    QVERIFY(child<QCheckBox>("chkNormalization")->isChecked());
    QVERIFY(!child<QCheckBox>("Check10")->isChecked());
    QVERIFY(child<QRadioButton>("Option7")->isChecked());
    QVERIFY(child<QRadioButton>("Option1")->isChecked());
    QVERIFY(child<QRadioButton>("Option10")->isChecked());
    QVERIFY(!child<QRadioButton>("Option3")->isChecked());
    // The central widget's size in pixels; 632 is also the width the toolbar test expects.
    QCOMPARE(m_window->centralWidget()->size(), QSize(632, 411));
    // The model holds the checked Normalization box as the number 1.
    QCOMPARE(m_window->form().parameters().Normalization, 1);
}

void MainWindowTest::layoutMatchesTheFormInTwips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("colour");
    // Two frames: the conversion from twips, 15 to a pixel, at the window's
    // left edge and far to the right; the layout table holds the rest.
    QTest::newRow("Frame2") << "Frame2" << QRect(180, 420, 9015, 1695) << "Data  and Parameter Files"
                            << QColor(255, 0, 0);
    // Frame6 is expected at 7260/15 = 484, 2160/15 = 144, size 1935/15 = 129 by 2055/15 = 137
    // pixels; Frame2 is expected at 12, 28, size 601 by 113.
    QTest::newRow("Frame6") << "Frame6" << QRect(7260, 2160, 1935, 2055) << "View" << QColor(192, 0, 192);
}

void MainWindowTest::layoutMatchesTheFormInTwips()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    QFETCH(QColor, colour);
    auto* frame = child<FrameBox>(name.toUtf8().constData());
    // Integer division truncates, but every twip value in the rows is a multiple of 15, so the
    // expected rectangle is exact.
    QCOMPARE(
        frame->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    QCOMPARE(frame->caption(), caption);
    QCOMPARE(frame->captionColour(), colour);
}

void MainWindowTest::typingIntoDataXTakesDataYAlong()
{
    const kvx::ParameterSet& p = m_window->form().parameters();
    QTest::keyClicks(field("txtDataY"), "31");
    // Typing into DataY alone does not reach the model yet.
    QCOMPARE(p.DataY, 0.0);
    QTest::keyClicks(field("txtDataX"), "12abc");
    // The trailing letters don't count toward the number, so DataX reads as 12. Only now is
    // DataY's 31 taken in as well.
    QCOMPARE(p.DataX, 12.0);
    QCOMPARE(p.DataY, 31.0);
    // The form keeps the raw text as typed, apart from the parsed parameter.
    QCOMPARE(m_window->form().text(TextField::DataX), std::string("12abc"));
}

void MainWindowTest::dimensionFrameBackgroundResetsTheView()
{
    kvx::FormModel& form = m_window->form();
    auto* frame8 = child<FrameBox>("Frame8");
    // Option8 selects the 2D contour view and takes the check from Option7.
    QTest::mouseClick(child<QRadioButton>("Option8"), Qt::LeftButton);
    QVERIFY(form.isSelected(OptionButton::Contour2D));
    QVERIFY(!child<QRadioButton>("Option7")->isChecked());
    QTest::mouseClick(child<QRadioButton>("Option2"), Qt::LeftButton);
    QVERIFY(form.isSelected(OptionButton::SixFigures));

    QLineEdit* azimuth = field("txtAzimuthal");
    // Selecting all first makes the typed digits replace 225 instead of being added to it.
    azimuth->selectAll();
    QTest::keyClicks(azimuth, "30");
    QCOMPARE(form.parameters().Azimuthal, 30.0);

    // The frame's background, right of its two options.
    QTest::mouseMove(frame8, QPoint(frame8->width() - 6, frame8->height() - 6));
    // A plain mouse move over the background, with no click, sets the view to 180 and 90 and moves
    // the check from Option2 to Option1.
    QCOMPARE(azimuth->text(), QString("180"));
    QCOMPARE(field("txtElevation")->text(), QString("90"));
    QCOMPARE(form.parameters().Elevation, 90.0);
    QVERIFY(child<QRadioButton>("Option1")->isChecked());
    QVERIFY(!child<QRadioButton>("Option2")->isChecked());
}

void MainWindowTest::optionButtonsKeepTheMouseFromTheirFrame()
{
    QLineEdit* azimuth = field("txtAzimuthal");
    azimuth->selectAll();
    QTest::keyClicks(azimuth, "30");
    QRadioButton* view3d = child<QRadioButton>("Option7");
    // Moving onto Option7 and clicking it must not count as the frame's background, so the typed
    // 30 survives.
    QTest::mouseMove(view3d, view3d->rect().center());
    QTest::mousePress(view3d, Qt::LeftButton);
    QTest::mouseRelease(view3d, Qt::LeftButton);
    QCOMPARE(azimuth->text(), QString("30"));

    auto* frame8 = child<FrameBox>("Frame8");
    // A press on the background while Option7 is selected resets the azimuth to 225, the start
    // value, where the contour case in the previous test gave 180.
    QTest::mousePress(frame8, Qt::LeftButton, {}, QPoint(frame8->width() - 6, frame8->height() - 6));
    QCOMPARE(azimuth->text(), QString("225"));
}

void MainWindowTest::drawingFrameBackgroundForcesTwoFiguresForContours()
{
    auto* frame1 = child<FrameBox>("Frame1");
    QTest::mouseClick(child<QRadioButton>("Option2"), Qt::LeftButton);
    QTest::mouseMove(frame1, QPoint(frame1->width() - 4, frame1->height() - 6));
    // With Option7 still selected, moving over Frame1's background leaves the six-figure choice
    // alone.
    QVERIFY(child<QRadioButton>("Option2")->isChecked()); // 3D View allows six figures

    QTest::mouseClick(child<QRadioButton>("Option8"), Qt::LeftButton);
    QTest::mouseClick(child<QRadioButton>("Option9"), Qt::LeftButton);
    QVERIFY(child<QRadioButton>("Option9")->isChecked());
    QTest::mouseMove(frame1, QPoint(frame1->width() - 4, frame1->height() - 8));
    // With Contour2D and Option9 selected, the same background move replaces Option9 with Option1.
    // The azimuth stays at 225, so this frame does not reset the view the way Frame8 does.
    QVERIFY(child<QRadioButton>("Option1")->isChecked());
    QVERIFY(!child<QRadioButton>("Option9")->isChecked());
    QCOMPARE(field("txtAzimuthal")->text(), QString("225"));
}

void MainWindowTest::stepXOutOfRangeIsReportedInTheStatusLine()
{
    QLineEdit* stepX = field("txtStepX");
    stepX->selectAll();
    // Typed key by key, the field passes through 7, 70, 700 and 7000, all in range. The fifth
    // digit overflows int16_t, so the model keeps the last valid value, 7000, and the status line
    // names the rejected text.
    QTest::keyClicks(stepX, "70000");
    QCOMPARE(m_window->form().parameters().StepX, std::int16_t{7000});
    QCOMPARE(m_window->statusText(), QString("Step X 70000 is outside the range -32768 to 32767"));
    // Back to 7000, which is valid again: the status line clears and the value is unchanged.
    QTest::keyClick(stepX, Qt::Key_Backspace);
    QCOMPARE(m_window->form().parameters().StepX, std::int16_t{7000});
    QCOMPARE(m_window->statusText(), QString());
}

void MainWindowTest::menuItems_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("shortcuts");
    // The lists in a row line up by index. An empty item marks a separator, with an empty shortcut
    // at the same index.
    QTest::newRow("File") << "menFile"
                          << "File (&F)"
                          << QStringList{"New... (&N)", "Open... (&O)", "Save (&S)", "", "Exit (&X)"}
                          << QStringList{"Ctrl+N", "Ctrl+O", "Ctrl+S", "", "Ctrl+X"};
    QTest::newRow("Find/Overview") << "menFIndOverview"
                                   << "Find/Overview(&O)"
                                   << QStringList{"Find File Name (&F)", "", "Overview (&O)", "Explorer (&E)"}
                                   << QStringList{"Ctrl+U", "", "Ctrl+M", "Ctrl+E"};
    QTest::newRow("Help") << "menHelp"
                          << "Help(&H)" << QStringList{"Contents (&T)", "About (&B)"}
                          << QStringList{"F1", "Ctrl+B"};
}

void MainWindowTest::menuItems()
{
    QFETCH(QString, menu);
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    QFETCH(QStringList, shortcuts);
    auto* found = child<QMenu>(menu.toUtf8().constData());
    QCOMPARE(found->title(), title);
    const QList<QAction*> actions = found->actions();
    QCOMPARE(actions.size(), items.size());
    // Separator flag, text and shortcut are checked position by position, so order matters as well
    // as content.
    for (qsizetype i = 0; i < actions.size(); ++i) {
        QCOMPARE(actions[i]->isSeparator(), items[i].isEmpty());
        QCOMPARE(actions[i]->text(), items[i]);
        QCOMPARE(actions[i]->shortcut().toString(), shortcuts[i]);
    }
}

void MainWindowTest::ctrlXInATextFieldIsExit()
{
    QSignalSpy exits(m_window.get(), &EM::exitRequested);
    QLineEdit* dataX = field("txtDataX");
    QTest::keyClicks(dataX, "41");
    // With all the text selected, a cut handled by the line edit would empty the field. The
    // unchanged text below shows that the shortcut went to exit instead.
    dataX->selectAll();
    dataX->setFocus();
    QTest::keyClick(dataX, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(exits.count(), 1);
    QCOMPARE(dataX->text(), QString("41")); // nothing was cut
}

void MainWindowTest::toolbarHasItsKeysGapsAndTooltips()
{
    auto* toolbar = child<QToolBar>("Toolbar2");
    QCOMPARE(toolbar->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(toolbar->width(), 632);
    QStringList keys;
    QStringList tooltips;
    for (QAction* a : toolbar->actions()) {
        // Separators carry no data, so they appear as empty strings in both lists and keep the
        // gaps in their places.
        keys << a->data().toString();
        tooltips << (a->data().isValid() ? a->toolTip() : QString());
    }
    QCOMPARE(keys, (QStringList{"New", "Open", "Make", "Save", "", "FindFileName", "Overview", "", "Help"}));
    QCOMPARE(tooltips,
        (QStringList{"New", "Open", "MakeFileName", "Save", "", "FindFileName", "Overview", "", "Help"}));
    for (QAction* a : toolbar->actions()) {
        if (a->data().isValid()) {
            // Only keyed buttons must have an icon; the failure message names the key.
            QVERIFY2(!a->icon().isNull(), qPrintable(a->data().toString()));
        }
    }
}

void MainWindowTest::newFromMenuAndToolbarDifferInStepY()
{
    QLineEdit* stepY = field("txtStepY");
    stepY->selectAll();
    QTest::keyClicks(stepY, "1.5");
    // The action named New resets StepX and the options but leaves StepY's text at 1.5.
    action("New")->trigger();
    QCOMPARE(stepY->text(), QString("1.5"));
    QCOMPARE(field("txtStepX")->text(), QString());
    QVERIFY(child<QRadioButton>("Option3")->isChecked());
    QVERIFY(!child<QRadioButton>("Option10")->isChecked());
    QVERIFY(!child<QCheckBox>("chkNormalization")->isChecked());

    // miNewFile empties StepY as well, and the model reads the empty field as 0.
    action("miNewFile")->trigger();
    QCOMPARE(stepY->text(), QString());
    QCOMPARE(m_window->form().parameters().StepY, 0.0);
}

void MainWindowTest::closingTheWindowEndsTheProgram()
{
    QSignalSpy exits(m_window.get(), &EM::exitRequested);
    m_window->close();
    // Closing the window emits exitRequested exactly once.
    QCOMPARE(exits.count(), 1);
}

int main(int argc, char* argv[])
{
    // The appearance is applied before init creates any window, so every test sees windows built
    // under it.
    QApplication app(argc, argv);
    kvx::ui::applyAppearance(app);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowTest.moc"
