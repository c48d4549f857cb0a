// The Explorer's drawing thread: a refusal belongs to the data it refused,
// and a load that failed half-way (out of memory) is tried again.
#include "ui/ExplorerWorker.h"
#include "commands/FormCommands.h"
#include "form/FormModel.h"
#include "model/StatusReporter.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

using kvx::ExplorerFields;
using kvx::ExplorerLoad;
using kvx::FormModel;
using kvx::TextField;
using kvx::ui::ExplorerRequest;
using kvx::ui::ExplorerResult;
using kvx::ui::ExplorerWorker;

class ExplorerWorkerTest : public QObject {
    Q_OBJECT

private slots:
    void aLoadThatThrewIsTriedAgain();
};

void ExplorerWorkerTest::aLoadThatThrewIsTriedAgain()
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("flat.dat").toStdString();
    {
        std::ofstream file(path);
        file << "3 3\n";
        for (int k = 0; k < 9; ++k) {
            file << (k == 4 ? "2" : "1") << '\n';
        }
    }
    kvx::SilentStatus status;
    FormModel form(status);
    kvx::startUp(form);
    form.setText(TextField::InputFileName, path);
    form.setText(TextField::DataX, "3");
    form.setText(TextField::DataY, "3");

    // The first data is refused, the second runs out of memory once.
    int loads = 0;
    const ExplorerWorker::Loader loader = [&loads](const kvx::OverviewRequest& fields) -> ExplorerLoad {
        ++loads;
        if (loads == 1) {
            return kvx::failure("Cannot open data file first.dat: No such file or directory");
        }
        if (loads == 2) {
            throw std::bad_alloc();
        }
        return kvx::loadExplorerData(fields);
    };
    std::vector<ExplorerResult> results;
    ExplorerWorker worker(
        this, [&results](const ExplorerResult& r) { results.push_back(r); }, loader);
    // The first data is another file's.
    const auto ask = [&](std::uint64_t number, const std::string& file) {
        form.setText(TextField::InputFileName, file);
        ExplorerRequest request;
        request.number = number;
        request.job.fields = std::make_shared<ExplorerFields>(form);
        request.wireframeSize = QSize(60, 60);
        request.contourMapSize = QSize(60, 60);
        worker.submit(std::move(request));
        QTRY_COMPARE(results.size(), static_cast<std::size_t>(number));
    };

    ask(1, "first.dat");
    QCOMPARE(QString::fromStdString(results[0].message),
        QString("Cannot open data file first.dat: No such file or directory"));
    ask(2, path);
    QVERIFY(!results[1].ok);
    QVERIFY(results[1].message.starts_with("Not enough memory"));
    // The same data again: loaded, not answered with the first data's refusal.
    ask(3, path);
    QCOMPARE(loads, 3);
    QVERIFY2(results[2].ok, results[2].message.c_str());
    QCOMPARE(results[2].data->grid.CountX, 3);
    // Loaded once: a view of the same data draws from the grid held.
    ask(4, path);
    QVERIFY(results[3].ok);
    QCOMPARE(loads, 3);
}

QTEST_MAIN(ExplorerWorkerTest)
#include "ExplorerWorkerTest.moc"
