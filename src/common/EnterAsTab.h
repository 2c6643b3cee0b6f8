#pragma once
// Enter moves to the next field in record windows and dialogs, as the shop's
// operators are used to from the number pad: Return or Enter in a line edit,
// combo box, spin box, date or time edit, check box or radio button moves the
// focus to the next control (Shift+Enter to the previous one). Buttons are
// pressed by Enter, multi-line texts take it as a new line and lists (and
// editors inside them) keep it for their own command.
#include <QObject>
#include <QPointer>

class QWidget;
class QKeyEvent;

namespace common {

class EnterAsTab : public QObject {
    Q_OBJECT
public:
    // Turns the behaviour on for a window and all its controls, including
    // controls added later. The filter lives as long as the window.
    static EnterAsTab *install(QWidget *window);

    // Leaves Enter on this control to the control itself (for a field whose
    // window gives Enter a meaning of its own).
    static void exempt(QWidget *control, bool on = true);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EnterAsTab(QWidget *window);
    bool handleKey(QWidget *target, QKeyEvent *key);

    QPointer<QWidget> m_window;
};

} // namespace common
