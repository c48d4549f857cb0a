// The main window driven as a user drives it: typing a field's whole text,
// clicking a button by its name.
#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest>

namespace kvx::testing {

// Replaces the text of the line edit `field` of `window` key by key.
inline void typeInto(QWidget& window, const char* field, const QString& text)
{
    auto* edit = window.findChild<QLineEdit*>(field);
    QVERIFY2(edit != nullptr, field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

inline void clickOn(QWidget& window, const char* name)
{
    auto* button = window.findChild<QAbstractButton*>(name);
    QVERIFY2(button != nullptr, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace kvx::testing
