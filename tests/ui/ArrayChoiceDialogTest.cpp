// The dialog of Find File Name for HDF5 and NumPy files: it lists each
// array, offers the first slice, and takes only a slice that keeps two axes,
// whole or as a region.
#include "ui/ArrayChoiceDialog.h"
#include "ui/AppFont.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

using kvx::ArrayChoice;
using kvx::ArrayChoiceRequest;
using kvx::ui::ArrayChoiceDialog;

namespace {

ArrayChoiceRequest twoArrays()
{
    // Two candidates in run.h5: "ez" with two axes (4, 5) and "hx" with three (4, 6, 8). The table
    // joins each shape with ×, so hx reads "4 × 6 × 8", and the slice checks below count hx's axis
    // 0 as 4 points.
    return {"run.h5", {{"ez", {{4, 5}, true, "complex128"}}, {"hx", {{4, 6, 8}, false, "float32"}}}};
}

} // namespace

// Each slot builds its own dialog from twoArrays with no parent. It finds widgets by object name
// ("arrays", "axisN", "problem"), so renaming one in the dialog breaks these lookups.
class ArrayChoiceDialogTest : public QObject {
    Q_OBJECT

private slots:
    void listsEachArrayWithShapeAndType();
    void aSliceOfTheChosenArrayIsTaken();
    void aRegionOfTheKeptAxesIsTakenOrRefused();
    void aSliceThatKeepsOtherThanTwoAxesIsRefusedInTheDialog();
};

void ArrayChoiceDialogTest::listsEachArrayWithShapeAndType()
{
    ArrayChoiceDialog dialog(twoArrays(), nullptr);
    auto* table = dialog.findChild<QTableWidget*>("arrays");
    QVERIFY(table != nullptr);
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(0, 0)->text(), QString("ez"));
    QCOMPARE(table->item(0, 1)->text(), QString("4 × 5"));
    QCOMPARE(table->item(0, 2)->text(), QString("complex128"));
    QCOMPARE(table->item(1, 1)->text(), QString("4 × 6 × 8"));
    // An array of two axes kept whole needs no slice; a region typed is one.
    auto* axis0 = dialog.findChild<QLineEdit*>("axis0");
    QVERIFY(axis0 != nullptr);
    QCOMPARE(axis0->text(), QString(":"));
    // With no row chosen by hand, the first candidate is current. Its slice is empty because ":"
    // on both axes of a two-axis array keeps it whole.
    QCOMPARE(dialog.choice().candidate, std::size_t{0});
    QVERIFY(dialog.choice().slice.empty());
    axis0->setText("1:3");
    // "1:3" becomes a range on axis 0 while axis 1 stays nullopt, that is, whole. The spec is no
    // longer empty, yet it still keeps two axes.
    QVERIFY(dialog.choice().slice == (kvx::SliceSpec{kvx::SliceEntry::range(1, 3), std::nullopt}));
}

void ArrayChoiceDialogTest::aSliceOfTheChosenArrayIsTaken()
{
    ArrayChoiceDialog dialog(twoArrays(), nullptr);
    auto* table = dialog.findChild<QTableWidget*>("arrays");
    // Choosing row 1 switches to hx, whose three axes each get a field, axis0 to axis2.
    table->setCurrentCell(1, 0);
    // The first slice is offered: the first two axes kept, the rest at 0.
    QCOMPARE(dialog.findChild<QLineEdit*>("axis2")->text(), QString("0"));
    // The fields start as ":", ":" and "0". Setting axis1 to -1 and axis2 to ":" still keeps two
    // axes (0 and 2), so the spec reads {whole, -1, whole}.
    dialog.findChild<QLineEdit*>("axis1")->setText("-1");
    dialog.findChild<QLineEdit*>("axis2")->setText(":");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const ArrayChoice choice = dialog.choice();
    QCOMPARE(choice.candidate, std::size_t{1});
    QVERIFY(choice.slice == (kvx::SliceSpec{std::nullopt, -1, std::nullopt}));
}

void ArrayChoiceDialogTest::aRegionOfTheKeptAxesIsTakenOrRefused()
{
    ArrayChoiceDialog dialog(twoArrays(), nullptr);
    dialog.findChild<QTableWidget*>("arrays")->setCurrentCell(1, 0);
    auto* axis0 = dialog.findChild<QLineEdit*>("axis0");
    // A second colon, which would start a step, cannot be typed.
    axis0->clear();
    // Typed key by key so the field's input filtering sees each keystroke. setText below goes
    // around it, which is how the out-of-range 1:9 gets into the field.
    QTest::keyClicks(axis0, "-1:3:");
    QCOMPARE(axis0->text(), QString("-1:3"));
    axis0->setText("1:9");
    // The result is set to Rejected first, so an accept that is refused, and leaves it unchanged,
    // can be told apart from one that goes through.
    dialog.setResult(QDialog::Rejected);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The message quotes the whole slice, with axis 2 still at its offered 0, and gives the size
    // of axis 0 (4 points) that 9 passes.
    QCOMPARE(dialog.findChild<QLabel*>("problem")->text(),
        QString("the array[1:9,:,0]: 1:9 lies beyond axis 0, which has 4 points"));
    axis0->setText("-3:");
    dialog.findChild<QLineEdit*>("axis1")->setText("2:5");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // "-3:" is an open range counted from the end. Axis 1's 2:5 lies within its 6 points and axis
    // 2 stays at 0, so two axes remain and the accept goes through.
    QVERIFY(dialog.choice().slice
        == (kvx::SliceSpec{kvx::SliceEntry::range(-3, std::nullopt), kvx::SliceEntry::range(2, 5), 0}));
}

void ArrayChoiceDialogTest::aSliceThatKeepsOtherThanTwoAxesIsRefusedInTheDialog()
{
    ArrayChoiceDialog dialog(twoArrays(), nullptr);
    dialog.findChild<QTableWidget*>("arrays")->setCurrentCell(1, 0);
    // Keeping axis 2 whole as well leaves all three axes of hx, one more than a grid takes.
    dialog.findChild<QLineEdit*>("axis2")->setText(":");
    dialog.setResult(QDialog::Rejected);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.findChild<QLabel*>("problem")->text(),
        QString("The slice keeps 3 axes of the array; a grid needs exactly two (:)"));
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Applied before any dialog is built, so the dialog's widgets are made with the application's
    // appearance.
    kvx::ui::applyAppearance(app);
    ArrayChoiceDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ArrayChoiceDialogTest.moc"
