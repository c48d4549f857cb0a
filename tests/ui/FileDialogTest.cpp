// The main window's one file dialog as its commands open it: the entries and
// title they ask for, what each entry lists, its size, and the name field's
// completions; the figure windows' Save Image dialog and its image types.
#include "UserInput.h"
#include "render/FigureImageFile.h"
#include "ui/AppFont.h"
#include "ui/EM.h"
#include "ui/FigureWindowWidget.h"
#include "ui/QtFigureWindows.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>

using kvx::ui::EM;

namespace {

// Finds the entry box by the object name Qt gives it inside a widget-based QFileDialog.
QComboBox* fileTypes(QFileDialog& dialog)
{
    return dialog.findChild<QComboBox*>("fileTypeCombo");
}

// Returns each entry's text in combo order, which the tests compare with the order the commands
// declare.
QStringList entries(QFileDialog& dialog)
{
    QStringList texts;
    QComboBox* combo = fileTypes(dialog);
    for (int i = 0; i < combo->count(); ++i) {
        texts << combo->itemText(i);
    }
    return texts;
}

// The names the dialog's list shows in its folder, once loading has settled
// on the expected ones or a few seconds have passed.
QStringList listedNames(QFileDialog& dialog, const QStringList& expected)
{
    auto* list = dialog.findChild<QListView*>("listView");
    // The names are read again and sorted on each poll, so the expected list must be sorted too,
    // as every data row's is; the wait ends at the first match.
    QStringList names;
    // A timeout shows as the names differing from the expected ones.
    (void)QTest::qWaitFor([&] {
        names.clear();
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row) {
            names << list->model()->index(row, 0, root).data().toString();
        }
        names.sort();
        return names == expected;
    });
    return names;
}

} // namespace

class FileDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsTheCommandsEntriesAndTitle_data();
    void showsTheCommandsEntriesAndTitle();
    void eachEntryListsItsFiles_data();
    void eachEntryListsItsFiles();
    void opensAtItsFirstSizeAndKeepsTheUsersSize();
    void keepsTheEntryLastChosen();
    void detailsShowWhole();
    void noCompletionsOutliveTheDialog();
    void theImageDialogOffersEachTypeAndItsExtension();

