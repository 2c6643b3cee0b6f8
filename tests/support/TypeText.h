#pragma once
// Types text into a widget one key event per character, carrying the
// character as the event's text. QTest::keyClicks cannot type letters such as
// Ş, ğ, ı or İ (it asserts on characters outside Latin-1), which the
// program's users type all day.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace testsupport {

inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // Plain ASCII letters and digits carry their own key code; the rest
        // go as an unknown key with text, as an input method would send them.
        const int key = c.unicode() < 0x80 && c.isLetterOrNumber() ? c.toUpper().unicode() : 0;
        const Qt::KeyboardModifiers mods = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QKeyEvent press(QEvent::KeyPress, key, mods, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace testsupport
