/*
 * Implements a record window and the drop-down that Delete empties. The constructor takes its own
 * dataset from a private session, then either inserts and posts a new row or locates the given id.
 * Subclasses then call addText and addChoice, each of which fills a widget from the row and
 * records a Binding, and end with finish. onTamam writes only the bindings whose shown value
 * changed since loading, then posts and commits through a SaveScope. onIptal cancels the session,
 * which also drops a row inserted for a new record.
 */
#include "definitions/RecordEditor.h"

#include "common/Command.h"
#include "common/EnterAsTab.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace definitions {

void ClearableCombo::keyPressEvent(QKeyEvent *event)
{
    // Index -1 selects no item, and addChoice's value function turns that into a null QVariant.
    // Accepting the event keeps QComboBox from handling the key.
    if (event->key() == Qt::Key_Delete) {
        setCurrentIndex(-1);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

RecordEditor::RecordEditor(data::TFrm_DataModule &dm, Lookup kind, qint64 id, QWidget *parent)
    : EditorDialog(parent), m_table(lookupTable(kind)), m_session(std::make_unique<data::RecordSession>(dm))
{
    m_ds = m_session->copy(*m_table.editDataset(dm));
    m_ds->open();
    // Any negative id means a new row, not only -1.
    if (id < 0) {
        // Posted at once, so the row has its key; "İ&ptal" takes it back.
        m_ds->insert();
        // The key is read between insert and post, so m_id names the row that post stores and that
        // onTamam later touches.
        m_id = m_ds->keyValue();
        m_ds->post();
        m_new = true;
        m_found = true;
    } else {
        // When locate fails, m_found stays false, the fields stay empty and onTamam returns
        // without closing. Only "İ&ptal" then closes the window.
        m_found = m_ds->locate(QStringLiteral("ID"), id);
        m_id = id;
    }

    auto *box = new QGroupBox(this);
    m_form = new QFormLayout(box);
    auto *ok = new QPushButton(QStringLiteral("&Tamam"), this);
    ok->setObjectName(QStringLiteral("Btn_Tamam"));
    auto *cancelButton = new QPushButton(QStringLiteral("İ&ptal"), this);
    cancelButton->setObjectName(QStringLiteral("Btn_Iptal"));
    // With autoDefault off, Enter, which moves focus to the next field here, does not press
    // whichever button has focus.
    for (QPushButton *b : {ok, cancelButton})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &RecordEditor::onTamam);
    connect(cancelButton, &QPushButton::clicked, this, &RecordEditor::onIptal);
    common::EnterAsTab::install(this);
}

RecordEditor::~RecordEditor() = default;

QLineEdit *RecordEditor::addText(const QString &label, const QString &field, const QString &objectName)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    const int i = m_ds->fieldIndex(field);
    // The length limit is applied only when the column reports one. Otherwise the line edit keeps
    // its own default.
    if (i >= 0 && m_ds->columns()[i].length > 0)
        edit->setMaxLength(m_ds->columns()[i].length);
    if (m_found)
        edit->setText(m_ds->value(field).toString());
    m_form->addRow(label, edit);
    // For a text field, shown and value are the same text, so a cleared field is written as an
    // empty string, not NULL. loaded is taken after setText, so an untouched field compares equal
    // and is not written.
    Binding b{field, [edit] { return QVariant(edit->text()); }, [edit] { return QVariant(edit->text()); }, {}};
    b.loaded = b.shown();
    m_bindings << b;
    return edit;
}

ClearableCombo *RecordEditor::addChoice(const QString &label, const QString &field, const QString &objectName,
                                        const QList<QPair<QVariant, QString>> &choices)
{
    auto *combo = new ClearableCombo(this);
    combo->setObjectName(objectName);
    for (const auto &[value, text] : choices)
        combo->addItem(text, value);
    // Starting with no selection means a null value, or one without a matching choice, shows an
    // empty drop-down.
    combo->setCurrentIndex(-1);
    if (m_found) {
        const QVariant v = m_ds->value(field);
        if (v.isValid() && !v.isNull()) {
            // Values are compared as integers. If two choices match, the later one wins, because
            // the loop does not stop at a match.
            for (int i = 0; i < combo->count(); ++i)
                if (combo->itemData(i).toLongLong() == v.toLongLong())
                    combo->setCurrentIndex(i);
        }
    }
    m_form->addRow(label, combo);
    // Compared by what is shown: a value without a choice (a courier since
    // deleted) is kept unless the operator picks another or clears it.
    Binding b{field, [combo] { return QVariant(combo->currentIndex()); },
              [combo] { return combo->currentIndex() < 0 ? QVariant() : combo->currentData(); }, {}};
    // For a drop-down, loaded is the index, for example 2 for the third choice or -1 for none.
    // Only a change of index counts as an edit.
    b.loaded = b.shown();
    m_bindings << b;
    return combo;
}

void RecordEditor::finish(const QString &objectName, const QString &caption)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setMinimumWidth(380);
    // The window is fixed to the layout's preferred size, widened to at least 380.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
}

void RecordEditor::onTamam()
{
    common::runCommand(this, [&] {
        if (!m_found)
            return;
        // For example, a record with GSM changed and name untouched writes only GSM. A record with
        // nothing changed is still posted and committed.
        for (const Binding &b : std::as_const(m_bindings))
            if (b.shown() != b.loaded)
                m_ds->setValue(b.field, b.value());
        // A refused save keeps the new row and what was typed: the operator
        // may try again or cancel.
        data::SaveScope save(*m_session, data::SaveScope::Finish::Retaining, data::SaveScope::OnError::UndoScope);
        // Only new rows are passed to touch here, under the table's upper-case name and the key
        // read at insert.
        save.post(*m_ds);
        if (m_new)
            save.touch(m_table.table, m_id);
        save.commit();
        done(Accepted);
    });
}

void RecordEditor::onIptal()
{
    // done(Rejected) follows the command whatever its result, so the window closes even when the
    // cancel reports an error.
    common::runCommand(this, [&] { m_session->cancel(); });
    done(Rejected);
}

} // namespace definitions