private:
    // Runs whileOpen inside the dialog the action opens, then cancels the
    // dialog unless whileOpen closed it.
    void withDialog(const char* action, const std::function<void(QFileDialog&)>& whileOpen)
    {
        // Queued with a zero timeout before the trigger, so it runs from the event loop once the
        // dialog is up; callers read what whileOpen captured right after this returns, so the
        // dialog is expected to be modal, with the trigger returning only when it closes.
        QTimer::singleShot(0, m_window.get(), [&] {
            auto* dialog = m_window->findChild<QFileDialog*>("fileDialog");
            whileOpen(*dialog);
            // whileOpen may already have closed the dialog, for instance by pressing Return, so
            // only a dialog still visible is rejected.
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
        m_window->findChild<QAction*>(action)->trigger();
    }
    // Every file gets the same small text, since only the names matter for the listings; a QVERIFY
    // failure in here returns from this helper only.
    void writeFile(const QString& name)
    {
        QFile file(m_folder->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("3 2\n1\n2\n3\n4\n5\n6\n");
    }

    std::unique_ptr<EM> m_window;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void FileDialogTest::init()
{
    // A fresh folder and a fresh main window for each test, so files, remembered entries and
    // dialog sizes never carry over; cleanup drops the window before the folder.
    m_folder = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<EM>(); // with its own dialog
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void FileDialogTest::cleanup()
{
    m_window.reset();
    m_folder.reset();
}

void FileDialogTest::showsTheCommandsEntriesAndTitle_data()
{
    // Each row gives the command's action name, the dialog title, its entries in order, and the
    // index selected on opening: Parameter Files for Open, the combined Field data entry for Find
    // File Name.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("selected");
    QTest::newRow("Open") << "miOpenFile"
                          << "Parameter File Open"
                          << QStringList{"All Files (*.*)", "Parameter Files (*.kvx)"} << 1;
    QTest::newRow("Find File Name")
        << "miFindFileName"
        << "Input File Open"
        << QStringList{"File(*.dat)", "All Files (*.*)", "Files (*.ex,*.ey,*.ez,*.hx,*.hy,*.hz)",
               "HDF5 (*.h5 *.hdf5)", "NumPy (*.npy)",
               "Field data (*.dat *.ex *.ey *.ez *.hx *.hy *.hz *.h5 *.hdf5 *.npy)"}
        << 5;
}

void FileDialogTest::showsTheCommandsEntriesAndTitle()
{
    QFETCH(QString, action);
    QFETCH(QString, title);
    QFETCH(QStringList, entries);
    QFETCH(int, selected);
    QString shownTitle;
    QStringList shown;
    int current = -1;
    withDialog(action.toUtf8().constData(), [&](QFileDialog& dialog) {
        shownTitle = dialog.windowTitle();
        shown = ::entries(dialog);
        current = fileTypes(dialog)->currentIndex();
    });
    QCOMPARE(shownTitle, title);
    QCOMPARE(shown, entries);
    QCOMPARE(current, selected);
}

void FileDialogTest::eachEntryListsItsFiles_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QStringList>("listed");
    // run1 has no extension, so it appears only under All Files; every other row lists, sorted,
    // the files its patterns match.
    const QStringList all{"a.kvx", "b.dat", "c.ex", "d.hz", "e.h5", "f.hdf5", "g.npy", "run1"};
    QTest::newRow("All Files (*.*) in Open") << "miOpenFile" << 0 << all;
    QTest::newRow("Parameter Files") << "miOpenFile" << 1 << QStringList{"a.kvx"};
    QTest::newRow("File(*.dat)") << "miFindFileName" << 0 << QStringList{"b.dat"};
    QTest::newRow("All Files (*.*) in Find") << "miFindFileName" << 1 << all;
    QTest::newRow("Files (*.ex,...)") << "miFindFileName" << 2 << QStringList{"c.ex", "d.hz"};
    QTest::newRow("HDF5") << "miFindFileName" << 3 << QStringList{"e.h5", "f.hdf5"};
    QTest::newRow("NumPy") << "miFindFileName" << 4 << QStringList{"g.npy"};
    QTest::newRow("Field data") << "miFindFileName" << 5
                                << QStringList{"b.dat", "c.ex", "d.hz", "e.h5", "f.hdf5", "g.npy"};
}

void FileDialogTest::eachEntryListsItsFiles()
{
    QFETCH(QString, action);
    QFETCH(int, entry);
    QFETCH(QStringList, listed);
    // The same eight files are written for every row, so the rows differ only in the entry picked.
    for (const char* name : {"a.kvx", "b.dat", "c.ex", "d.hz", "e.h5", "f.hdf5", "g.npy", "run1"}) {
        writeFile(name);
    }
    QStringList names;
    withDialog(action.toUtf8().constData(), [&](QFileDialog& dialog) {
        dialog.setDirectory(m_folder->path());
        // Picked from the keyboard, as a user would.
        QComboBox* combo = fileTypes(dialog);
        combo->setFocus();
        // Home goes to entry 0 and each Down moves one further, so entry 3 takes three presses and
        // lands on HDF5.
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < entry; ++i) {
            QTest::keyClick(combo, Qt::Key_Down);
        }
        names = listedNames(dialog, listed);
    });
    QCOMPARE(names, listed);
}

// The entry chosen last in Find File Name's dialog comes back there, not in
// another command's.
void FileDialogTest::keepsTheEntryLastChosen()
{
    withDialog("miFindFileName", [&](QFileDialog& dialog) {
        QComboBox* combo = fileTypes(dialog);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClick(combo, Qt::Key_Down);
    });
    // Find's choice, entry 3 after Home and three Downs, must not reach Open, which still opens on
    // its own entry 1, Parameter Files.
    int open = -1;
    withDialog("miOpenFile", [&](QFileDialog& dialog) { open = fileTypes(dialog)->currentIndex(); });
    QCOMPARE(open, 1);
    int find = -1;
    withDialog("miFindFileName", [&](QFileDialog& dialog) { find = fileTypes(dialog)->currentIndex(); });
    QCOMPARE(find, 3);
}

void FileDialogTest::opensAtItsFirstSizeAndKeepsTheUsersSize()
{
    QSize first; // the offscreen screen, 800 x 600, has room for it
    withDialog("miOpenFile", [&](QFileDialog& dialog) {
        first = dialog.size();
        // Both commands use the same dialog, so a size the user sets in Open's must come back in
        // Find's: first 800 by 500, then 660 by 440.
        dialog.resize(660, 440); // the user's size
    });
    QCOMPARE(first, QSize(800, 500));
    QSize second;
    withDialog("miFindFileName", [&](QFileDialog& dialog) { second = dialog.size(); });
    QCOMPARE(second, QSize(660, 440));
}

// Sizes, types and dates were cut short ("125…tes", "13 Dec …1:10:01").
void FileDialogTest::detailsShowWhole()
{
    // Texts wider than Qt's first column widths: a long name, a large size,
    // a long type.
    for (const char* name : {"gaussian-beam-waist-study.kvx", "results.tar.gz", "run1"}) {
        writeFile(name);
    }
    // run1 is grown to 123456789 bytes so that its size column shows a long figure.
    QFile large(m_folder->filePath("run1"));
    QVERIFY(large.resize(123456789));
    QStringList cut;
    withDialog("miOpenFile", [&](QFileDialog& dialog) {
        dialog.setViewMode(QFileDialog::Detail);
        // Open's first entry is All Files, so all three files are listed whatever their extension.
        dialog.selectNameFilter(dialog.nameFilters().constFirst()); // All Files
        dialog.setDirectory(m_folder->path());
        auto* tree = dialog.findChild<QTreeView*>("treeView");
        const QFontMetrics metrics = tree->fontMetrics();
        // Room for the text and the cell's margins; a timeout leaves the list of cut cells.
        (void)QTest::qWaitFor([&] {
            cut.clear();
            const QModelIndex root = tree->rootIndex();
            // Until the model holds all three rows the check fails, so a folder still loading is
            // never taken for columns that fit.
            if (tree->model()->rowCount(root) != 3) {
                cut << "(not loaded)";
                return false;
            }
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < 4; ++column) {
                    const QString text = tree->model()->index(row, column, root).data().toString();
                    // A cell fits when its text width, plus the icon width and 4 in the first
                    // column, plus 6 for margins, is within the column width; a 150-pixel name
                    // with a 16-pixel icon needs a column of 176.
                    const int icon = column == 0 ? tree->iconSize().width() + 4 : 0;
                    if (metrics.horizontalAdvance(text) + icon + 6 > tree->columnWidth(column)) {
                        cut << text;
                    }
                }
            }
            return cut.isEmpty();
        });
    });
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(" / ")));
}

