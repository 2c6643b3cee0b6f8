#include "common/EnterAsTab.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

namespace common {

namespace {
const char *const ExemptProperty = "kuryonEnterAsTabExempt";

// focusNextPrevChild is protected; a pointer to the member taken through a
// derived class is the legal way to call it on any widget.
struct FocusAccess : QWidget {
    using QWidget::focusNextPrevChild;
};

enum class Action { Leave, Move, Press };

Action actionFor(QWidget *target, QWidget *window)
{
    for (QWidget *w = target; w && w != window; w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView *>(w))
            return Action::Leave;
        if (w->property(ExemptProperty).toBool())
            return Action::Leave;
    }
    // The innermost control decides: the line edit of an editable combo box
    // or of a spin box counts as a field just like its owner.
    for (QWidget *w = target; w && w != window; w = w->parentWidget()) {
        if (qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w))
            return Action::Leave;
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)
            || qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w))
            return Action::Move;
        if (auto *push = qobject_cast<QPushButton *>(w)) {
            // In dialogs Qt presses a focused button on Enter by itself; in
            // other windows it would not.
            return (push->autoDefault() || push->isDefault()) ? Action::Leave : Action::Press;
        }
        if (qobject_cast<QAbstractButton *>(w))
            return Action::Press;
    }
    return Action::Leave;
}
} // namespace

EnterAsTab::EnterAsTab(QWidget *window) : QObject(window), m_window(window) {}

EnterAsTab *EnterAsTab::install(QWidget *window)
{
    auto *filter = new EnterAsTab(window);
    // Key events go to the focused control, not to the window, and controls
    // come and go; filtering at the application and checking the window is
    // simpler than following every child.
    qApp->installEventFilter(filter);
    return filter;
}

void EnterAsTab::exempt(QWidget *control, bool on)
{
    control->setProperty(ExemptProperty, on);
}

bool EnterAsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !m_window)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    auto *target = static_cast<QWidget *>(watched);
    if (target->window() != m_window)
        return false;
    return handleKey(target, key);
}

bool EnterAsTab::handleKey(QWidget *target, QKeyEvent *key)
{
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier && mods != Qt::ShiftModifier)
        return false;

    switch (actionFor(target, m_window)) {
    case Action::Leave:
        return false;
    case Action::Press:
        if (auto *button = qobject_cast<QAbstractButton *>(target); button && mods == Qt::NoModifier) {
            button->click();
            return true;
        }
        return false;
    case Action::Move: {
        const bool next = mods == Qt::NoModifier;
        auto move = &FocusAccess::focusNextPrevChild;
        (m_window.data()->*move)(next);
        return true;
    }
    }
    return false;
}

} // namespace common
