// What the Explorer's widget tests share: a smooth test field, a file's
// bytes, and opening the Explorer from the main window and waiting for its
// picture.
#pragma once

#include "support/ImageFiles.h"
#include "ui/EM.h"
#include "ui/ExplorerWindow.h"

#include <QAction>
#include <QByteArray>
#include <QFile>
#include <QSize>
#include <QString>
#include <QtTest>

#include <cmath>
#include <vector>

namespace kvx::testing {

// A smooth bump, largest in the middle: real values, nx x ny points, with
// `ripple` × sin 9x added along x.
inline QByteArray bumpFile(int nx, int ny, double ripple = 0.0)
{
    QByteArray text = QByteArray::number(nx) + " " + QByteArray::number(ny) + "\n";
    for (int i = 1; i <= nx; ++i) {
        for (int j = 1; j <= ny; ++j) {
            const double x = (i - 1.0) / (nx - 1) - 0.5;
            const double y = (j - 1.0) / (ny - 1) - 0.5;
            text += QByteArray::number(std::exp(-8 * (x * x + y * y)) + ripple * std::sin(9 * x), 'g', 9)
                + "\n";
        }
    }
    return text;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits until the Explorer has drawn what it was asked for.
inline void waitForPicture(ui::ExplorerWindow& explorer)
{
    QTRY_VERIFY_WITH_TIMEOUT(explorer.idle(), 10000);
}

// Opens the Explorer as its menu item does, at `size` when one is given,
// and waits for its first picture; `explorer` is null when it did not open.
inline void openExplorer(ui::EM& window, ui::ExplorerWindow*& explorer, QSize size = QSize())
{
    auto* item = window.findChild<QAction*>("miExplorer");
    QVERIFY(item != nullptr);
    item->trigger();
    explorer = window.explorer();
    QVERIFY(explorer != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(explorer));
    if (size.isValid()) {
        explorer->resize(size);
    }
    waitForPicture(*explorer);
    QVERIFY(explorer->picture() != nullptr);
}

} // namespace kvx::testing