void FileDialogTest::noCompletionsOutliveTheDialog()
{
    writeFile("run1.ex");
    QAbstractItemView* popup = nullptr;
    bool shownWhileTyping = false;
    withDialog("miFindFileName", [&](QFileDialog& dialog) {
        dialog.setDirectory(m_folder->path());
        // In Find File Name's entries, index 1 is All Files; listedNames then waits until run1.ex
        // is listed before anything is typed.
        dialog.selectNameFilter(dialog.nameFilters().at(1)); // All Files
        listedNames(dialog, {"run1.ex"});
        auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
        edit->clear();
        edit->setFocus();
        // Typing "ru" should offer run1.ex; the wait gives the popup up to two seconds to appear.
        QTest::keyClicks(edit, "ru");
        popup = edit->completer()->popup();
        shownWhileTyping = QTest::qWaitFor([&] { return popup->isVisible(); }, 2000);
        // Enter straight to the field: the dialog takes the name while the
        // completions are still up.
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QVERIFY(shownWhileTyping);
    QVERIFY(popup != nullptr);
    // Closing the dialog while the popup is up must hide the popup too.
    QVERIFY(!popup->isVisible());

    // The completer pops up again by itself once its folder has loaded, which
    // can come after the dialog has closed.
    auto* dialog = m_window->findChild<QFileDialog*>("fileDialog");
    QVERIFY(!dialog->isVisible());
    // Forcing a completion on the closed dialog's name field stands in for a late pop-up; QTRY
    // polls until it is hidden again.
    dialog->findChild<QLineEdit*>("fileNameEdit")->completer()->complete();
    QTRY_VERIFY(!popup->isVisible());
}

void FileDialogTest::theImageDialogOffersEachTypeAndItsExtension()
{
    using kvx::testing::clickOn;
    using kvx::testing::typeInto;
    // A single-figure Overview gives a window with a Save Image action; init sets no scripted
    // chooser here, so the real image dialog opens.
    typeInto(*m_window, "txtInputFileName", QString(KVX_SOURCE_DIR) + "/examples/gaussian.ex");
    typeInto(*m_window, "txtDataY", "61");
    typeInto(*m_window, "txtDataX", "61");
    clickOn(*m_window, "Option9"); // 1 Figure
    clickOn(*m_window, "cmdOverview");
    kvx::ui::FigureWindowWidget* figure = m_window->figureWindows().existing(kvx::FigureWindow::SingleFig);
    QVERIFY(figure != nullptr);

    QStringList expected;
    int jpegEntry = -1;
    // Each expected entry is the type's description followed by its extensions as patterns joined
    // by spaces, so extensions jpg and jpeg give "JPEG image (*.jpg *.jpeg)"; jpegEntry records
    // JPEG's index.
    for (const kvx::render::ImageType& type : kvx::render::imageTypes()) {
        QStringList patterns;
        for (const std::string& extension : type.extensions) {
            patterns << "*." + QString::fromStdString(extension);
        }
        if (type.format == kvx::render::ImageFormat::Jpeg) {
            jpegEntry = static_cast<int>(expected.size());
        }
        expected << QString::fromStdString(type.description) + " (" + patterns.join(' ') + ")";
    }
    if (jpegEntry < 0) {
        QSKIP("Qt has no JPEG writer here");
    }
    QStringList shown;
    // The flags start opposite to what the test expects, so if the queued code never ran both
    // checks fail.
    bool scaleForSvg = true;
    bool scaleForJpeg = false;
    QTimer::singleShot(0, m_window.get(), [&] {
        auto* dialog = m_window->findChild<QFileDialog*>("imageFileDialog");
        shown = entries(*dialog);
        auto* scale = dialog->findChild<QSpinBox*>("imageScale");
        QComboBox* combo = fileTypes(*dialog);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        QTest::keyClick(combo, Qt::Key_Down); // SVG
        scaleForSvg = scale->isEnabled();
        // The combo is already on entry 1, so jpegEntry - 1 more presses reach JPEG; with JPEG at
        // index 3 that would be two.
        for (int i = 1; i < jpegEntry; ++i) {
            QTest::keyClick(combo, Qt::Key_Down);
        }
        scaleForJpeg = scale->isEnabled();
        // A name typed without an extension takes the entry's.
        dialog->setDirectory(m_folder->path());
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, "figure");
        // Return accepts the name; with JPEG chosen and no extension typed, the file must be saved
        // as figure.jpg.
        QTest::keyClick(name, Qt::Key_Return);
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
    figure->findChild<QAction*>("saveImage")->trigger();
    QCOMPARE(shown, expected);
    QVERIFY(!scaleForSvg);
    QVERIFY(scaleForJpeg);
    // The saved file must exist under the JPEG name and begin with the same bytes the save test
    // expects of a JPEG.
    QFile saved(m_folder->filePath("figure.jpg"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().startsWith("\xFF\xD8\xFF"));
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    kvx::ui::applyAppearance(app);
    FileDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FileDialogTest.moc"
