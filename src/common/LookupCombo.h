#pragma once
// A drop-down of the rows of a small table (places, products, groups,
// units): the row's caption shown, its key (or, for units, its text) as the
// value. The Delete key empties it, and a value that is no longer among
// the rows is kept, shown as it is, until the operator picks another.
#include <QComboBox>
#include <QVariant>

namespace db { class Dataset; }

namespace common {

class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget *parent = nullptr);

    // Fills the choices from an open dataset: valueField as the value,
    // textField as the caption. The value shown stays chosen.
    void fill(const db::Dataset &rows, const QString &valueField, const QString &textField);

    // The chosen value; a null QVariant for none.
    QVariant value() const;
    void setValue(const QVariant &value);
    // Chooses the entry whose caption is the text (for tests and typing).
    bool chooseText(const QString &text);

signals:
    // The operator chose another entry or emptied the box.
    void valueChosen();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QVariant m_kept; // a value without an entry
};

} // namespace common
