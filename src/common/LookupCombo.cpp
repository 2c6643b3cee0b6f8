/*
 * A combo box whose entries carry a key as item data, with a value that survives refills. value()
 * gives the chosen entry's data, or the kept value when no entry is chosen. setValue picks the
 * entry that matches by number or text; failing that, it keeps the value and shows it as
 * placeholder text. Operator choices (activation, the Delete key) clear the kept value and emit
 * valueChosen, while changes made in code stay silent.
 */
#include "common/LookupCombo.h"

#include "db/Dataset.h"

#include <QKeyEvent>

namespace common {

namespace {
bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Nulls match only nulls. Two values that both read as integers compare as numbers, so 5 and "5"
// match; anything else is compared as text.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (isNull(a) || isNull(b))
        return isNull(a) && isNull(b);
    bool ia = false, ib = false;
    const qint64 na = a.toLongLong(&ia), nb = b.toLongLong(&ib);
    if (ia && ib)
        return na == nb;
    return a.toString() == b.toString();
}
} // namespace

LookupCombo::LookupCombo(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this] {
        m_kept = QVariant();
        emit valueChosen();
    });
}

void LookupCombo::fill(const db::Dataset &rows, const QString &valueField, const QString &textField)
{
    const QVariant current = value();
    // Signals stay blocked while the box is refilled, so clearing and re-adding entries does not
    // look like the operator's choice.
    const QSignalBlocker quiet(this);
    clear();
    for (int r = 0; r < rows.rowCount(); ++r)
        addItem(rows.value(r, textField).toString(), rows.value(r, valueField));
    setValue(current);
}

QVariant LookupCombo::value() const
{
    if (currentIndex() < 0)
        return m_kept;
    return currentData();
}

void LookupCombo::setValue(const QVariant &value)
{
    const QSignalBlocker quiet(this);
    m_kept = QVariant();
    for (int i = 0; i < count(); ++i) {
        if (sameValue(itemData(i), value)) {
            setCurrentIndex(i);
            return;
        }
    }
    setCurrentIndex(-1);
    if (!isNull(value))
        m_kept = value;
    setPlaceholderText(isNull(value) ? QString() : value.toString());
}

bool LookupCombo::chooseText(const QString &text)
{
    const int i = findText(text);
    if (i < 0)
        return false;
    setCurrentIndex(i);
    emit activated(i);
    return true;
}

void LookupCombo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        setCurrentIndex(-1);
        setPlaceholderText(QString());
        m_kept = QVariant();
        emit valueChosen();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace common
