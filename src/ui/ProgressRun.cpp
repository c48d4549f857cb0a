// Long work behind a progress dialog.
#include "ui/ProgressRun.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QProgressDialog>

#include <thread>

namespace kvx::ui {

void runWithProgress(QWidget& parent, const QString& objectName, const QString& title, const QString& label,
    const std::function<void(const ProgressTell& tell, const std::atomic<bool>& cancelled)>& work)
{
    QProgressDialog dialog(label, "Cancel", 0, 0, &parent);
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(title);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    std::atomic<bool> cancelled{false};
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&cancelled] { cancelled = true; });
    QEventLoop loop;
    // Posted to the dialog's thread in order: the last post ends the loop,
    // and the thread is joined before the dialog goes.
    const ProgressTell tell = [&dialog](std::uint64_t done, std::uint64_t count, const QString& text) {
        QMetaObject::invokeMethod(
            &dialog,
            [&dialog, done, count, text] {
                dialog.setMaximum(static_cast<int>(count));
                dialog.setValue(static_cast<int>(done));
                dialog.setLabelText(text);
            },
            Qt::QueuedConnection);
    };
    std::thread worker([&] {
        work(tell, cancelled);
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    dialog.show();
    loop.exec();
    worker.join();
}

} // namespace kvx::ui
