/*
 * Drives EnterAsTab with real key events on a shown dialog, checking that Return and keypad Enter
 * move focus forward, that Shift+Enter moves it back, and that memos, lists, exempted controls and
 * buttons keep their own Enter behaviour. init builds a fresh RecordDialog for each test, installs
 * the filter on it and waits until the window is active, because QTest key clicks only reach a
 * focused widget in an active window. cleanup destroys the dialog, so focus and exemptions never
 * carry over between tests. Each test sets focus and then calls enter(), which targets whichever
 * widget holds focus at that moment.
 */
#include "common/EnterAsTab.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

using common::EnterAsTab;

namespace {
// A record dialog: fields in tab order, a memo, a list and an OK button
// that is the dialog's default button (so a stray Enter would accept it).
struct RecordDialog : QDialog {
    // Members are created in declaration order, and Qt's default tab order follows creation order,
    // so this list is the tab order the tests walk.
    QLineEdit *name = new QLineEdit(this);
    QComboBox *city = new QComboBox(this);
    QSpinBox *count = new QSpinBox(this);
    // A date edit has several sections; Enter must leave the control instead of stepping to its
    // next section.
    QDateEdit *date = new QDateEdit(QDate(2024, 5, 17), this);
    QCheckBox *active = new QCheckBox(QStringLiteral("Aktif"), this);
    QPlainTextEdit *notes = new QPlainTextEdit(this);
    QListWidget *list = new QListWidget(this);
    QLineEdit *special = new QLineEdit(this);
    QPushButton *ok = new QPushButton(QStringLiteral("Tamam"), this);

    RecordDialog()
    {
        // With an editable combo, Enter would normally insert the typed text as an item;
        // enterWalksThroughFields checks that the item count stays zero.
        city->setEditable(true);
        list->addItems({QStringLiteral("a"), QStringLiteral("b")});
        auto *layout = new QVBoxLayout(this);
        for (QWidget *w : std::initializer_list<QWidget *>{name, city, count, date, active, notes, list, special, ok})
            layout->addWidget(w);
        // Making OK the default button means any Enter that leaks through would accept the dialog,
        // which the tests detect through result().
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
};

// Looks up the focus widget at each call, so repeated calls follow focus wherever the previous
// Enter moved it.
void enter(Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, mods);
}
} // namespace

class TestEnterAsTab : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void enterWalksThroughFields();
    void shiftEnterGoesBack();
    void keypadEnterAlsoMoves();
    void memoAndListKeepEnter();
    void exemptControlKeepsEnter();
    void enterPressesButtons();
    void otherWindowsAreUntouched();

private:
    std::unique_ptr<RecordDialog> m_dlg;
};

void TestEnterAsTab::init()
{
    m_dlg = std::make_unique<RecordDialog>();
    // The filter is installed before show(), and only on this dialog; otherWindowsAreUntouched
    // relies on that scope.
    EnterAsTab::install(m_dlg.get());
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowActive(m_dlg.get()));
}

void TestEnterAsTab::cleanup()
{
    m_dlg.reset();
}

void TestEnterAsTab::enterWalksThroughFields()
{
    RecordDialog &d = *m_dlg;
    d.name->setFocus();
    // The walk stops at notes, because the memo keeps Enter for itself and one more Enter would
    // not move focus on.
    const QList<QWidget *> expected{d.city, d.count, d.date, d.active, d.notes};
    for (QWidget *w : expected) {
        enter();
        QCOMPARE(QApplication::focusWidget(), w);
    }
    // The date edit went to the next control, not to its next section, and
    // the default button never fired.
    QVERIFY(d.isVisible());
    // Rejected is the initial result, so it stays Rejected only if the default button never fired
    // during the walk.
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(d.city->count(), 0); // Enter did not add the typed text as an item
}

void TestEnterAsTab::shiftEnterGoesBack()
{
    m_dlg->active->setFocus();
    enter(Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), m_dlg->date);
    enter(Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), m_dlg->count);
}

void TestEnterAsTab::keypadEnterAlsoMoves()
{
    m_dlg->name->setFocus();
    // Keypad Enter arrives as Key_Enter with KeypadModifier, a different key from Return, and must
    // move focus the same way.
    QTest::keyClick(m_dlg->name, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), m_dlg->city);
}

void TestEnterAsTab::memoAndListKeepEnter()
{
    RecordDialog &d = *m_dlg;
    d.notes->setFocus();
    QTest::keyClicks(d.notes, QStringLiteral("a"));
    enter();
    QTest::keyClicks(d.notes, QStringLiteral("b"));
    QCOMPARE(QApplication::focusWidget(), d.notes);
    // Typing a, Enter, b yields a newline between the letters, showing the memo received the key
    // instead of focus moving.
    QCOMPARE(d.notes->toPlainText(), QStringLiteral("a\nb"));

    // A list keeps Enter for its row command (here Qt's activation).
    d.list->setFocus();
    // A current row is needed for Enter to activate an item; exactly one itemActivated signal must
    // be emitted.
    d.list->setCurrentRow(1);
    QSignalSpy activated(d.list, &QListWidget::itemActivated);
    enter();
    QCOMPARE(activated.size(), 1);
}

void TestEnterAsTab::exemptControlKeepsEnter()
{
    m_dlg->special->setFocus();
    // Exempting works after install, since init already installed the filter before this call.
    EnterAsTab::exempt(m_dlg->special);
    QSignalSpy returned(m_dlg->special, &QLineEdit::returnPressed);
    enter();
    QCOMPARE(returned.size(), 1);
}

void TestEnterAsTab::enterPressesButtons()
{
    // In a dialog Qt presses the focused button itself.
    m_dlg->ok->setFocus();
    enter();
    // Focus stays on OK, and the dialog's own handling of a focused button accepts it.
    QCOMPARE(m_dlg->result(), int(QDialog::Accepted));

    // In a plain window it would not; the filter presses it.
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *button = new QPushButton(QStringLiteral("Kaydet"), &window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(button);
    // The plain window gets its own install; the first Enter moves focus from the edit to the
    // button and the second clicks it once.
    EnterAsTab::install(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy clicked(button, &QPushButton::clicked);
    edit->setFocus();
    enter();
    QCOMPARE(QApplication::focusWidget(), button);
    enter();
    QCOMPARE(clicked.size(), 1);
}

void TestEnterAsTab::otherWindowsAreUntouched()
{
    // This dialog never has the filter installed, so Enter stays in the edit and fires
    // returnPressed, even while m_dlg from init keeps its filter.
    QDialog other;
    auto *edit = new QLineEdit(&other);
    auto *second = new QLineEdit(&other);
    auto *layout = new QVBoxLayout(&other);
    layout->addWidget(edit);
    layout->addWidget(second);
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QSignalSpy returned(edit, &QLineEdit::returnPressed);
    edit->setFocus();
    enter();
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(returned.size(), 1);
}

QTEST_MAIN(TestEnterAsTab)
#include "test_enterastab.moc"
